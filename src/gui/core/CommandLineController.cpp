#include "gui/core/CommandLineController.h"

#include <array>
#include <exception>
#include <utility>

#include "core/items/ShellRegistration.h"
#include "platform/Errors.h"

namespace vant {

namespace {

using TAction = void (*)();

constexpr std::array<std::pair<std::string_view, TAction>, 5> kKeywords = {{
    {"registercontextmenu", [] { SetContextMenuRegistration(true); }},
    {"unregistercontextmenu", [] { SetContextMenuRegistration(false); }},
    {"addfileassociation", [] { SetFileAssociation(true); }},
    {"removefileassociation", [] { SetFileAssociation(false); }},
    {"clearsettings", [] { ClearSettings(); }},
}};

}  // namespace

void ClearSettings() { throw EVantError("Shell integration is not available"); }

bool TCommandLineController::IsKeyword(std::string_view argument) {
  for (const auto& [keyword, action] : kKeywords) {
    if (argument == keyword) return true;
  }
  return false;
}

TCommandLineController::TResult TCommandLineController::Execute(const std::vector<std::string>& args) {
  TResult result;
  for (const std::string& argument : args) {
    bool matched = false;
    for (const auto& [keyword, action] : kKeywords) {
      if (argument != keyword) continue;
      matched = true;
      try {
        action();
      } catch (const std::exception& e) {
        result.Errors.push_back(std::string(keyword) + ": " + e.what());
      }
    }
    if (!matched) result.AllKeywords = false;
  }
  return result;
}

}  // namespace vant
