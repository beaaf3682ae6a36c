// UpdateBannerLogic: the banner at the top of the methods page that tells of a new
// version, without a widget: the background check it asks, and whether it shows.
//
// The check is asked once, when the window is first shown, and only while
// "main.checkforupdates" is on and a check is installed (the program installs the
// daily background check of UpdateCheck.h; tests install a fake, or none). The banner
// shows once the check tells of a new version, and its "close" link hides it for the
// rest of the session.
#pragma once

#include <functional>
#include <memory>

namespace vant {

class IUpdateCheck;

class TUpdateBannerLogic {
 public:
  TUpdateBannerLogic();
  ~TUpdateBannerLogic();
  TUpdateBannerLogic(const TUpdateBannerLogic&) = delete;
  TUpdateBannerLogic& operator=(const TUpdateBannerLogic&) = delete;

  // The check to ask; it lives as long as the logic, so an answer never arrives after
  // the logic has gone.
  void SetCheck(std::unique_ptr<IUpdateCheck> check);
  // Asks the check when the settings allow and one is installed. `newVersion` runs on
  // the main thread once the check tells of a new version (perhaps before Start
  // returns), after Shown() became true; not at all otherwise.
  void Start(std::function<void()> newVersion);

  // A new version is known: the banner shows.
  void NewVersionFound() { shown_ = true; }
  // The "close" link.
  void Close() { shown_ = false; }
  bool Shown() const { return shown_; }

 private:
  std::unique_ptr<IUpdateCheck> check_;
  bool shown_ = false;
};

}  // namespace vant
