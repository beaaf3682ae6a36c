// vantc: runs one saved method list over files or folders from the command line.
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/ConsoleSignals.h"
#include "console/VantConsole.h"
#include "core/items/StatusCodes.h"

int main(int argc, char** argv) {
  // A closed pipe (vantc ... | head) must not kill the program in the middle of a
  // batch: writes then simply fail, and the batch and its undo file complete.
  std::signal(SIGPIPE, SIG_IGN);
  vant::InstallTerminationHandlers();
  vant::LoadDefaultStatusTexts();

  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  vant::TVantConsole console([](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  });
  const int code = console.ExecuteCommandLine(args);
  std::fflush(stdout);
  // A signal that came while files were being touched ends the program now, after the
  // report and the log file are complete.
  vant::RaisePendingTermination();
  return code;
}
