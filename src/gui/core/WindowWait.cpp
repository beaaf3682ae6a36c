/*
 * Keeps the user interface responsive while work runs elsewhere. TBesideWork::Run starts a worker
 * thread and hands its TWorkDone to WaitBeside, which alternates between a turn of the caller's
 * callback and a timed sleep that Set cuts short. TWindowWait supplies such turns: Turn starts the
 * clock and asks for the adding window once enough time has passed, Breathe pumps events or
 * reports a cancel, and End resets everything for the next wait.
 */
#include "gui/core/WindowWait.h"

#include <QCoreApplication>

#include <exception>
#include <utility>

#include "core/items/system/Lang.h"
#include "gui/core/Ui.h"

namespace vant {

TWindowWait::TWindowWait(IUi& ui, const char* textKey) : ui_(ui), textKey_(textKey) {}

TWindowWait::TWindowWait(IUi& ui, std::string text) : ui_(ui), text_(std::move(text)) {}

TWindowWait::~TWindowWait() = default;

bool TWindowWait::Turn(size_t position, size_t maximum) {
  if (!elapsed_.isValid()) elapsed_.start();
  if (!asked_ && elapsed_.elapsed() >= ShowAfterMs) {
    // Set before the call and kept until End, so a null answer is not asked for again; Breathe
    // then goes on pumping events.
    asked_ = true;
    progress_ = ui_.ShowProgressAdd(text_.empty() && textKey_ != nullptr ? TLang::Text(textKey_) : text_, maximum);
  }
  return Breathe(position);
}

bool TWindowWait::Breathe(size_t position) {
  // The adding window is application-modal: only its Cancel takes input.
  if (progress_) return !progress_->Update(position);
  // Painting and timers, no user input.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return true;
}

void TWindowWait::End() {
  elapsed_.invalidate();
  progress_.reset();
  asked_ = false;
}

void TWorkDone::Set() {
  {
    std::lock_guard lock(lock_);
    done_ = true;
  }
  wake_.notify_all();
}

bool TWorkDone::IsSet() const {
  std::lock_guard lock(lock_);
  return done_;
}

bool TWorkDone::WaitFor(std::chrono::milliseconds period) {
  std::unique_lock lock(lock_);
  return wake_.wait_for(lock, period, [this] { return done_; });
}

bool WaitBeside(TWorkDone& done, const std::function<bool()>& keepWaiting, std::chrono::milliseconds period) {
  // The callback gets its turn even when the work is already done, and its refusal wins over a
  // finished worker.
  do {
    if (!keepWaiting()) return false;
  } while (!done.WaitFor(period));
  return true;
}

TBesideWork::~TBesideWork() {
  // Destroying a joinable thread would terminate the program, so this blocks until each abandoned
  // work has ended.
  for (std::thread& worker : abandoned_) worker.join();
}

bool TBesideWork::Pending() const { return running_ && !running_->IsSet(); }

bool TBesideWork::Run(std::function<void()> work, const std::function<bool()>& keepWaiting,
                      std::chrono::milliseconds period) {
  // The worker owns its end and its error until the wait has learnt of them.
  struct TState {
    TWorkDone Done;
    std::exception_ptr Error;
  };
  // Shared with the worker, so an abandoned one can still store its error and call Set after Run
  // has returned.
  auto state = std::make_shared<TState>();
  std::thread worker([state, work = std::move(work)] {
    try {
      work();
    } catch (...) {
      state->Error = std::current_exception();
    }
    state->Done.Set();
  });
  // A turn may run another work; this one is pending again once that has ended.
  struct TRunning {
    std::shared_ptr<TWorkDone>& Running;
    std::shared_ptr<TWorkDone> Before;
    ~TRunning() { Running = std::move(Before); }
  } running{running_, std::exchange(running_, std::shared_ptr<TWorkDone>(state, &state->Done))};
  if (!WaitBeside(state->Done, keepWaiting, period)) {
    abandoned_.push_back(std::move(worker));
    return false;
  }
  worker.join();
  if (state->Error) std::rethrow_exception(state->Error);
  return true;
}

}  // namespace vant
