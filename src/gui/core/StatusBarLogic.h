// StatusBarLogic: what the main window's status bar under the grid shows, without a
// widget: the run control's three texts with their colour, and the "Last result" link
// with the result panel it opens.
//
// The link appears the first time a batch result is shown and stays from then on, so
// the user can bring back a result panel they closed; the panel itself shows only
// while there is a result to show.
//
// A long preview reports its progress here: the bar and its Cancel show from the first
// report until the preview ends. While the preview has its turn only input that
// changes nothing it reads reaches the window: the Cancel button, and the wheel over
// the grid.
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

  void PreviewProgress(int percent);
  void PreviewEnded() { previewShown_ = false; }
  bool PreviewShown() const { return previewShown_; }
  int PreviewPercent() const { return previewPercent_; }

  // Where an input event goes while a preview has its turn.
  enum class TPreviewTarget { CancelButton, Grid, Other };
  // Whether it is delivered at once rather than held until the preview stops.
  static bool PreviewInputPasses(TPreviewTarget target, bool wheel);

 private:
  TStatusTexts texts_;
  bool lastResultLink_ = false;
  bool previewShown_ = false;
  int previewPercent_ = 0;
};

}  // namespace vant
