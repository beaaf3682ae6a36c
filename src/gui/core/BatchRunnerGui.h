// BatchRunnerGui: TBatchRunnerGUI, the runner of the desktop program.
//
// It is the engine's runner with the desktop program's hooks, and its own observer:
// the two questions asked before any file is touched (failed items, changed
// extensions) become the error dialog and a Yes/No question, and every item of a real
// batch advances the progress record. The window repaints and handles its events (its
// buttons) when a period of TTurnPacing has passed since it last did, not at every
// item: a batch of small files would otherwise spend more time on events than on its
// files. Its checks before the first operation give the window its turns the same way
// once the progress window is open, so Stop is seen there too and ends the batch before
// any file is touched. A test run gives the window its turns the same way
// (PreviewTurn), whose owner keeps the input that could change the list from being
// handled meanwhile. The hooks only
// record and repaint: nothing in them changes the item list, because the runner is
// still walking it. Whatever
// follows from a run (removing done items, the summary, adding items again, the next
// preview) is the run control's, after Run has returned.
//
// The runner lives for one run. Main thread only.
#pragma once

#include <functional>
#include <unordered_set>

#include "core/items/list/RunObserver.h"
#include "core/methods/BatchRunner.h"
#include "gui/core/TurnPacing.h"

namespace vant {

class IBatchWindows;
class IUi;
class TBatchProgress;

class TBatchRunnerGUI : public TBatchRunner, private TRunObserver {
 public:
  // `progress` receives a real batch's items (nullptr for a test run); all borrowed.
  TBatchRunnerGUI(IUi& ui, IBatchWindows& windows, TBatchProgress* progress);

  // The clock the window's updates are timed by (tests step it).
  TSteadyClock Clock = SteadyNow;
  // From now on, a test run gives the window a turn between two of its steps when
  // a period has passed since this call or its last turn: `turn` is called
  // with the share of the run's passes done (0 to 1); false stops the run (Cancelled).
  void TakeTurns(std::function<bool(double done)> turn);
  // Gives the window its turn if the period has passed, as between two steps of the
  // run; also for work of the preview done before the run starts. False: stop.
  bool TurnIfDue();

  // The last run reached its end (OnBatchFinished).
  bool Finished() const { return finished_; }
  // The last run was stopped by the user at one of the two questions.
  bool Stopped() const { return stopped_; }
  // The last real run was stopped by the Stop button between two operations: the
  // items it reported are done, NotDone lists the rest it would have touched.
  bool StoppedBetweenOperations() const { return cancelled_; }
  // The last real run was stopped by the Stop button during its checks, before its
  // first operation: nothing was touched and no undo file written.
  bool StoppedDuringChecks() const { return checksStopped_; }
  // The items the last real run reported, done or failed.
  const std::unordered_set<const TRenInfo*>& Reported() const { return reported_; }
  // A test run has started (the status line says so until the run ends).
  bool TestStarted() const { return testStarted_; }

 protected:
  void OnBatchStart() override;
  void OnBatchFinished() override;
  void OnBatchCancelled() override;
  void OnItemDone(TRenInfo& item) override;

 private:
  void StageStarted(TRunStage stage, size_t total) override;
  bool Progress(TRunStage stage, size_t done) override;
  bool ChecksGoOn(size_t done) override;
  bool Confirm(const TConfirmation& question) override;
  bool ConfirmContinueWithErrors(const TConfirmation& question);
  bool ConfirmExtensionChange();
  // Opens a real run's progress window, once.
  void OpenProgress();

  IUi& ui_;
  IBatchWindows& windows_;
  TBatchProgress* progress_;
  bool finished_ = false;
  bool stopped_ = false;
  bool cancelled_ = false;
  bool checksStopped_ = false;
  bool progressOpen_ = false;
  bool checking_ = false;  // a real run's checks with its progress window open
  size_t filePassTotal_ = 0;  // the items of a real run's file pass
  std::unordered_set<const TRenInfo*> reported_;
  bool testStarted_ = false;
  TTurnPacing pacing_{Clock};
  std::function<bool(double done)> previewTurn_;
  size_t previewTotal_ = 0;  // the steps of a test run's passes (TRunStage::Preview)
  double previewShare_ = 0;  // the share reported last
};

}  // namespace vant
