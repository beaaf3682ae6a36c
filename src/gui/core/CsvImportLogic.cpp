/*
 * Works out what both CSV imports show and apply, starting from an already split table. For item
 * data, BuildCsvDataTable makes captions and rows, which ApplyCsvData then copies to the batch
 * items by position. For new names, TCsvNameRows keeps the records and one flag byte per row, and
 * its methods derive names and paths from them when called.
 */
#include "gui/core/CsvImportLogic.h"

#include <algorithm>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/system/Lang.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"

namespace vant {

void BuildCsvDataTable(TCsvTable records, bool header, TCsvDataTable& table) {
  const auto tooMany = [](size_t fields) {
    return EVantError(FormatLangText(TLang::Text("msg_error_toomanycolumns"),
                                     {std::to_string(fields), std::to_string(kCsvMaxColumns)}));
  };
  // The records move in before any check, so a throw below still leaves the caller the rows that
  // passed.
  table.Rows = std::move(records);
  TCsvTable& rows = table.Rows;
  for (size_t r = 0; r < rows.RecordCount(); ++r) {
    const size_t fields = rows.FieldCount(r);
    if (fields > kCsvMaxColumns) {
      rows.KeepFirstRecords(r);
      if (header && r == 0) rows = TCsvTable();
      if (header && r > 0) rows.DropFirstRecord();
      throw tooMany(fields);
    }
    const bool captions = header && r == 0;
    // Captions grow when a record is wider than those before it: a header "a;b" followed by a
    // record of three fields gives "1: a", "2: b", "3".
    for (size_t c = table.Captions.size(); c < fields; ++c) {
      table.Captions.push_back(captions ? std::to_string(c + 1) + ": " + std::string(rows.Field(r, c))
                                        : std::to_string(c + 1));
    }
  }
  // The header goes after the loop because its fields supply the captions. The splitter's own
  // limit is tested last, when the rows and captions before the wide record are in place.
  if (header) rows.DropFirstRecord();
  if (const size_t wide = rows.WideRecordFields(); wide != 0) throw tooMany(wide);
}

void ApplyCsvData(TBatchList& items, const TCsvTable& rows, const std::function<void()>& between) {
  for (size_t i = 0; i < rows.RecordCount() && i < items.Count(); ++i) {
    if (i > 0 && between) between();
    items[i]->Extra().CsvValues = rows.Record(i);
  }
}

std::string CsvSourcePath(const std::string& original, const std::string& baseFolder) {
  if (original.empty() || original.front() == '/' || baseFolder.empty()) return original;
  return IncludeTrailingSlash(baseFolder) + original;
}

std::string CsvNamePart(std::string_view field) {
  // "C:\a\b.txt" gives "b.txt"; a field that ends in a separator gives an empty name.
  const size_t cut = field.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? field : field.substr(cut + 1));
}

size_t TCsvDataTable::HeldBytes() const {
  size_t bytes = Rows.HeldBytes() + Captions.capacity() * sizeof(std::string);
  for (const std::string& caption : Captions) bytes += caption.capacity();
  return bytes;
}

TCsvNameRows::TCsvNameRows(TCsvTable records, const TCsvNameOptions& options)
    : records_(std::move(records)), options_(options) {
  // Without the Empty test, a header option on an empty table would make the subtraction below
  // wrap around.
  first_ = options_.Header && !records_.Empty() ? 1 : 0;
  flags_.assign(records_.RecordCount() - first_, 0);
  for (size_t row = 0; row < flags_.size(); ++row) {
    if (Field(row, options_.OriginalColumn).empty()) continue;
    flags_[row] = kHasOriginal | kTicked;
    anyTicked_ = true;
  }
}

std::string_view TCsvNameRows::Field(size_t row, int column) const {
  const size_t record = first_ + row;
  if (column < 1 || static_cast<size_t>(column) > records_.FieldCount(record)) return {};
  return records_.Field(record, static_cast<size_t>(column) - 1);
}

std::string_view TCsvNameRows::Original(size_t row) const { return Field(row, options_.OriginalColumn); }

std::string TCsvNameRows::NewName(size_t row) const { return CsvNamePart(Field(row, options_.NewColumn)); }

std::string TCsvNameRows::Source(size_t row) const {
  return HasOriginal(row) ? CsvSourcePath(std::string(Original(row)), options_.BaseFolder) : std::string();
}

bool TCsvNameRows::Found(size_t row) const {
  if (!HasOriginal(row)) return false;
  // Both outcomes are remembered, so a source created or deleted after the first look does not
  // change the answer. The flags are mutable to let this const method store it.
  if ((flags_[row] & kLooked) == 0) {
    const TEntryKind wanted = options_.FolderMode ? TEntryKind::Folder : TEntryKind::File;
    const bool found = EntryKindOf(MakeAbsolutePath(Source(row))) == wanted;
    flags_[row] |= kLooked | (found ? kFound : 0);
  }
  return (flags_[row] & kFound) != 0;
}

bool TCsvNameRows::SetTicked(size_t row, bool ticked) {
  if (!HasOriginal(row)) return false;
  // Only the tick bit changes; a disk lookup already made stays valid.
  flags_[row] = static_cast<uint8_t>(ticked ? flags_[row] | kTicked : flags_[row] & ~kTicked);
  return true;
}

TCsvNameRow TCsvNameRows::Row(size_t row) const {
  TCsvNameRow shown;
  shown.Original = std::string(Original(row));
  shown.NewName = NewName(row);
  shown.Source = Source(row);
  shown.Checked = Ticked(row);
  shown.Found = Found(row);
  return shown;
}

}  // namespace vant
