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
    for (size_t c = table.Captions.size(); c < fields; ++c) {
      table.Captions.push_back(captions ? std::to_string(c + 1) + ": " + std::string(rows.Field(r, c))
                                        : std::to_string(c + 1));
    }
  }
  if (header) rows.DropFirstRecord();
  if (const size_t wide = rows.WideRecordFields(); wide != 0) throw tooMany(wide);
}

void ApplyCsvData(TBatchList& items, const TCsvTable& rows) {
  for (size_t i = 0; i < rows.RecordCount() && i < items.Count(); ++i) items[i]->Extra().CsvValues = rows.Record(i);
}

std::string CsvSourcePath(const std::string& original, const std::string& baseFolder) {
  if (original.empty() || original.front() == '/' || baseFolder.empty()) return original;
  return IncludeTrailingSlash(baseFolder) + original;
}

std::string CsvNamePart(std::string_view field) {
  const size_t cut = field.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? field : field.substr(cut + 1));
}

std::vector<TCsvNameRow> BuildCsvNameRows(const TCsvTable& records, const TCsvNameOptions& options) {
  const TEntryKind wanted = options.FolderMode ? TEntryKind::Folder : TEntryKind::File;
  std::vector<TCsvNameRow> rows;
  for (size_t r = options.Header ? 1 : 0; r < records.RecordCount(); ++r) {
    // A column number beyond the record (or below 1) leaves its cell empty.
    auto field = [&](int column) -> std::string {
      return column >= 1 && static_cast<size_t>(column) <= records.FieldCount(r)
                 ? std::string(records.Field(r, static_cast<size_t>(column) - 1))
                 : std::string();
    };
    TCsvNameRow row;
    row.Original = field(options.OriginalColumn);
    row.NewName = CsvNamePart(field(options.NewColumn));
    if (!row.Original.empty()) {
      row.Checked = true;
      row.Source = CsvSourcePath(row.Original, options.BaseFolder);
      row.Found = EntryKindOf(MakeAbsolutePath(row.Source)) == wanted;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace vant
