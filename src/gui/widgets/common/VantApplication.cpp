#include "gui/widgets/common/VantApplication.h"

#include <cstdio>

#include "gui/core/ExceptionGuard.h"
#include "gui/widgets/common/AccessibleNames.h"

namespace vant {

TVantApplication::TVantApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Before the first window, so every list is created with its label's name.
  InstallAccessibleNames();
}

bool TVantApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    if (ui_) {
      ShowCurrentException(*ui_);
    } else {
      try {
        std::fprintf(stderr, "%s\n", AppExceptionText(CurrentExceptionMessage()).c_str());
      } catch (...) {
      }
    }
    return false;
  }
}

}  // namespace vant
