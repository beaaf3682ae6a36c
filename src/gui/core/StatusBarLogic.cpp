#include "gui/core/StatusBarLogic.h"

namespace vant {

bool TStatusBarLogic::ShowResult(bool wanted, bool hasResult) {
  const bool visible = wanted && hasResult;
  if (visible) lastResultLink_ = true;
  return visible;
}

void TStatusBarLogic::PreviewProgress(int percent) {
  previewShown_ = true;
  previewPercent_ = percent;
}

bool TStatusBarLogic::PreviewInputPasses(TPreviewTarget target, bool wheel) {
  // Cancel is the way out; scrolling only moves the view. A click or a key on the grid
  // could change the list the preview walks.
  if (target == TPreviewTarget::CancelButton) return true;
  return wheel && target == TPreviewTarget::Grid;
}

}  // namespace vant
