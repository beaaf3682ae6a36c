// ExceptionGuard: keeps exceptions from crossing Qt's event loop.
//
// Qt cannot unwind through its own frames, so every slot and timer handler of the
// program runs inside one guard: an exception that escapes the handler is shown as
// the application's exception handler shows it ("Error", a blank line, the message)
// and the program goes on; nothing the handler did before is rolled back. The
// application object's notify() uses the same shape as the last net.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "gui/core/Ui.h"

namespace vant {

// "Error", a blank line, then `message`.
std::string AppExceptionText(std::string_view message);

// The message of the exception being handled. REQUIRES: called inside a catch block.
std::string CurrentExceptionMessage();

// Shows the exception being handled through `ui` (as an error message); a failure
// while showing it is swallowed. REQUIRES: called inside a catch block.
void ShowCurrentException(IUi& ui) noexcept;

// Runs `handler()`; when it throws, the exception is shown through `ui` and false is
// returned.
template <class F>
bool RunGuarded(IUi& ui, F&& handler) noexcept {
  try {
    std::forward<F>(handler)();
    return true;
  } catch (...) {
    ShowCurrentException(ui);
    return false;
  }
}

// `handler` wrapped for connect(): the returned callable takes the signal's
// arguments and runs the handler under RunGuarded, passing them on when the handler
// takes them (a handler without parameters ignores them, as Qt allows for slots).
// `ui` must outlive the connection.
template <class F>
auto Guarded(IUi& ui, F handler) {
  return [&ui, handler = std::move(handler)](auto&&... args) mutable {
    RunGuarded(ui, [&] {
      if constexpr (std::is_invocable_v<F&, decltype(args)...>) {
        handler(std::forward<decltype(args)>(args)...);
      } else {
        handler();
      }
    });
  };
}

}  // namespace vant
