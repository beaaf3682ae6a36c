// vantc entry point. The console controller is not built yet; until then the program
// only says so.
#include <cstdio>

int main() {
  std::fputs("vantc: the console program is not available yet\n", stderr);
  return 1;
}
