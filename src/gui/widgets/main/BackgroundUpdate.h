// BackgroundUpdate: the main window's IUpdateCheck over the daily background check
// (TBackgroundUpdateCheck, gui/core). The window owns it, so closing the window waits
// for a running request (which is cancelled first).
#pragma once

#include <memory>

#include "gui/core/UpdateCheck.h"
#include "gui/widgets/main/VantMain.h"

namespace vant {

class TBackgroundUpdate : public IUpdateCheck {
 public:
  explicit TBackgroundUpdate(TUrlFetcher fetch = DefaultUpdateFetcher()) : check_(std::move(fetch)) {}
  void Start(std::function<void(bool updateAvailable)> done) override { check_.Start(std::move(done)); }

 private:
  TBackgroundUpdateCheck check_;
};

}  // namespace vant
