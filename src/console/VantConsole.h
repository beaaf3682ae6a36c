// VantConsole: the application object of vantc. It reads the command line once, shows
// a help text or fills a TConsoleController and lets it run one batch, and turns the
// outcome into the process exit code.
//
// Everything the program prints goes through one line writer, so tests can capture the
// output without a child process; main() hands in a writer for standard output.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vant {

class TCommandLine;
class TConsoleController;

// Receives one output line without its line end; an empty text is an empty line.
using TLineWriter = std::function<void(std::string_view line)>;

// Exit codes of the process.
enum TConsoleExitCode : int {
  ecOk = 0,            // the batch ran without failed items, or help was shown
  ecError = 1,         // an error ended the program ("Error: " and its message)
  ecInvalidInput = 2,  // EInvalidInputParam (its message alone)
  ecItemsFailed = 3,   // the batch ran and a checked item failed, a folder of the scan could not be read,
                       // or the run was stopped before its end
};

class TVantConsole {
 public:
  explicit TVantConsole(TLineWriter output);

  // Runs the command line (the arguments after the program name) and returns the
  // exit code. Never throws: every error becomes an output line and a code.
  int ExecuteCommandLine(const std::vector<std::string>& args);

  void PrintHelp() const;
  void PrintOrderHelp() const;

  static std::vector<std::string> HelpLines();
  static std::vector<std::string> OrderHelpLines();

  // Copies the options of `cmd` into `controller`, checking each value as it goes.
  // Throws EInvalidInputParam.
  static void FillController(const TCommandLine& cmd, TConsoleController& controller);

 private:
  TLineWriter output_;
};

}  // namespace vant
