// CommandLineController: TCommandLineController, the desktop program's keywords.
//
// "registercontextmenu", "unregistercontextmenu", "addfileassociation",
// "removefileassociation" and "clearsettings" are compared exactly (case-sensitive,
// no leading dash) with every argument and run at once, before any window or
// application object exists, so package scripts can call them without a display.
// The start-up ends after them when every argument was a keyword; otherwise the
// window starts and takes the remaining arguments as names (keywords included).
//
// The four registration keywords write or remove the per-user desktop files
// (core/items/system/ShellRegistration.h); "clearsettings" is below.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace vant {

class TCommandLineController {
 public:
  struct TResult {
    bool AllKeywords = true;          // every argument was a keyword (true for none)
    std::vector<std::string> Errors;  // "<keyword>: <message>" of each failed action
  };

  static bool IsKeyword(std::string_view argument);
  // Runs the keywords among `args` in order; a failing action does not stop the next.
  static TResult Execute(const std::vector<std::string>& args);
};

// The environment variable in which the instance that asks for "clearsettings" and
// then closes passes its process id: the files are deleted only once it has ended,
// so its closing cannot write config.json again after the deletion.
inline constexpr char kClosingPidVariable[] = "VANTREL_CLOSING_PID";

struct TClearSettingsOptions {
  pid_t WaitFor = 0;    // the closing instance; 0: none to wait for
  std::string Program;  // started without arguments afterwards and waited for; empty: none
  // A closing instance that is still there after this is not waited for any longer,
  // and nothing is deleted.
  std::chrono::milliseconds MaxWait{std::chrono::minutes(2)};
};

// The options of the keyword: the process id from kClosingPidVariable, this program.
TClearSettingsOptions ClearSettingsFromEnvironment();

// "clearsettings": waits for the closing instance, deletes config.json and
// methods.vant of the data folder (a missing file is no error), then runs the program
// anew and waits for it to end. Throws EVantError when the instance did not end or a
// file could not be deleted.
void ClearSettings(const TClearSettingsOptions& options);

}  // namespace vant
