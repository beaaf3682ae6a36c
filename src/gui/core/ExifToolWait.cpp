#include "gui/core/ExifToolWait.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>

#include "core/items/system/Lang.h"
#include "gui/core/Ui.h"

namespace vant {
namespace {

int activeWaits = 0;

}  // namespace

TExifToolWaitGui::TExifToolWaitGui(IUi& ui) : ui_(ui) {}

TExifToolWaitGui::~TExifToolWaitGui() {
  if (ExifToolWait() == this) SetExifToolWait(nullptr);
}

bool TExifToolWaitGui::Active() { return activeWaits > 0; }

bool TExifToolWaitGui::KeepWaiting(size_t printed, size_t total) {
  if (!elapsed_.isValid()) {
    elapsed_.start();
    ++activeWaits;
  }
  if (!asked_ && elapsed_.elapsed() >= ShowAfterMs) {
    asked_ = true;
    progress_ = ui_.ShowProgressAdd(TLang::Text("txtanalyzingfiles"), total);
  }
  // The adding window is application-modal: only its Cancel takes input.
  if (progress_) return !progress_->Update(printed);
  // Painting and timers, no user input: the list must not change under the run.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return true;
}

void TExifToolWaitGui::Ended() {
  if (!elapsed_.isValid()) return;
  elapsed_.invalidate();
  progress_.reset();
  asked_ = false;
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
      state->Done = true;
    }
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
  if (!state_->Done) return;
  installed_ = true;
  if (state_->Failed) RememberExifToolFailure(program_);
  InstallExifToolCapabilities(std::move(state_->Caps));
  emit Installed();
}

void TExifToolCapabilitiesQuery::Await() {
  bool done = false;
  while (!done) {
    {
      std::lock_guard lock(state_->Lock);
      done = state_->Done;
    }
    if (done) break;
    if (!wait_.KeepWaiting(0, 0)) {
      // Cancelled: the query is stopped, and what it printed (most likely nothing)
      // arrives through Install; the program counts as failed.
      state_->Stop = true;
      wait_.Ended();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  wait_.Ended();
  Install();
}

}  // namespace vant
