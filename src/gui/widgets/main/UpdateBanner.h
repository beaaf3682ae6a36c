// UpdateBanner: the banner `pnlUpgrade` on the methods page that tells of a new
// version ("A new version of Vantrel is available.") with a "close" link
// (`lblUpdateCloseBtn`) that hides it. It owns the update check it shows the answer
// of; what it asks and when it shows is TUpdateBannerLogic's (gui/core). Hidden until
// the check, started at the window's first showing, tells of a new version.
#pragma once

#include <QFrame>

#include <memory>

#include "gui/core/UpdateBannerLogic.h"

namespace vant {

class IUpdateCheck;

class TUpdateBanner : public QFrame {
  Q_OBJECT

 public:
  explicit TUpdateBanner(QWidget* parent);

  // The check to ask (the program's daily background check); without one, or with
  // "main.checkforupdates" off, StartCheck does nothing. Closing the window waits for
  // a running request, which is cancelled first.
  void SetUpdateCheck(std::unique_ptr<IUpdateCheck> check);
  void StartCheck();
  // A new version is known: the banner shows.
  void ShowNewVersion();
  bool Shown() const { return logic_.Shown(); }

 private:
  void ShowState();

  TUpdateBannerLogic logic_;
};

}  // namespace vant
