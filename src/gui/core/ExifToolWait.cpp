#include "gui/core/ExifToolWait.h"

#include <QTimer>

namespace vant {
namespace {

int activeWaits = 0;

}  // namespace

TExifToolWaitGui::TExifToolWaitGui(IUi& ui) : wait_(ui, "txtanalyzingfiles") {}

TExifToolWaitGui::~TExifToolWaitGui() {
  if (ExifToolWait() == this) SetExifToolWait(nullptr);
}

bool TExifToolWaitGui::Active() { return activeWaits > 0; }

bool TExifToolWaitGui::KeepWaiting(size_t printed, size_t total) {
  if (!wait_.Waiting()) {
    wait_.ShowAfterMs = ShowAfterMs;
    ++activeWaits;
  }
  // Without user input the list cannot change under the run.
  return wait_.Turn(printed, total);
}

void TExifToolWaitGui::Ended() {
  if (!wait_.Waiting()) return;
  wait_.End();
  --activeWaits;
  if (AfterWait && activeWaits == 0) QTimer::singleShot(0, [after = AfterWait] { after(); });
}

TExifToolCapabilitiesQuery::TExifToolCapabilitiesQuery(const std::string& program, IExifToolWait& wait,
                                                       QObject* parent)
    : QObject(parent), program_(program), wait_(wait), state_(std::make_shared<TState>()) {
  SetExifToolCapabilitiesPending([this] { Await(); });
  worker_ = std::thread([this, state = state_, program] {
    bool failed = false;
    TExifToolCapabilities caps =
        TExifToolUtil::QueryCapabilities(program, [&state] { return !state->Stop.load(); }, failed);
    {
      std::lock_guard lock(state->Lock);
      state->Caps = std::move(caps);
      state->Failed = failed;
    }
    state->Done.Set();
    // The object outlives the worker (its destructor joins it).
    QMetaObject::invokeMethod(this, [this] { Install(); }, Qt::QueuedConnection);
  });
}

TExifToolCapabilitiesQuery::~TExifToolCapabilitiesQuery() {
  state_->Stop = true;
  if (worker_.joinable()) worker_.join();
  if (!installed_) SetExifToolCapabilitiesPending(nullptr);
}

void TExifToolCapabilitiesQuery::Install() {
  if (installed_) return;
  std::lock_guard lock(state_->Lock);
  if (!state_->Done.IsSet()) return;
  installed_ = true;
  if (state_->Failed) RememberExifToolFailure(program_);
  InstallExifToolCapabilities(std::move(state_->Caps));
  emit Installed();
}

void TExifToolCapabilitiesQuery::Await() {
  // Cancelled: the query is stopped, and what it printed (most likely nothing) arrives
  // through Install; the program counts as failed.
  if (!state_->Done.IsSet() && !WaitBeside(state_->Done, [this] { return wait_.KeepWaiting(0, 0); }, kTurnPeriod)) {
    state_->Stop = true;
    wait_.Ended();
    return;
  }
  wait_.Ended();
  Install();
}

}  // namespace vant
