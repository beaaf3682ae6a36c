// RunObserver: what a program learns about a run while it goes, and how it answers.
//
// Both programs drive the same runner; the console prints, the desktop program shows a
// progress bar with a cancel button and asks its questions in dialogs. The runner calls
// the observer between steps only: a cancel is seen before the next item's operation
// starts, never inside one, so every operation performed is complete and in the undo
// file. The base class answers every question with "go on".
//
// Usage: derive, override what you need, set TBatchRunner::Observer before Run and pass
// the same object to TBatchList::AddFiles / AddFolders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vant {

class TRenInfo;

// The long passes of a run, in the order they happen. Loading (adding items to the
// list) belongs to the list, which reports through the same observer.
enum class TRunStage : uint8_t {
  Loading,   // items being added (TBatchList::AddFiles); total = paths to add
  Analysis,  // methods being applied; total = number of methods
  Preview,   // a test run's passes over the items (reset, final names, duplicate keys,
             // checks, the last check of shared targets, count), started before Analysis
             // and ended after it; total = six times the number of items
  FilePass,  // a real run's file operations; total = number of items
};

// A question the runner asks before it touches the disk, with what it is about.
struct TConfirmation {
  enum class TKind : uint8_t {
    ContinueWithErrors,  // some checked items failed validation and will be skipped
    ExtensionChange,     // some files get another extension
  };
  TKind Kind = TKind::ContinueWithErrors;
  // The items the question is about (failed items, or files whose extension changes),
  // in list order; borrowed from the item list for the duration of the call.
  std::vector<const TRenInfo*> Items;
};

class TRunObserver {
 public:
  virtual ~TRunObserver() = default;

  virtual void StageStarted(TRunStage stage, size_t total) { (void)stage, (void)total; }
  // `done` of the stage's total are finished. Return false to cancel the run: the
  // runner stops before the next step, finishes the undo file and returns.
  virtual bool Progress(TRunStage stage, size_t done) {
    (void)stage, (void)done;
    return true;
  }
  virtual void StageFinished(TRunStage stage) { (void)stage; }
  // A real run between two steps of its work before the file pass: the methods' items,
  // the checks and the passes a test run reports as TRunStage::Preview (`done` counted
  // as there). Return false to stop the run there: no question is asked, no file is
  // touched and no undo file is written.
  virtual bool ChecksGoOn(size_t done) {
    (void)done;
    return true;
  }
  // Something the user should know that does not stop the run (a damaged undo journal
  // kept aside), one line of text.
  virtual void Warning(std::string_view text) { (void)text; }
  // Real runs only, before any file is touched. False stops the run there.
  virtual bool Confirm(const TConfirmation& question) {
    (void)question;
    return true;
  }
};

}  // namespace vant
