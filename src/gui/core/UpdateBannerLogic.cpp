/*
 * Asks the installed check for a new version and, on a yes, turns the banner on before telling the
 * caller.
 */
#include "gui/core/UpdateBannerLogic.h"

#include <utility>

#include "core/items/settings/Config.h"
#include "gui/core/UpdateCheck.h"

namespace vant {

TUpdateBannerLogic::TUpdateBannerLogic() = default;

// Defined here because destroying check_ needs the complete IUpdateCheck, which the header only
// declares.
TUpdateBannerLogic::~TUpdateBannerLogic() = default;

void TUpdateBannerLogic::SetCheck(std::unique_ptr<IUpdateCheck> check) { check_ = std::move(check); }

void TUpdateBannerLogic::Start(std::function<void()> newVersion) {
  if (!Config.CheckForUpdates || !check_) return;
  check_->Start([this, newVersion = std::move(newVersion)](bool updateAvailable) {
    if (!updateAvailable) return;
    NewVersionFound();
    if (newVersion) newVersion();
  });
}

}  // namespace vant
