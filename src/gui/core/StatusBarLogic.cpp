#include "gui/core/StatusBarLogic.h"

namespace vant {

bool TStatusBarLogic::ShowResult(bool wanted, bool hasResult) {
  const bool visible = wanted && hasResult;
  if (visible) lastResultLink_ = true;
  return visible;
}

}  // namespace vant
