// GeoWait: what the desktop program does while a place-name request runs.
//
// The request runs on a worker (GeoCoding); the run that asked for the names waits for
// it here, in turns of about 20 ms. The window keeps painting and its timers run (user
// input is held until the request ends, so nothing can change under the run), and once
// the wait passes ShowAfterMs the adding window shows "Looking up place names..." with
// a busy bar, whose Cancel gives the request up: the items then fail as cancelled.
//
// Main thread only.
#pragma once

#include "core/items/system/GeoCoding.h"
#include "gui/core/WindowWait.h"

namespace vant {

class IUi;

class TGeoWaitGui : public IGeoWait {
 public:
  // `ui` is borrowed and must outlive the waiter.
  explicit TGeoWaitGui(IUi& ui);
  // Uninstalls itself when installed.
  ~TGeoWaitGui() override;
  TGeoWaitGui(const TGeoWaitGui&) = delete;
  TGeoWaitGui& operator=(const TGeoWaitGui&) = delete;

  // When the adding window shows (tests make it 0).
  int ShowAfterMs = TWindowWait::kShowAfterMs;

  bool KeepWaiting() override;
  void Ended() override;

 private:
  TWindowWait wait_;
};

}  // namespace vant
