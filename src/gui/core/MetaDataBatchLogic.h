// MetaDataBatchLogic: the metadata batch editor's logic, without widgets.
//
// One metadata field is written into many files through exiftool. The editor reads
// every item's exiftool values in one run, offers the fields that occur in them and
// that the program lists as writable, and keeps one row per item: its current value
// and the new value typed (or copied from another row). A run writes each changed
// value and verifies it by reading the file again.
//
// One file that cannot be written never ends the batch: its row shows the reason and
// the next row follows. A file without its owner's write bit is refused before
// exiftool is asked, since exiftool replaces the file by a rewritten copy and would
// otherwise change a file its user marked as not to be changed.
//
// The items are borrowed from the list the editor was opened for and must outlive it.
// Main thread only (the bridge's state is process-wide).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vant {

class TBatchList;
class TExifToolUtil;
class TRenInfo;

// Why the editor cannot open for `items`, or nothing when it can: "List is empty",
// "All items in the list must have the same file extension" (compared as the items
// hold them), or "File format \"%s\" is not supported" filled with the extension when
// exiftool cannot write it (the capabilities must have been loaded).
std::optional<std::string> MetaDataEditorRefusal(const TBatchList& items);

enum class TMetaDataRowState { Pending, OK, NoChange, Error };

struct TMetaDataBatchRow {
  TRenInfo* Item = nullptr;
  std::string FileName;       // name and extension
  std::string OriginalValue;  // the item's exiftool value of the field
  std::string NewValueText;   // as typed; NewValue trims it
  std::string Status;         // empty until the row ran
  TMetaDataRowState State = TMetaDataRowState::Pending;
};

enum class TCopyValueScope { All, Above, Below };

struct TMetaDataBatchCounts {
  int Processed = 0;
  int OK = 0;
  int NotChanged = 0;
  int Errors = 0;
};

// What the window does around each row of a run; both may be empty.
struct TMetaDataBatchHooks {
  std::function<void(size_t row)> RowStarting;  // e.g. scroll the row into view
  // After each row (the window handles its pending events here); true ends the run.
  std::function<bool(size_t row)> RowDone;
};

class TMetaDataBatch {
 public:
  explicit TMetaDataBatch(std::vector<TRenInfo*> items);

  // Reads the exiftool values of all items afresh in one run, makes a row per item
  // and collects the offered fields: the names the values hold (in the spelling the
  // key registry has for them), without duplicates, less those `writableTags` does
  // not name (compared without case) and those exiftool cannot write to the file type:
  // for the first file it reads, the values it takes from the file system or the
  // file's layout or computes (its comment excepted), asked in one more run through the
  // installed exiftool wait; when that run gives no answer (cancelled, timed out,
  // failed) the names those sources hold in the common file types are left out. Sorted
  // without case. Raises the bridge's errors
  // (missing program, failed or timed-out run); the rows exist then, the fields stay
  // empty.
  void Load(const std::vector<std::string>& writableTags);

  const std::vector<std::string>& Fields() const { return fields_; }
  const std::vector<TMetaDataBatchRow>& Rows() const { return rows_; }

  // The field to write (empty for none); every row's values become the item's value
  // of it (empty when absent) and its status is cleared.
  void SelectField(const std::string& field);
  const std::string& Field() const { return field_; }

  // REQUIRES: row < Rows().size() for all of these.
  void SetNewValueText(size_t row, std::string text);
  // The new value: the text without blanks and control characters at either end.
  std::string NewValue(size_t row) const;
  // Copies the row's new value to every row, to the rows from the first to it (not
  // from the first row), or to the rows from it to the last (not from the last row).
  // Returns whether anything was copied.
  bool CopyValue(size_t row, TCopyValueScope scope);

  // Writes the rows in order until RowDone asks to stop, then returns the counts.
  // A row whose new value equals its original is "No change"; a refused or failed
  // write is an error row with the reason; a write whose value does not read back
  // identically (in the form exiftool prints it, whatever the file's name begins with)
  // is "Could not verify field write".
  TMetaDataBatchCounts Run(const TMetaDataBatchHooks& hooks);
  // One row of a run, counted into Counts().
  void WriteRow(size_t row, TExifToolUtil& bridge);
  const TMetaDataBatchCounts& Counts() const { return counts_; }
  // Some run wrote into a file (its value read back or not): what the item's reader,
  // size and dates hold may be out of date.
  bool WroteFiles() const { return wroteFiles_; }
  // "Batch write completed." with the four counts.
  std::string CompletionText() const;

 private:
  void SetResult(TMetaDataBatchRow& row, TMetaDataRowState state, std::string status);

  std::vector<TMetaDataBatchRow> rows_;
  std::vector<std::string> fields_;
  std::string field_;
  TMetaDataBatchCounts counts_;
  bool wroteFiles_ = false;
};

}  // namespace vant
