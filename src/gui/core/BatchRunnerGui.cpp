#include "gui/core/BatchRunnerGui.h"

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/items/system/Lang.h"
#include "gui/core/BatchProgress.h"
#include "gui/core/Ui.h"

namespace vant {

TBatchRunnerGUI::TBatchRunnerGUI(IUi& ui, IBatchWindows& windows, TBatchProgress* progress)
    : ui_(ui), windows_(windows), progress_(progress) {
  Observer = this;
}

void TBatchRunnerGUI::OnBatchStart() {
  finished_ = false;
  stopped_ = false;
  cancelled_ = false;
  reported_.clear();
  if (TestMode) {
    testStarted_ = true;
    windows_.PaintPending();
  } else {
    OpenProgress();
  }
}

void TBatchRunnerGUI::OpenProgress() {
  if (!progress_ || progressOpen_) return;
  progressOpen_ = true;
  windows_.OpenProgress(*progress_);
  // Opening the window handled its events: the checks' first turn is a period away.
  pacing_.Restart();
  checking_ = true;
}

void TBatchRunnerGUI::OnBatchFinished() { finished_ = true; }

void TBatchRunnerGUI::OnBatchCancelled() { cancelled_ = true; }

void TBatchRunnerGUI::TakeTurns(std::function<bool(double done)> turn) {
  previewTurn_ = std::move(turn);
  pacing_.Restart();
}

void TBatchRunnerGUI::StageStarted(TRunStage stage, size_t total) {
  if (stage == TRunStage::Preview) previewTotal_ = total;
  if (stage == TRunStage::FilePass) {
    checking_ = false;
    filePassTotal_ = total;
    // The first item of a real run shows at once.
    pacing_.Expire();
  }
}

bool TBatchRunnerGUI::ChecksGoOn(size_t done) {
  (void)done;
  // The window shows from the run's first step: resetting a long list's items takes a
  // while. Before it is open, a turn would hand the main window its input.
  if (!progressOpen_) OpenProgress();
  if (!checking_) return true;
  if (pacing_.Due()) {
    windows_.ChecksTurn();
    // The turn's own time is not the run's.
    pacing_.Restart();
  }
  if (!progress_->StopRequested()) return true;
  checking_ = false;
  checksStopped_ = true;
  return false;
}

bool TBatchRunnerGUI::TurnIfDue() {
  if (!previewTurn_ || !pacing_.Due()) return true;
  const bool goOn = previewTurn_(previewShare_);
  // The turn's own time is not the run's: the next turn comes after another period.
  pacing_.Restart();
  return goOn;
}

bool TBatchRunnerGUI::Progress(TRunStage stage, size_t done) {
  if (TestMode) {
    if (!previewTurn_) return true;
    // Between two methods the share stays where the passes left it.
    if (stage == TRunStage::Preview && previewTotal_ > 0)
      previewShare_ = static_cast<double>(done) / static_cast<double>(previewTotal_);
    return TurnIfDue();
  }
  if (stage != TRunStage::FilePass || !progress_) return true;
  // After the last operation, before the undo file is completed: unless the window had
  // its turn a moment ago, it has one now.
  if (done == filePassTotal_ && pacing_.HalfDue()) {
    windows_.ProgressAdvanced();
    pacing_.Restart();
  }
  // Asked between two operations only, so the one under way is complete and journaled.
  return !progress_->StopRequested();
}

void TBatchRunnerGUI::OnItemDone(TRenInfo& item) {
  if (TestMode || !progress_) return;
  progress_->ItemDone(item);
  reported_.insert(&item);
  if (pacing_.Take()) windows_.ProgressAdvanced();
}

bool TBatchRunnerGUI::Confirm(const TConfirmation& question) {
  const bool goOn = question.Kind == TConfirmation::TKind::ContinueWithErrors ? ConfirmContinueWithErrors(question)
                                                                               : ConfirmExtensionChange();
  if (!goOn) stopped_ = true;
  return goOn;
}

bool TBatchRunnerGUI::ConfirmContinueWithErrors(const TConfirmation& question) {
  TProgressErrorList errors;
  for (const TRenInfo* item : question.Items) {
    // The item's own reason where it has one: "(101) Unknown error" would hide it.
    errors.Rows.emplace_back(item->Filename, "(" + std::to_string(item->ErrorCode) + ") " + item->GetErrorText());
  }
  errors.Total = BatchList->Count();
  errors.Failed = static_cast<size_t>(FailedCount);
  return windows_.AskContinueWithErrors(errors);
}

bool TBatchRunnerGUI::ConfirmExtensionChange() {
  if (!Config.ExtensionChangeWarning) return true;
  return ui_.Ask(TLang::Text("msg_confirm_extchanged"), TQuestionButtons::YesNo) == TAnswer::Yes;
}

}  // namespace vant
