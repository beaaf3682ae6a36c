// RunGui: the desktop program's start, from the command line to the event loop.
//
// In this order: --help and --version, the keywords (before any application object
// exists, so they work without a display; the program ends there when every argument
// was one), the hand-over of the names to a window of this user that runs already
// (the program ends when it took them), the check that a display exists (and that it
// opens), the application with its colour mode and configuration (problems with the
// settings files are told before anything else is asked), the
// engine services and the language (chosen before the window is built, so nothing
// needs retranslating), then the main window, which takes the other arguments as
// names when it is first shown.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vant {

class IUi;
class TVantMain;

// The whole program; returns the process's exit code.
int RunGuiApplication(int argc, char** argv);

// Sets the language of "language"; with none configured, English when no catalogue of
// another language exists, else asks the installed language choice (when one is
// installed) and, when it was confirmed, the configuration is read
// again by the window's ApplySettings. Returns "" unless the language's catalogue
// cannot be used: then why, for the user (the texts stay English).
std::string ChooseStartupLanguage();
// The language choice of the settings part: returns whether the user confirmed one
// (it stores the choice in the configuration itself).
void SetLanguageChoice(std::function<bool()> choose);

// The main window for `args` (the command-line arguments), names relative to the
// current folder. REQUIRES: the application exists and is prepared.
std::unique_ptr<TVantMain> CreateMainWindow(IUi& ui, std::vector<std::string> args);

}  // namespace vant
