#include "gui/widgets/main/BatchWindows.h"

#include <QApplication>
#include <QWidget>

#include "gui/core/ExceptionGuard.h"
#include "gui/widgets/progress/PreRenaming.h"
#include "gui/widgets/progress/Progress.h"
#include "gui/widgets/progress/ProgressError.h"

namespace vant {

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
  progress_->hide();
  // A hidden window stays the application's active one until another is activated:
  // the keyboard would go nowhere and the main window's shortcuts stay dead.
  if (owner_ != nullptr) owner_->activateWindow();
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
