// BatchProgress: what the windows of a real batch show, without their widgets.
//
// A real batch records every item the runner reports into a TBatchProgress: the four
// lists of full paths the summary and the result frame offer to add again, and the
// rows of the error page. The progress window (TProgress, gui/widgets) only shows one;
// the object outlives the window's closing until the next real batch, so "Show
// errors..." of the result frame can show its error page again.
//
// Also here: the texts under the item grid (UpdateStatusTexts) and the rows of the
// pre-renaming and error questions, and IBatchWindows, the one interface through which
// the run control opens those windows, so a batch runs in tests without any window.
//
// Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vant {

class TBatchList;
class TRenInfo;

// The "main.addfilesafterbatch" values; the first five are also the entries of the
// summary's drop-down, in order.
enum TAddFilesAfterBatch : int {
  afNone = 0,
  afAllItems = 1,
  afErrorItems = 2,
  afSuccessfulItems = 3,
  afUnchangedItems = 4,
  afAsk = 100,
};

// The full paths a real batch reported: successful items under their new names,
// failed ones under their current names.
struct TBatchResultLists {
  std::vector<std::string> SuccessfulItems;
  std::vector<std::string> ErrorItems;
  std::vector<std::string> AllItems;
  std::vector<std::string> UnchangedItems;
  // The undo file the batch wrote; empty when it performed nothing (nothing to undo).
  std::string UndoFileName;

  // The list an add-files choice names; nullptr for afNone and anything unknown.
  const std::vector<std::string>* OfChoice(int choice) const;
};

// One row of the progress window's error page.
struct TProgressErrorRow {
  std::string Filename;
  std::string Code;  // decimal
  std::string Text;  // the item's error text
};

class TBatchProgress {
 public:
  // A batch over a list of `total` items. The add-files entry starts at the stored
  // "main.addfilesafterbatch" when that is 1 to 4, else at "None".
  explicit TBatchProgress(size_t total);

  size_t Total() const { return total_; }
  size_t Position() const { return position_; }
  const TBatchResultLists& Lists() const { return *lists_; }
  // The same lists, shared: the result frame keeps them for as long as it shows, and a
  // copy of every path, twice, at the end of a long batch held the window. They no
  // longer change once the batch has ended.
  std::shared_ptr<const TBatchResultLists> SharedLists() const { return lists_; }
  const std::vector<TProgressErrorRow>& ErrorRows() const { return errorRows_; }

  // One checked item the runner finished with (the bar advances one step).
  void ItemDone(const TRenInfo& item);
  // The bar at its maximum, the summary texts and entries from now on.
  void FinishSummary();
  bool SummaryShown() const { return summary_; }

  // The undo file the batch wrote (TBatchRunner::UndoFileName).
  void SetUndoFileName(std::string fileName) { lists_->UndoFileName = std::move(fileName); }

  // The Stop button: the runner ends the batch before its next operation.
  void RequestStop() { stopRequested_ = true; }
  bool StopRequested() const { return stopRequested_; }
  // The batch ended at a stop, `notDone` checked items untouched; the summary says so
  // and its bar stays where the batch ended.
  void MarkStopped(size_t notDone) {
    stopped_ = true;
    notDone_ = notDone;
  }
  bool Stopped() const { return stopped_; }
  size_t NotDoneCount() const { return notDone_; }

  // The entries of the add-files drop-down: the plain captions until the summary,
  // then each with its list's count ("All items (3)").
  std::vector<std::string> AddFilesEntries() const;
  // The status-bar panels of the error page: "Total files:", "Successfull:",
  // "Errors:", each followed by " " and its count once the summary is shown.
  std::array<std::string, 3> StatusPanels() const;

  // The selected add-files entry (0 to 4) and the "Never ask again" box.
  int AddFilesIndex = afNone;
  bool NeverAskAgain = false;

  // True once the first close of the window added the chosen items: a later close
  // (after "Show errors...") adds nothing again.
  bool Closed = false;

 private:
  size_t total_;
  size_t position_ = 0;
  bool summary_ = false;
  bool stopRequested_ = false;
  bool stopped_ = false;
  size_t notDone_ = 0;
  std::shared_ptr<TBatchResultLists> lists_ = std::make_shared<TBatchResultLists>();
  std::vector<TProgressErrorRow> errorRows_;
};

// The texts under the item grid.
struct TStatusTexts {
  std::string ItemCount;  // "   2 (3) Items"
  std::string Errors;     // "1 Errors"
  std::string Status;     // "Status: Got Errors", "Status: OK", "Status: Testing names..."
  bool HasErrors = false; // the error text colour for Status and Errors
};

// From the list's marks and the statuses of its checked items.
TStatusTexts StatusTextsOf(const TBatchList& items);

// Rows (key, value) of a window that lists facts, such as the pre-renaming window.
using TKeyValueRows = std::vector<std::pair<std::string, std::string>>;

// What the errors question lists: every failed item of the run's list, checked or
// not, and the two counts of its status bar.
struct TProgressErrorList {
  // (Filename, "(code) status text")
  TKeyValueRows Rows;
  size_t Total = 0;
  size_t Failed = 0;
  // The status-bar panels: "Total files: 3" and "Errors: 1", the counts after a blank.
  std::array<std::string, 2> StatusPanels() const;
};

// The windows of a real batch as the run control drives them. The widgets layer
// implements it with TPreRenaming, TProgress, TProgressError and TBatchResultFrame;
// tests with a fake that answers from a script.
class IBatchWindows {
 public:
  virtual ~IBatchWindows() = default;

  // The pre-renaming window over `rows`, modal. Its Start button runs `tryStart`:
  // true closes the window with OK, false leaves it open. Returns whether it closed
  // with OK.
  virtual bool ConfirmStart(const TKeyValueRows& rows, const std::function<bool()>& tryStart) = 0;
  // A new progress window over `progress` (a previous one is freed), at its progress
  // page. While it is shown the main window takes no input and the window itself
  // refuses to close until ShowSummary.
  virtual void OpenProgress(TBatchProgress& progress) = 0;
  // The progress advanced by one item: the window repaints and pending events run
  // (user input reaches the progress window only).
  virtual void ProgressAdvanced() = 0;
  // A real batch's checks before its first operation go on: the progress window
  // repaints and pending events run (user input reaches the progress window only, so
  // its Stop is seen); the bar does not move.
  virtual void ChecksTurn() = 0;
  // Paints what is pending before a preview starts; no user input is processed.
  virtual void PaintPending() = 0;
  // The errors question, modal: true for "Skip erroneous files".
  virtual bool AskContinueWithErrors(const TProgressErrorList& errors) = 0;
  // The batch stopped before touching a file: the progress window is freed and the
  // main window takes input again.
  virtual void FreeProgress() = 0;
  // The end of a real batch: the summary page (bar full, counts, add-files choice).
  virtual void ShowSummary() = 0;
  // A clean batch closes the window by itself; its close was handled already.
  virtual void HideProgress() = 0;
  // The result frame of the last batch replaces the previous one and is shown.
  virtual void ShowBatchResult(std::shared_ptr<const TBatchResultLists> lists) = 0;
};

}  // namespace vant
