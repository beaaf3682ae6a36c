#include "gui/core/WindowWait.h"

#include <QCoreApplication>

#include "core/items/system/Lang.h"
#include "gui/core/Ui.h"

namespace vant {

TWindowWait::TWindowWait(IUi& ui, const char* textKey) : ui_(ui), textKey_(textKey) {}

TWindowWait::~TWindowWait() = default;

bool TWindowWait::Turn(size_t position, size_t maximum) {
  if (!elapsed_.isValid()) elapsed_.start();
  if (!asked_ && elapsed_.elapsed() >= ShowAfterMs) {
    asked_ = true;
    progress_ = ui_.ShowProgressAdd(text_.empty() ? TLang::Text(textKey_) : text_, maximum);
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
  do {
    if (!keepWaiting()) return false;
  } while (!done.WaitFor(period));
  return true;
}

}  // namespace vant
