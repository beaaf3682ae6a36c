/*
 * Keeps the panel no narrower than kMinimumWidth.
 */
#include "gui/core/LeftPanelLogic.h"

#include <algorithm>
#include <cmath>

namespace vant {

int TLeftPanelLogic::RestoredWidth(int saved, int windowWidth) {
  const int width = std::max(saved, kMinimumWidth);
  // With 900 saved, a 1000-wide window gives 800 < 900, so 370 is returned.
  return std::lround(windowWidth * 0.8) < width ? kMinimumWidth : width;
}

int TLeftPanelLogic::StoredWidth(int width) { return std::max(width, kMinimumWidth); }

}  // namespace vant
