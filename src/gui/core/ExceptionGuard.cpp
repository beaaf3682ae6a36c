#include "gui/core/ExceptionGuard.h"

#include <cstdio>
#include <new>

namespace vant {

std::string AppExceptionText(std::string_view message) {
  std::string text = "Error\n\n";
  text += message;
  return text;
}

std::string CurrentExceptionMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

void ShowCurrentException(IUi& ui) noexcept {
  std::string message;
  try {
    message = CurrentExceptionMessage();
    ui.ShowMessage(TMessageKind::Error, AppExceptionText(message));
  } catch (...) {
    // Nothing is left to show it with; the program goes on as the handler promises.
    std::fprintf(stderr, "Vantrel: %s\n", message.c_str());
  }
}

}  // namespace vant
