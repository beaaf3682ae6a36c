// CsvImportLogic: what the two CSV import dialogs compute, without a widget.
//
// The item-data import turns the records of a file into a table (column captions and
// rows) and gives row i to item i of the list as its CSV values, which the csv tag
// reads. The import of new names turns each record into a row naming a source (a file
// or folder, found or not) and the name it should get; the main window adds the
// ticked sources and lines the names up with their items (ImportNamesFromCsv).
#pragma once

#include <cstddef>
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
};

// Makes `records` the rows of an empty `table`; with `header` the first record only
// captions the columns. Throws EVantError ("Too many columns: %d. Maximum is %d") at
// the first record of more than kCsvMaxColumns fields, or when the splitter stopped at
// one (split with kCsvMaxColumns, so a wide file is refused before it is all kept);
// `table` then holds the records before it.
void BuildCsvDataTable(TCsvTable records, bool header, TCsvDataTable& table);

// Row i's fields become the CSV values of item i (column 1 first), for every row that
// has an item; items without a row keep their values, rows without an item are left.
void ApplyCsvData(TBatchList& items, const TCsvTable& rows);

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

// The rows of `records` as the dialog shows them.
std::vector<TCsvNameRow> BuildCsvNameRows(const TCsvTable& records, const TCsvNameOptions& options);

// The full path of a source field: an absolute path as it stands, anything else taken
// from `baseFolder` (a "/" added between when it lacks one).
std::string CsvSourcePath(const std::string& original, const std::string& baseFolder);

// The name part of a new-name field: what follows the last "\", "/" or ":", so a name
// written with a folder (on any system) gives only the name.
std::string CsvNamePart(std::string_view field);

}  // namespace vant
