// RunControl: TRunControl, when previews run and how a real batch is driven, for the
// main window.
//
// A preview is a test run of the batch runner over the current list: it writes new
// names and status codes into the items, touches nothing on disk and opens no window.
// Changes to the methods restart a 400 ms delay, so a burst of edits gives one
// preview; list changes preview at once while automatic test is on; "Refresh" asks for
// one explicitly. A real batch is confirmed in the pre-renaming window, runs with the
// progress window up, and ends in the summary and the result frame; so does a batch
// its Stop button ended between two operations, whose untouched items stay in the grid
// with the new names that batch gave them (as name overrides), so that Start finishes
// it as it was previewed.
//
// Runs never nest and never see the list change under them:
// - while a run is busy (Busy) or its aftermath is being handled, a preview request is
//   remembered and exactly one preview runs afterwards; so it is while exiftool is
//   waited for (TExifToolWaitGui: the window paints meanwhile);
// - a preview gives the event loop a turn every 40 ms (TBatchRunnerGUI), so the
//   window paints and shows the preview's progress after half a second; input that
//   comes meanwhile is not handled under it (TPreviewInputGate): it stops the preview,
//   is handled once the preview has returned, and the preview starts again. Escape
//   or the Cancel button stop it for good. A preview stopped part-way leaves every
//   item as it was before it (TRunResults), and a preview asked for while one runs
//   makes the one running start again at once;
// - a real batch processes events only with the progress window modal over the main
//   window, at most once every 40 ms (TBatchRunnerGUI);
// - the runner's hooks only record; removing done items, the result frame, the
//   summary and adding items again happen after Run has returned.
//
// The control borrows the window's controller (lists, methods, rule, Busy) and the
// grid's helper (removing items through the grid's model); the windows of a batch are
// opened through IBatchWindows, messages through IUi. Main thread only.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "core/methods/BatchRunner.h"
#include "gui/core/BatchProgress.h"
#include "gui/core/PreviewInputGate.h"
#include "gui/core/TurnPacing.h"

namespace vant {

class IUi;
class TBatchRunnerGUI;
class TRenInfo;
class TItemsListHelper;
class TVantMainController;

class TRunControl : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPreviewDelayMs = 400;
  // A preview that has run this long shows its progress.
  static constexpr std::chrono::milliseconds kPreviewProgressAfter{500};

  // All borrowed; they must outlive the control.
  TRunControl(TVantMainController& controller, TItemsListHelper& items, IBatchWindows& windows,
              QObject* parent = nullptr);
  ~TRunControl() override;

  // Whether the main window is showing; the delayed preview runs only then. Unset:
  // always.
  std::function<bool()> IsWindowShowing;
  // The clock previews are timed by (tests step it).
  TSteadyClock Clock = SteadyNow;
  // What of the user's input a preview's turn lets through (its Passes).
  TPreviewInputGate& PreviewInputGate() { return gate_; }

  // --- Automatic test --------------------------------------------------------------
  bool AutoRefresh() const { return autoRefresh_; }
  // The "Auto test" switch (AutoRefreshClick): switching it on previews at once.
  void SetAutoRefresh(bool on);
  // A change that can alter new names: with automatic test on, the 400 ms delay starts
  // again (so a burst of changes gives one preview); otherwise nothing.
  void RestartPreviewTimer();
  // The delay's end (StartBatchTimerTimer).
  void PreviewTimerFired();
  QTimer& PreviewTimer() { return previewTimer_; }
  // The list changed (the grid's list-updated event): a preview at once when
  // `forcePreview` or automatic test is on, else only the status texts.
  void RefreshRows(bool forcePreview);
  // The list command "Refresh" (also run after the settings, GPS values and CSV data
  // dialogs): every item's file information is read again, keeping the values the
  // user gave the items, then one preview: with automatic test on, the one the
  // analysis's list update runs; otherwise one here.
  void RefreshItems();
  // An item's check box was toggled: the delayed preview starts again (numbering and
  // validation look at checked items only), then the status texts.
  void CheckboxChanged();

  // --- Runs ---------------------------------------------------------------------------
  // One run over the current list. A test run requested while busy is remembered and
  // runs once when the run ends; a real run requested while busy is dropped. Returns
  // whether it ran. Exceptions of the run propagate (Busy is cleared first).
  bool RunBatch(bool testMode);
  // "Start batch" (F9): the pre-renaming window unless "main.skipprerenaming" is on,
  // then a real run.
  void StartBatch();
  // The pre-renaming window's rows: active methods, checked items, batch mode and, in
  // move and copy mode, the output folder.
  TKeyValueRows PreRenamingRows() const;

  // The progress window closes (every close). `okButton`: by its OK button, so
  // "Never ask again" stores the choice. The first close adds the chosen items again.
  void ProgressClosing(bool okButton);

  // The last real batch's progress (the summary and error page), or nullptr before the
  // first one.
  TBatchProgress* LastProgress() const { return progress_.get(); }
  // The run needed GPS place names (the "GPS Values" command is offered).
  bool NeedsGPS() const { return needsGPS_; }
  // How many previews have run to their end (a figure for tests and benchmarks).
  size_t PreviewCount() const { return previewCount_; }
  // A preview is under way (the window has a turn during it).
  bool PreviewRunning() const { return previewRunning_; }
  // Stops the preview under way at its next step, leaving the items as they were
  // before it (Escape, the Cancel button, closing the window); nothing otherwise.
  void CancelPreview();

  // --- Status texts -------------------------------------------------------------------
  const TStatusTexts& StatusTexts() const { return statusTexts_; }
  void UpdateStatusTexts();

 signals:
  // A preview wrote new names and statuses, or a stopped one put back what the items
  // showed before: the grid repaints its rows.
  void PreviewDone();
  // A preview that has run kPreviewProgressAfter has done `percent` of its passes (at
  // each of its turns from then on).
  void PreviewProgress(int percent);
  // The preview whose progress was shown has returned.
  void PreviewProgressEnded();
  // The status texts changed (StatusTexts()).
  void StatusTextsChanged();
  // NeedsGPS() may have changed.
  void GpsNeedChanged();

 private:
  class THold;
  void SetUpRunner(TBatchRunnerGUI& runner);
  void UpdateGpsNeed(const TBatchRunnerGUI& runner);
  // `stopped`: the runner of a batch ended by the Stop button; nullptr after a whole
  // batch.
  void AfterRealRun(const TBatchRunnerGUI* stopped);
  // The items a stopped batch did not reach keep the new names it gave them.
  void KeepNewNames(const std::vector<const TRenInfo*>& notDone);
  void RunPendingPreview();
  // One preview (again while one asked for while it ran stopped it); RunBatch(true)
  // once the run may start.
  void RunPreview();
  // A preview's turn: its progress, then the events that came meanwhile. False: the
  // preview stops.
  bool PreviewTurn(double done);
  // Moves what the rows show into shown_, giving the window turns as the preview
  // does; false when a turn stopped the preview (what was taken stays in shown_).
  bool TakeShownRows(TBatchList& list, TBatchRunnerGUI& runner);

  TVantMainController& controller_;
  TItemsListHelper& items_;
  IBatchWindows& windows_;
  QTimer previewTimer_;
  bool autoRefresh_ = true;
  // > 0 while a run's aftermath is handled: previews wait.
  int hold_ = 0;
  bool previewPending_ = false;
  // A real batch ended: the next preview over rows fits the columns it changed.
  bool fitColumnsPending_ = false;
  bool needsGPS_ = false;
  size_t previewCount_ = 0;
  bool previewRunning_ = false;
  bool previewRestart_ = false;   // a preview was asked for while one ran
  bool previewCancel_ = false;    // CancelPreview
  bool progressShown_ = false;
  std::chrono::steady_clock::time_point previewStart_;
  TPreviewInputGate gate_;
  // What the rows showed before the preview under way (kept between previews: a long
  // list's memory is not asked for anew at every one).
  TRunResults shown_;
  std::unique_ptr<TBatchProgress> progress_;
  TStatusTexts statusTexts_;
};

}  // namespace vant
