// CsvImportLogic: what the two CSV import dialogs compute, without a widget.
//
// The item-data import turns the records of a file into a table (column captions and
// rows) and gives row i to item i of the list as its CSV values, which the csv tag
// reads. The import of new names turns each record into a row naming a source (a file
// or folder, found or not) and the name it should get; the main window adds the
// ticked sources and lines the names up with their items (ImportNamesFromCsv).
//
// A file may hold millions of short records, so neither keeps more per record than the
// split table does (CsvReader.h): a name row is one byte of flags over its record, its
// texts are cut from the record when asked for, and whether its source exists is looked
// up the first time a row is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/core/CsvReader.h"

namespace vant {

class TBatchList;

// More fields in one record stop the item-data import's parsing.
constexpr std::size_t kCsvMaxColumns = 2048;

// The table the item-data dialog shows.
struct TCsvDataTable {
  // "1", "2", ... or, with a header record, "1: <its field>". As many as the widest
  // record has fields, so no imported value is hidden.
  std::vector<std::string> Captions;
  TCsvTable Rows;

  // The memory the table holds.
  size_t HeldBytes() const;
};

// Makes `records` the rows of an empty `table`; with `header` the first record only
// captions the columns. Throws EVantError ("Too many columns: %d. Maximum is %d") at
// the first record of more than kCsvMaxColumns fields, or when the splitter stopped at
// one (split with kCsvMaxColumns, so a wide file is refused before it is all kept);
// `table` then holds the records before it.
void BuildCsvDataTable(TCsvTable records, bool header, TCsvDataTable& table);

// Row i's fields become the CSV values of item i (column 1 first), for every row that
// has an item; items without a row keep their values, rows without an item are left.
// `between`, when given, is called between two items (giving 100,000 items their
// values takes long enough to owe a window its turns).
void ApplyCsvData(TBatchList& items, const TCsvTable& rows, const std::function<void()>& between = {});

// One row of the new-names dialog.
struct TCsvNameRow {
  std::string Original;  // the source field as it stands; "" without one
  std::string NewName;   // the name part of the new-name field; "" without one
  std::string Source;    // the full path of the source; "" without an original name
  bool Checked = false;  // ticked: it has an original name
  bool Found = false;    // the source exists as the kind imported
};

struct TCsvNameOptions {
  std::string BaseFolder;  // where sources given without a folder are
  bool Header = false;     // the first record names the columns and is skipped
  int OriginalColumn = 1;  // 1-based; below 1: no original names
  int NewColumn = 2;       // 1-based; 0 (or less): no new names
  bool FolderMode = false;  // sources are folders, not files
};

// The rows of the new-names dialog over the records of a file (owned), skipping the
// header record when the options say there is one. A row is ticked at first when it
// has an original name; one without can never be ticked.
class TCsvNameRows {
 public:
  TCsvNameRows() = default;
  TCsvNameRows(TCsvTable records, const TCsvNameOptions& options);

  size_t Count() const { return flags_.size(); }
  // REQUIRES: row < Count() for all below.
  // The row's parts; Found looks at the disk the first time a row is asked for it.
  TCsvNameRow Row(size_t row) const;
  std::string_view Original(size_t row) const;
  std::string NewName(size_t row) const;
  std::string Source(size_t row) const;
  bool Found(size_t row) const;
  bool HasOriginal(size_t row) const { return (flags_[row] & kHasOriginal) != 0; }
  bool Ticked(size_t row) const { return (flags_[row] & kTicked) != 0; }
  // Ticks or unticks a row that has an original name; false for one without.
  bool SetTicked(size_t row, bool ticked);
  // A row was ticked when the rows were made (what the Import button goes by).
  bool AnyTickedAtFirst() const { return anyTicked_; }

  // The memory the rows hold, their records included.
  size_t HeldBytes() const { return records_.HeldBytes() + flags_.capacity(); }

 private:
  static constexpr uint8_t kHasOriginal = 1;
  static constexpr uint8_t kTicked = 2;
  static constexpr uint8_t kLooked = 4;  // Found was looked up
  static constexpr uint8_t kFound = 8;
  // The record's field at 1-based `column`; empty beyond the record (or below 1).
  std::string_view Field(size_t row, int column) const;

  TCsvTable records_;
  TCsvNameOptions options_;
  size_t first_ = 0;  // the record of row 0
  mutable std::vector<uint8_t> flags_;
  bool anyTicked_ = false;
};

// The full path of a source field: an absolute path as it stands, anything else taken
// from `baseFolder` (a "/" added between when it lacks one).
std::string CsvSourcePath(const std::string& original, const std::string& baseFolder);

// The name part of a new-name field: what follows the last "\", "/" or ":", so a name
// written with a folder (on any system) gives only the name.
std::string CsvNamePart(std::string_view field);

}  // namespace vant
