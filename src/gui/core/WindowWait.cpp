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
    progress_ = ui_.ShowProgressAdd(TLang::Text(textKey_), maximum);
  }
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

}  // namespace vant
