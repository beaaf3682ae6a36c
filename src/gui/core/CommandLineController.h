// CommandLineController: TCommandLineController, the desktop program's keywords.
//
// "registercontextmenu", "unregistercontextmenu", "addfileassociation",
// "removefileassociation" and "clearsettings" are compared exactly (case-sensitive,
// no leading dash) with every argument and run at once, before any window or
// application object exists, so package scripts can call them without a display.
// The start-up ends after them when every argument was a keyword; otherwise the
// window starts and takes the remaining arguments as names (keywords included).
//
// The actions are the shell integration's; until it is built each reports that it is
// not available.
#pragma once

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

// "clearsettings": deletes config.json and methods.vant and starts the program anew.
// Throws EVantError while shell integration is not available.
void ClearSettings();

}  // namespace vant
