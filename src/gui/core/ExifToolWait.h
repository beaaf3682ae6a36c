// ExifToolWait: what the desktop program does while exiftool runs.
//
// exiftool may take seconds, or hang. The bridge asks the installed TExifToolWaitGui
// about every 20 ms whether to go on; it keeps the window painting (events other than
// user input are handled, as during a preview), and once the wait passes ShowAfterMs it
// shows the adding window with what it waits for ("Waiting for exiftool to read 2000
// files...") and the files printed so far, whose Cancel stops the run. The bridge gives
// exiftool up once it has been silent for its answer limit (30 s): the items that
// needed it then fail with "exiftool did not answer". The files exiftool printed keep
// their values; the bridge does not start a program that failed so again.
//
// The capability query of the start runs on a worker (TExifToolCapabilitiesQuery): the
// window is up at once, and the first use of the lists waits for it the same way.
//
// Main thread only (the worker touches only its own query's state).
#pragma once

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "gui/core/WindowWait.h"
#include "metadata/ExifToolUtil.h"

namespace vant {

class IUi;

class TExifToolWaitGui : public IExifToolWait {
 public:
  static constexpr int kShowAfterMs = TWindowWait::kShowAfterMs;

  // `ui` is borrowed and must outlive the waiter.
  explicit TExifToolWaitGui(IUi& ui);
  ~TExifToolWaitGui() override;

  // When the adding window shows (tests make it 0).
  int ShowAfterMs = kShowAfterMs;
  // Runs (through the event loop) after every wait: what was put off meanwhile.
  std::function<void()> AfterWait;

  void Begins(TExifToolTask task, size_t total) override;
  bool KeepWaiting(size_t printed, size_t total) override;
  void Ended() override;

  // A wait is going on: whatever would run exiftool again (a preview) waits for it.
  static bool Active();

 private:
  TWindowWait wait_;
};

// The query of exiftool's version and extension lists, beside the window.
class TExifToolCapabilitiesQuery : public QObject {
  Q_OBJECT

 public:
  // Starts the query of `program` on a worker and marks the lists pending: their first
  // use waits through `wait` (borrowed) until they are in, or until its Cancel.
  TExifToolCapabilitiesQuery(const std::string& program, IExifToolWait& wait, QObject* parent = nullptr);
  // Stops the query (the worker's exiftool is ended) and joins the worker.
  ~TExifToolCapabilitiesQuery() override;

  // The lists are not installed yet.
  bool Pending() const { return !installed_; }

 signals:
  // The lists were installed (they may be empty).
  void Installed();

 private:
  // How often the window gets a turn while the first use of the lists waits.
  static constexpr std::chrono::milliseconds kTurnPeriod{10};
  struct TState {
    std::mutex Lock;      // Caps and Failure
    TWorkDone Done;       // set once Caps and Failure are in
    std::string Failure;  // why the query gave no lists; empty when it answered
    TExifToolCapabilities Caps;
    std::atomic<bool> Stop{false};
  };
  void Install();
  void Await();

  std::string program_;
  IExifToolWait& wait_;
  std::shared_ptr<TState> state_;
  std::thread worker_;
  bool installed_ = false;
};

}  // namespace vant
