#include "gui/widgets/common/VantApplication.h"

#include <cstdio>

#include "gui/core/ExceptionGuard.h"

namespace vant {

TVantApplication::TVantApplication(int& argc, char** argv) : QApplication(argc, argv) {}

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
