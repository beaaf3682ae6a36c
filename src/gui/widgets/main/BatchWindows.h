// BatchWindows: the main window's IBatchWindows, the real windows of a batch.
//
// The pre-renaming window and the errors question are modal dialogs over the main
// window; the progress window is application-modal but not blocking, so the batch
// runs on while it is up and the main window takes no input until it closes. Events
// are processed once per item of a real batch (the progress window stays live) and
// once as a preview starts, then without user input (so the status line paints).
// The progress window is kept after its closing until the next real batch; the result
// frame lives in the main window's pnlLastResult.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>

#include "gui/core/BatchProgress.h"

class QWidget;

namespace vant {

class IUi;
class TBatchResultFrame;
class TProgress;

class TBatchWindows : public IBatchWindows {
 public:
  // `owner` is the main window; `ui` must outlive this object.
  TBatchWindows(IUi& ui, QWidget* owner);
  ~TBatchWindows() override;

  // Called with the progress window's every close once the summary is shown.
  std::function<void(bool okButton)> OnProgressClosing;
  // Places a new result frame (the previous one is freed by the caller's layout).
  std::function<void(std::shared_ptr<const TBatchResultLists> lists)> OnShowBatchResult;

  // The progress window of the last real batch, or nullptr.
  TProgress* ProgressWindow() const { return progress_.get(); }
  // "Show errors..." of the result frame: the error page, modally.
  void ShowErrorsAgain();

  bool ConfirmStart(const TKeyValueRows& rows, const std::function<bool()>& tryStart) override;
  void OpenProgress(TBatchProgress& progress) override;
  void ProgressAdvanced() override;
  void ChecksTurn() override;
  void PaintPending() override;
  bool AskContinueWithErrors(const TProgressErrorList& errors) override;
  void FreeProgress() override;
  void ShowSummary() override;
  void HideProgress() override;
  void ShowBatchResult(std::shared_ptr<const TBatchResultLists> lists) override;

 private:
  // Before the progress window goes: gives the window manager a moment to finish
  // focusing it.
  void SettleProgress();

  IUi& ui_;
  QWidget* owner_;
  std::unique_ptr<TProgress> progress_;
};

}  // namespace vant
