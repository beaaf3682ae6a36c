// vantrel-add: the helper the file managers' "Add to Vantrel" entries start with the
// selected names (logic in gui/core/AddHelper.h). A message goes to standard error
// and, when a display is there, into a message box: a file manager shows no output.
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/core/AddHelper.h"
#include "gui/core/GuiStrings.h"
#include "platform/Paths.h"

int main(int argc, char** argv) {
  using namespace vant;
  const std::vector<std::string> names(argv + 1, argv + argc);
  TAddHelperOptions options;
  options.Program = ProgramFolder() + "Vantrel";
  const TAddHelperResult result = RunAddHelper(names, CurrentFolder(), options);
  if (!result.Message.empty()) {
    std::fprintf(stderr, "vantrel-add: %s\n", result.Message.c_str());
    if (HasDisplay() && result.ExitCode != 2) {
      QApplication app(argc, argv);
      QMessageBox::critical(nullptr, QStringLiteral("Vantrel"), ToQString(result.Message));
    }
  }
  return result.ExitCode;
}
