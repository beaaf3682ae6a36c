#include "gui/core/RunControl.h"

#include <QCoreApplication>
#include <QPointer>

#include <array>
#include <unordered_set>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/system/GeoCoding.h"
#include "core/items/system/Lang.h"
#include "core/methods/BatchRunner.h"
#include "gui/core/BatchRunnerGui.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/ExifToolWait.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/MainAdding.h"
#include "gui/core/MainController.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/Ui.h"
#include "metadata/ExifToolUtil.h"
#include "platform/FileOps.h"

namespace vant {

// Previews wait while a run's aftermath changes the list; the one they asked for runs
// when the outermost hold ends (RunPendingPreview).
class TRunControl::THold {
 public:
  explicit THold(TRunControl& control) : control_(control) { ++control_.hold_; }
  ~THold() { --control_.hold_; }
  THold(const THold&) = delete;
  THold& operator=(const THold&) = delete;

 private:
  TRunControl& control_;
};

TRunControl::TRunControl(TVantMainController& controller, TItemsListHelper& items, IBatchWindows& windows,
                         QObject* parent)
    : QObject(parent), controller_(controller), items_(items), windows_(windows) {
  IUi& ui = controller_.Ui();
  previewTimer_.setSingleShot(true);
  previewTimer_.setInterval(kPreviewDelayMs);
  connect(&previewTimer_, &QTimer::timeout, this, Guarded(ui, [this] { PreviewTimerFired(); }));
  connect(&controller_.MethodList(), &TMethodList::PreviewRequested, this,
          Guarded(ui, [this] { RestartPreviewTimer(); }));
  // A loaded method list (or preset) changes every new name.
  for (auto signal : {&TVantMainController::MethodsChanged, &TVantMainController::PreviewRequested}) {
    connect(&controller_, signal, this, Guarded(ui, [this] { RestartPreviewTimer(); }));
  }
  connect(&items_, &TItemsListHelper::ListUpdated, this, Guarded(ui, [this] { RefreshRows(false); }));
  // Numbering tags depend on the order.
  connect(&items_, &TItemsListHelper::ListSorted, this, Guarded(ui, [this] { RefreshRows(true); }));
  connect(&items_, &TItemsListHelper::CheckChanged, this, Guarded(ui, [this] { CheckboxChanged(); }));
}

TRunControl::~TRunControl() {
  if (TExifToolWaitGui* wait = controller_.ExifToolWaiter()) wait->AfterWait = nullptr;
}

void TRunControl::SetAutoRefresh(bool on) {
  autoRefresh_ = on;
  if (on) RunBatch(true);
}

void TRunControl::RestartPreviewTimer() {
  if (autoRefresh_) previewTimer_.start();
}

void TRunControl::PreviewTimerFired() {
  if (IsWindowShowing && !IsWindowShowing()) return;
  previewTimer_.stop();
  RunBatch(true);
}

void TRunControl::RefreshRows(bool forcePreview) {
  // An emptied list has nothing to preview, but its counts must not stay those of the
  // items it had.
  if (controller_.Items().Empty() || (!forcePreview && !autoRefresh_)) {
    UpdateStatusTexts();
    return;
  }
  RunBatch(true);
}

void TRunControl::RefreshItems() {
  // Reading anew is the one way to try an exiftool that failed again, and asks a
  // place-name service that gave no reply again at once.
  ForgetExifToolFailure();
  ForgetGeoFailure();
  controller_.Adding().AnalyzeItems(0, static_cast<int>(controller_.Items().Count()) - 1);
  if (!autoRefresh_) RefreshRows(true);
}

void TRunControl::CheckboxChanged() {
  // Always: validation looks at checked items only, so an item unchecked and checked
  // again must not keep the status of a preview it was not part of.
  RestartPreviewTimer();
  UpdateStatusTexts();
}

void TRunControl::SetUpRunner(TBatchRunnerGUI& runner) {
  runner.FilesMode = controller_.FileMode();
  runner.BatchList = &controller_.Items();
  // Every method in accordion order; inactive ones skip themselves.
  runner.Methods = controller_.Methods;
  runner.BatchMode = controller_.BatchMode;
  runner.OutputFolderMethod = controller_.OutputFolderMethod.get();
  controller_.CollisionRule->Separator = controller_.CollisionRuleManager.Separator;
  controller_.CollisionRule->Pattern = controller_.CollisionRuleManager.Pattern;
  runner.CollisionRule = controller_.CollisionRule.get();
  runner.Switches.PairRename = Config.PairRename;
  runner.Switches.IncNrSkipUnchecked = Config.IncNrSkipUnchecked;
}

bool TRunControl::RunBatch(bool testMode) {
  if (testMode && previewRunning_) {
    // The running one stops at its next step and starts again with what changed.
    previewRestart_ = true;
    return false;
  }
  if (TExifToolWaitGui::Active()) {
    // A read of exiftool values is under way (the item details): the preview follows
    // it, and reads the values the read gave.
    if (TExifToolWaitGui* wait = controller_.ExifToolWaiter()) {
      wait->AfterWait = [self = QPointer<TRunControl>(this)] {
        if (self) self->RunPendingPreview();
      };
    }
    if (testMode) previewPending_ = true;
    return false;
  }
  if (controller_.Busy || hold_ > 0) {
    // A preview asked for meanwhile would show results computed with items the run is
    // about to remove: it runs once the run is over instead.
    if (testMode) previewPending_ = true;
    return false;
  }
  if (testMode) {
    RunPreview();
    return true;
  }
  // What is still being typed in an option frame belongs to this run.
  controller_.MethodList().FlushFrames();
  auto progress = std::make_unique<TBatchProgress>(controller_.Items().Count());
  TBatchRunnerGUI runner(controller_.Ui(), windows_, progress.get());
  SetUpRunner(runner);
  runner.Clock = Clock;

  controller_.Busy = true;
  try {
    runner.Run(false);
  } catch (...) {
    controller_.Busy = false;
    // The window of a run that failed must not keep the main window locked.
    windows_.FreeProgress();
    progress_.reset();
    UpdateStatusTexts();
    throw;
  }
  controller_.Busy = false;
  UpdateGpsNeed(runner);

  if (runner.Finished() || runner.StoppedBetweenOperations()) {
    progress->SetUndoFileName(runner.UndoFileName);
    progress_ = std::move(progress);
    AfterRealRun(runner.Finished() ? nullptr : &runner);
  } else {
    // Stopped at a question or during the checks: nothing was touched; the window goes,
    // input returns.
    windows_.FreeProgress();
    progress_.reset();
    // Checks stopped part-way leave the rows half computed: a preview shows them again.
    if (runner.StoppedDuringChecks()) previewPending_ = true;
    UpdateStatusTexts();
  }
  RunPendingPreview();
  return true;
}

void TRunControl::UpdateGpsNeed(const TBatchRunnerGUI& runner) {
  if (needsGPS_ == runner.NeedsGPS) return;
  needsGPS_ = runner.NeedsGPS;
  emit GpsNeedChanged();
}

void TRunControl::RunPreview() {
  // This preview answers a delayed request too.
  previewTimer_.stop();
  TBatchList& list = controller_.Items();
  do {
    // What is still being typed in an option frame belongs to this run.
    controller_.MethodList().FlushFrames();
    // A preview that runs now answers a request remembered while the list was busy
    // (adding asks for one while its items are still unread, then again after reading).
    previewPending_ = false;
    previewRestart_ = false;
    previewCancel_ = false;
    progressShown_ = false;
    TBatchRunnerGUI runner(controller_.Ui(), windows_, nullptr);
    SetUpRunner(runner);
    runner.Clock = Clock;
    runner.TakeTurns([this](double done) { return PreviewTurn(done); });
    UpdateStatusTexts();
    statusTexts_.Status = TLang::Text("status_testingnames");
    statusTexts_.HasErrors = false;
    emit StatusTextsChanged();

    TRunResults& shown = shown_;
    previewStart_ = Clock();
    controller_.Busy = true;
    previewRunning_ = true;
    bool taken = false;
    struct TEnd {
      TRunControl& control;
      ~TEnd() {
        control.controller_.Busy = false;
        control.previewRunning_ = false;
        if (control.progressShown_) emit control.PreviewProgressEnded();
      }
    };
    try {
      TEnd end{*this};
      // What the rows show until this preview has run to its end.
      taken = TakeShownRows(list, runner);
      if (taken) {
        runner.Run(true);
      } else {
        runner.Cancelled = true;
      }
    } catch (...) {
      // As a preview that failed always did, the rows show what the run reached; one
      // that failed before its first step shows what it showed before.
      if (!runner.TestStarted()) shown.Restore(list);
      gate_.Release();
      UpdateStatusTexts();
      throw;
    }
    if (taken) UpdateGpsNeed(runner);
    if (runner.Cancelled) {
      shown.Restore(list);
      emit PreviewDone();
      UpdateStatusTexts();
      const bool again = !previewCancel_ && (previewRestart_ || gate_.Ask() == TPreviewInputGate::TAsk::StopAndRunAgain);
      if (gate_.HoldsInput()) {
        // The input is handled first; what it asks for starts the preview at once (and
        // stops this delay) or restarts the delay.
        gate_.Release();
        if (again) previewTimer_.start();
        break;
      }
      gate_.Release();
      if (again) continue;
      break;
    }
    ++previewCount_;
    emit PreviewDone();
    if (fitColumnsPending_ && !list.Empty()) {
      fitColumnsPending_ = false;
      items_.AutoSizeChangingColumns();
    } else {
      items_.FitPreviewColumns();
    }
    UpdateStatusTexts();
    break;
  } while (true);
  RunPendingPreview();
}

bool TRunControl::TakeShownRows(TBatchList& list, TBatchRunnerGUI& runner) {
  // Moving the rows' results aside touches every item: over a long list that alone
  // would hold the window longer than a turn's period.
  shown_.TakeStart(list);
  while (!shown_.TakeNext(list, 1)) {
    if (!runner.TurnIfDue()) return false;
  }
  return true;
}

bool TRunControl::PreviewTurn(double done) {
  if (!progressShown_ && Clock() - previewStart_ >= kPreviewProgressAfter) progressShown_ = true;
  if (progressShown_) emit PreviewProgress(static_cast<int>(done * 100));
  {
    TPreviewInputGate::TInstall install(gate_);
    QCoreApplication::processEvents();
  }
  return !previewCancel_ && !previewRestart_ && gate_.Ask() == TPreviewInputGate::TAsk::Nothing;
}

void TRunControl::CancelPreview() {
  if (previewRunning_) previewCancel_ = true;
}

void TRunControl::AfterRealRun(const TBatchRunnerGUI* stopped) {
  THold hold(*this);
  // The processed items leave the grid; the rest are previewed again, once, when the
  // hold ends (the preview after a batch runs whatever the automatic test says).
  if (stopped) {
    // Those the stop left out stay under their names on disk, for another batch.
    progress_->MarkStopped(stopped->NotDone.size());
    KeepNewNames(stopped->NotDone);
    const auto& reported = stopped->Reported();
    items_.RemoveItemsIf([&reported](const TRenInfo& item) { return reported.count(&item) > 0; });
  } else {
    items_.RemoveChecked();
  }
  previewPending_ = true;
  // The columns a batch changes are fitted once a preview has given the rows left (or
  // added again) their texts; an empty grid would shrink them to their headers.
  fitColumnsPending_ = true;
  windows_.ShowBatchResult(progress_->SharedLists());
  progress_->FinishSummary();
  windows_.ShowSummary();
  UpdateStatusTexts();
  if (!stopped && progress_->Lists().ErrorItems.empty() && Config.AddFilesAfterBatch != afAsk) {
    ProgressClosing(false);
    windows_.HideProgress();
  }
}

void TRunControl::KeepNewNames(const std::vector<const TRenInfo*>& notDone) {
  // Previewed afresh without the items done, the rest would be numbered from the start
  // again and run into the names just given on disk (and tags that count the list
  // would change): the batch Start then ran was not the one previewed. Their new names
  // become their name overrides instead (shown as such), so Start finishes the batch
  // as it was previewed. A name the runner cleans (trailing dots, control characters)
  // was an unchanged one; it is left to the preview.
  const std::unordered_set<const TRenInfo*> kept(notDone.begin(), notDone.end());
  TBatchList& list = controller_.Items();
  for (size_t i = 0; i < list.Count(); ++i) {
    TRenInfo& item = *list[i];
    if (kept.contains(&item) && CleanNewName(item.NewName) == item.NewName) item.Extra().NewNameOverride = item.NewName;
  }
}

void TRunControl::RunPendingPreview() {
  if (!previewPending_ || hold_ > 0 || controller_.Busy) return;
  previewPending_ = false;
  RunBatch(true);
}

void TRunControl::ProgressClosing(bool okButton) {
  if (!progress_ || !progress_->SummaryShown()) return;
  if (okButton && progress_->NeverAskAgain) {
    SettingsStore().SetAddFilesAfterBatch(progress_->AddFilesIndex);
    SettingsStore().Save();
  }
  if (progress_->Closed) return;
  progress_->Closed = true;
  if (const std::vector<std::string>* list = progress_->Lists().OfChoice(progress_->AddFilesIndex)) {
    // A copy: adding may end in a preview, and nothing may hold the progress's lists
    // across that.
    const std::vector<std::string> paths = *list;
    controller_.Adding().AddItemsAgain(paths);
  }
}

void TRunControl::StartBatch() {
  if (controller_.Busy) return;
  if (Config.SkipPreRenaming) {
    RunBatch(false);
    return;
  }
  const bool start = windows_.ConfirmStart(PreRenamingRows(), [this] {
    if (!controller_.Items().Empty()) return true;
    controller_.Ui().ShowMessage(TMessageKind::Error, TLang::Text("msg_error_renamingnofilesinlist"));
    return false;
  });
  if (start) RunBatch(false);
}

TKeyValueRows TRunControl::PreRenamingRows() const {
  static constexpr std::array<const char*, 3> kModeTexts = {"txtbatchmoderename", "txtbatchmodemove",
                                                            "txtbatchmodecopy"};
  TKeyValueRows rows;
  rows.emplace_back(TLang::Text("txtmethods") + ":", std::to_string(controller_.MethodList().CountActive()));
  rows.emplace_back(TLang::Text("txtitems") + ":", std::to_string(controller_.Items().CountChecked()));
  const auto mode = static_cast<size_t>(controller_.BatchMode);
  rows.emplace_back(QCoreApplication::translate("vant::TVantMain", "Batch mode:").toStdString(),
                    TLang::Text(kModeTexts.at(mode)));
  if (controller_.BatchMode != TBatchMode::Rename) {
    rows.emplace_back(QCoreApplication::translate("vant::TVantMain", "Output folder:").toStdString(),
                      controller_.OutputFolderMethod->OutputFolder);
  }
  return rows;
}

void TRunControl::UpdateStatusTexts() {
  statusTexts_ = StatusTextsOf(controller_.Items());
  emit StatusTextsChanged();
}

}  // namespace vant
