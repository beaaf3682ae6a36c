#include "gui/core/GeoWait.h"

namespace vant {

TGeoWaitGui::TGeoWaitGui(IUi& ui) : wait_(ui, "txtlookinguplacenames") {}

TGeoWaitGui::~TGeoWaitGui() {
  if (GeoWait() == this) SetGeoWait(nullptr);
}

bool TGeoWaitGui::KeepWaiting() {
  if (!wait_.Waiting()) wait_.ShowAfterMs = ShowAfterMs;
  // No count to show: the bar of an unknown total is a busy bar.
  return wait_.Turn(0, 0);
}

void TGeoWaitGui::Ended() {
  if (wait_.Waiting()) wait_.End();
}

}  // namespace vant
