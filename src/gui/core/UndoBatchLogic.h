// UndoBatchLogic: what the undo dialog shows and does, without a window.
//
// The dialog lists the runs of the undo folder (newest first), shows the entries of the
// run the user selects with a state each, and reverses the checked entries through the
// engine's reversal, which goes last first and never replaces anything: an entry whose
// old name was taken again fails, keeps its place in the undo file and shows why.
// Entries not reverted (failed or unchecked) are saved back to the run's file, which
// keeps its date; a run with nothing left loses its file.
//
// The long parts run in turns, so the window stays live: the job list is read beside
// the caller (the first listing after an update reads each run whole, once); a chosen
// run's file is read beside it; an undo hands the window a turn every period between
// two operations, shows the adding window with its progress after half a second, and
// its Cancel stops the undo there: what was reverted leaves the run's file, the rest
// stays in it as it was, and the user is told so. The run's file is then saved beside.
//
// A run may hold 100,000 entries, so a row is a few bytes over the run's own entries:
// its texts are cut from the entry when asked for, and its state (two looks at the
// disk) is found when the row is first asked for it, then kept, as one of a handful of
// texts shared by every row.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/methods/Undo.h"
#include "gui/core/TurnPacing.h"
#include "gui/core/WindowWait.h"
#include "platform/DateTime.h"

namespace vant {

class IUi;

struct TUndoRow {
  std::string OldName;    // file-name part of the old name
  std::string NewName;    // file-name part of the new name
  std::string State;      // the translated "OK", "Item reverted OK" or what is wrong
  std::string OldFolder;  // folder part of the old name
  std::string NewFolder;  // folder part of the new name
  bool Checked = true;
  // Neither "OK" nor "Item reverted OK": drawn in the error colour.
  bool Erroneous = false;
  // Reverted by the last undo: no longer an entry of the run.
  bool Reverted = false;
};

class TUndoBatchLogic;

// The rows of the selected run as TUndoRow values, each made when asked for (REQUIRES:
// the logic outlives the view and keeps its selection meanwhile).
class TUndoRowsView {
 public:
  explicit TUndoRowsView(const TUndoBatchLogic& logic) : logic_(&logic) {}
  size_t size() const;
  bool empty() const { return size() == 0; }
  TUndoRow operator[](size_t row) const;

  class const_iterator {
   public:
    using value_type = TUndoRow;
    using difference_type = std::ptrdiff_t;
    const_iterator(const TUndoRowsView& view, size_t row) : view_(&view), row_(row) {}
    TUndoRow operator*() const { return (*view_)[row_]; }
    const_iterator& operator++() {
      ++row_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return row_ == other.row_; }

   private:
    const TUndoRowsView* view_;
    size_t row_;
  };
  const_iterator begin() const { return {*this, 0}; }
  const_iterator end() const { return {*this, size()}; }

 private:
  const TUndoBatchLogic* logic_;
};

// One row of the job list: a run, or a damaged file the listing put aside.
struct TUndoJobRow {
  std::string Caption;
  bool Damaged = false;
  size_t Job = 0;  // index into Jobs() when not damaged
};

class TUndoBatchLogic {
 public:
  // `folder` empty: the data folder's undo folder. `clock` gives the local time the
  // 30-day purge counts back from (the screenshot tool's runs carry fixed dates).
  explicit TUndoBatchLogic(IUi& ui, std::string folder = {}, std::function<TDateTime()> clock = Now);
  // Waits for the reads that were given up (they end on their own).
  ~TUndoBatchLogic() = default;
  TUndoBatchLogic(const TUndoBatchLogic&) = delete;
  TUndoBatchLogic& operator=(const TUndoBatchLogic&) = delete;

  // Completes journals of killed runs, purges runs of 30 days or more and lists the
  // rest, newest first; damaged files are put aside by the engine and listed after the
  // runs as damaged rows (those of earlier listings too). Clears the selection.
  void LoadJobs();
  // The same, the undo folder read on a worker: `turn` is called every TurnPeriod until
  // the listing is done (it cannot be given up: the listing completes and purges
  // files).
  void LoadJobs(const std::function<void()>& turn);
  // The job row of the run whose undo file is `fileName`; else the newest run's row;
  // nothing without a run.
  std::optional<size_t> JobRowOf(const std::string& fileName) const;
  const std::vector<TUndoJobRow>& JobRows() const { return jobRows_; }
  const std::vector<TUndoJob>& Jobs() const { return jobs_.Jobs; }

  // Loads the run of job row `row` and its entries; false (nothing selected) for a
  // damaged row or a file that cannot be read any more (the error is shown).
  bool SelectJob(size_t row);
  // The same, the run's file read on a worker (a run of 100,000 entries takes a tenth
  // of a second or more): `keepWaiting` is called at once and then every TurnPeriod
  // while the file is read, so the caller's window can paint meanwhile; the wait ends
  // as soon as the read does. False from keepWaiting gives the read up: nothing is
  // selected and nothing is shown. The result is the same as SelectJob's.
  bool SelectJob(size_t row, const std::function<bool()>& keepWaiting);
  // How often the caller gets a turn while a file is read or written beside it.
  std::chrono::milliseconds TurnPeriod{10};
  // The clock an undo's turns are timed by (tests step it).
  TSteadyClock Clock = SteadyNow;
  // How long an undo may take before the adding window shows its progress, with a
  // Cancel that stops it (tests make it 0).
  int ProgressAfterMs = TWindowWait::kShowAfterMs;
  // A read of SelectJob's is still going on beside the caller.
  bool ReadPending() const;
  bool HasSelection() const { return selected_; }
  void ClearSelection();
  const TUndoList& UndoList() const { return undoList_; }

  // Captions of the new-name and new-folder columns for the selected run's batch mode.
  std::pair<std::string, std::string> ModeColumnCaptions() const;
  TUndoRowsView Rows() const { return TUndoRowsView(*this); }
  void SetChecked(size_t row, bool checked);
  void CheckAll(bool checked);
  // Looks at the disk for every row whose state was not asked for yet.
  void UncheckErroneous();

  // One row's parts without making a TUndoRow (REQUIRES: row < RowCount()).
  size_t RowCount() const { return rows_.size(); }
  // The entry the row shows; still the run's, or one the last undo reverted.
  const TUndoItem& RowEntry(size_t row) const;
  // Looks at the disk the first time a row is asked for.
  const std::string& RowState(size_t row) const;
  bool RowChecked(size_t row) const { return rows_[row].Checked; }
  bool RowErroneous(size_t row) const;
  bool RowReverted(size_t row) const { return rows_[row].Reverted; }

  // Told when the rows took the outcome of an undo, before the user is told of it.
  std::function<void()> RowsChanged;

  // The job list's text of a run: its date and time, then its batch mode and count.
  static std::string JobCaption(const TUndoJob& job);

  // Reverses the checked rows that are still entries of the run, in turns (see above),
  // and tells the user the outcome. Returns true when the job list was reloaded (every
  // checked entry reverted): the caller shows no selection then; otherwise (errors, or
  // stopped) the rows show each entry's outcome, and the rows not reached are as they
  // were, still checked.
  bool UndoChecked();

  // Deletes the selected run's undo file without asking; reloads the jobs on success.
  bool DeleteSelectedJob();

  // The state of one entry as the disk shows it now.
  static std::string EntryState(TUndoType type, TBatchMode mode, const TUndoItem& item);

 private:
  void FillRows();
  // Reads `fileName` into undoList_ on a worker (see SelectJob); false when given up.
  // Raises what the read raised.
  bool ReadBeside(const std::string& fileName, const std::function<bool()>& keepWaiting);
  // The job rows from jobs_.
  void FillJobRows();
  // The rows take an undo's outcome.
  void TakeOutcome(const std::vector<bool>& chosen, TRevertOutcome& outcome);
  // Saves what is left of the selected run to its file (removes the file when nothing
  // is), beside the window, whose turns go to `wait` (its bar stays at `position`).
  void StoreRun(TWindowWait& wait, size_t position);
  // The index of `text` in states_, adding it the first time.
  uint32_t StateIndex(const std::string& text) const;

  // One row: the entry it shows and its state, 1 + an index into states_ (0 until looked).
  struct TRowSlot {
    uint32_t Entry = 0;  // index into undoList_, or into reverted_ when Reverted
    mutable uint32_t State = 0;
    bool Checked = true;
    bool Reverted = false;
  };

  IUi& ui_;
  std::string folder_;
  std::function<TDateTime()> clock_;
  TUndoJobList jobs_;
  std::vector<TUndoJobRow> jobRows_;
  std::vector<std::string> damaged_;
  bool selected_ = false;
  size_t selectedJob_ = 0;
  TUndoList undoList_;
  std::vector<TRowSlot> rows_;
  // Entries the last undo reverted, which their rows still show.
  std::vector<TUndoItem> reverted_;
  // The state texts, shared by the rows; "OK" and "Item reverted OK" first.
  mutable std::vector<std::string> states_;
  // The reads and writes done beside the caller.
  TBesideWork beside_;
};

// The stored widths of the five columns from "undo.listview.columns.width": applied only
// when the text holds exactly five entries; an entry that is not a number above 0 keeps
// the column's width (given in `widths`).
void ApplyUndoColumnWidths(const std::string& setting, std::vector<int>& widths);
std::string UndoColumnWidthsText(const std::vector<int>& widths);

}  // namespace vant
