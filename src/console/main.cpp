// vantc: runs one saved method list over files or folders from the command line.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/ConsoleSignals.h"
#include "console/VantConsole.h"
#include "core/items/list/StatusCodes.h"

int main(int argc, char** argv) {
  // A closed pipe (vantc ... | head) must not kill the program in the middle of a
  // batch: writes then simply fail, and the batch and its undo file complete.
  std::signal(SIGPIPE, SIG_IGN);
  vant::InstallTerminationHandlers();
  vant::LoadDefaultStatusTexts();

  // A report to a file or a pipe is written in large blocks: a batch prints one line per
  // item. On a terminal the lines appear as they come. The buffer is our own: given
  // none, the C library keeps its default block size and ignores the one asked for.
  static char reportBuffer[256 * 1024];
  if (::isatty(STDOUT_FILENO) == 0) std::setvbuf(stdout, reportBuffer, _IOFBF, sizeof reportBuffer);

  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  vant::TVantConsole console([](std::string_view line) {
    // Main thread only: the stream's lock is not needed.
    ::fwrite_unlocked(line.data(), 1, line.size(), stdout);
    ::fputc_unlocked('\n', stdout);
  });
  int code = console.ExecuteCommandLine(args);
  // A report that did not reach standard output (a full disk, a closed pipe) is an
  // error, even after a batch that ran.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "The output could not be written completely\n");
    code = vant::ecError;
  }
  // A signal that came while files were being touched ends the program now, after the
  // report and the log file are complete.
  vant::RaisePendingTermination();
  return code;
}
