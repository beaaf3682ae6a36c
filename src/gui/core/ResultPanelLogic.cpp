/*
 * Showing needs an existing result, while hiding works without one.
 */
#include "gui/core/ResultPanelLogic.h"

namespace vant {

bool TResultPanelLogic::Show(bool wanted) {
  shown_ = wanted && hasResult_;
  return shown_;
}

}  // namespace vant
