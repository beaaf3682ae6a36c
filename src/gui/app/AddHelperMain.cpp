// vantrel-add: the helper the file managers' "Add to Vantrel" entries start with the
// selected names (logic in gui/core/AddHelper.h). A message goes to standard error
// and, when a display is there, into a message box: a file manager shows no output.
// --help answers without a display or a window; a display that cannot be opened is
// one line and exit code 1, as for Vantrel.
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/core/AddHelper.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/StartupMessages.h"
#include "platform/Paths.h"

int main(int argc, char** argv) {
  using namespace vant;
  const std::vector<std::string> names(argv + 1, argv + argc);
  for (const std::string& name : names) {
    if (name == "--help" || name == "-h") {
      std::fputs(kAddHelperUsage, stdout);
      return 0;
    }
  }
  TAddHelperOptions options;
  options.Program = ProgramFolder() + "Vantrel";
  const TAddHelperResult result = RunAddHelper(names, CurrentFolder(), options);
  if (!result.Message.empty()) {
    std::fprintf(stderr, "vantrel-add: %s\n", result.Message.c_str());
    std::fflush(stderr);
    if (HasDisplay() && result.ExitCode != 2) {
      HoldStartupMessages("vantrel-add", "");
      QApplication app(argc, argv);
      ReleaseStartupMessages();
      QMessageBox::critical(nullptr, QStringLiteral("Vantrel"), ToQString(result.Message));
    }
  }
  return result.ExitCode;
}
