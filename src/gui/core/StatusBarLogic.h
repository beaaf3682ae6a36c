// StatusBarLogic: what the main window's status bar under the grid shows, without a
// widget: the run control's three texts with their colour, and the "Last result" link
// with the result panel it opens.
//
// The link appears the first time a batch result is shown and stays from then on, so
// the user can bring back a result panel they closed; the panel itself shows only
// while there is a result to show.
#pragma once

#include "gui/core/BatchProgress.h"

namespace vant {

class TStatusBarLogic {
 public:
  void SetTexts(TStatusTexts texts) { texts_ = std::move(texts); }
  const TStatusTexts& Texts() const { return texts_; }
  // The errors' and the status's text take the theme's error colour.
  bool ErrorColour() const { return texts_.HasErrors; }

  // The result panel asked to show (`wanted`) or hide; returns whether it shows: never
  // without a result. Showing it shows the link for good.
  bool ShowResult(bool wanted, bool hasResult);
  bool LastResultLinkShown() const { return lastResultLink_; }

 private:
  TStatusTexts texts_;
  bool lastResultLink_ = false;
};

}  // namespace vant
