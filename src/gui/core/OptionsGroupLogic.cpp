/*
 * Hands both menu commands to the bound run control, skipping them while none is bound.
 */
#include "gui/core/OptionsGroupLogic.h"

#include "gui/core/RunControl.h"

namespace vant {

void TOptionsGroupLogic::AutoTestSwitched(bool on) {
  if (runs_ != nullptr) runs_->SetAutoRefresh(on);
}

void TOptionsGroupLogic::Refresh() {
  if (runs_ != nullptr) runs_->RunBatch(true);
}

}  // namespace vant
