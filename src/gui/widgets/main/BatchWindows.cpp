#include "gui/widgets/main/BatchWindows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "gui/core/ExceptionGuard.h"
#include "gui/widgets/progress/PreRenaming.h"
#include "gui/widgets/progress/Progress.h"
#include "gui/widgets/progress/ProgressError.h"

namespace vant {

namespace {

// How long the window system gets to map and focus the progress window.
constexpr int kSettleLimitMs = 400;

// Lets the window system catch up until `done` holds, at most kSettleLimitMs; user input
// waits. A batch of a few files shows and hides its progress window within a few
// milliseconds: the window manager's word that the window was mapped and focused then
// came after it was hidden, and the keys went on to the hidden window (Alt+letters,
// F9 and Tab did nothing until the main window was clicked).
void Settle(const std::function<bool()>& done) {
  if (done()) return;
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done() || clock.elapsed() >= kSettleLimitMs) loop.quit();
  });
  poll.start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

TBatchWindows::TBatchWindows(IUi& ui, QWidget* owner) : ui_(ui), owner_(owner) {}

TBatchWindows::~TBatchWindows() = default;

bool TBatchWindows::ConfirmStart(const TKeyValueRows& rows, const std::function<bool()>& tryStart) {
  TPreRenaming dialog(rows, [this, &tryStart] {
    bool start = false;
    RunGuarded(ui_, [&] { start = tryStart(); });
    return start;
  }, owner_);
  return dialog.exec() == QDialog::Accepted;
}

void TBatchWindows::OpenProgress(TBatchProgress& progress) {
  progress_.reset();
  progress_ = std::make_unique<TProgress>(progress, owner_);
  progress_->OnClosing = [this](bool okButton) {
    RunGuarded(ui_, [&] {
      if (OnProgressClosing) OnProgressClosing(okButton);
    });
  };
  progress_->setWindowModality(Qt::ApplicationModal);
  progress_->show();
  TProgress* shown = progress_.get();
  Settle([shown] { return shown->windowHandle() != nullptr && shown->windowHandle()->isExposed(); });
  QApplication::processEvents();
}

void TBatchWindows::ProgressAdvanced() {
  if (!progress_) return;
  progress_->Advance();
  // The progress window is modal: user input reaches it alone, and it refuses to close
  // while the batch runs.
  QApplication::processEvents();
}

void TBatchWindows::ChecksTurn() {
  if (!progress_) return;
  QApplication::processEvents();
}

void TBatchWindows::PaintPending() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

bool TBatchWindows::AskContinueWithErrors(const TProgressErrorList& errors) {
  return TProgressError::Ask(errors, progress_ ? static_cast<QWidget*>(progress_.get()) : owner_);
}

void TBatchWindows::FreeProgress() {
  const bool had = progress_ != nullptr;
  SettleProgress();
  progress_.reset();
  // The freed window may have been the active one (or the owner of the question that
  // was): without another activated, keys would go nowhere.
  if (had && owner_ != nullptr) owner_->activateWindow();
}

void TBatchWindows::ShowSummary() {
  if (progress_) progress_->ShowSummary();
}

void TBatchWindows::HideProgress() {
  if (!progress_) return;
  SettleProgress();
  progress_->hide();
  // A hidden window stays the application's active one until another is activated:
  // the keyboard would go nowhere and the main window's shortcuts stay dead.
  if (owner_ != nullptr) owner_->activateWindow();
}

void TBatchWindows::SettleProgress() {
  // Shown but not yet focused by the window manager: its focusing must come while it is
  // still there, so the focus returns to the main window as the window goes.
  TProgress* shown = progress_.get();
  if (shown == nullptr || !shown->isVisible()) return;
  Settle([shown] { return shown->isActiveWindow(); });
}

void TBatchWindows::ShowBatchResult(std::shared_ptr<const TBatchResultLists> lists) {
  if (OnShowBatchResult) OnShowBatchResult(std::move(lists));
}

void TBatchWindows::ShowErrorsAgain() {
  if (!progress_) return;
  progress_->ShowErrorPage();
  progress_->exec();
}

}  // namespace vant
