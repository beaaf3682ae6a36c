#include "gui/core/CsvImportLogic.h"

#include <algorithm>

#include "core/items/BatchList.h"
#include "core/items/Lang.h"
#include "core/items/RenInfo.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"

namespace vant {

void BuildCsvDataTable(const std::vector<TCsvRecord>& records, bool header, TCsvDataTable& table) {
  for (size_t r = 0; r < records.size(); ++r) {
    const TCsvRecord& record = records[r];
    if (record.size() > kCsvMaxColumns) {
      throw EVantError(FormatLangText(TLang::Text("msg_error_toomanycolumns"),
                                      {std::to_string(record.size()), std::to_string(kCsvMaxColumns)}));
    }
    const bool captions = header && r == 0;
    for (size_t c = table.Captions.size(); c < record.size(); ++c) {
      table.Captions.push_back(captions ? std::to_string(c + 1) + ": " + record[c] : std::to_string(c + 1));
    }
    if (!captions) table.Rows.push_back(record);
  }
}

void ApplyCsvData(TBatchList& items, const std::vector<TCsvRecord>& rows) {
  for (size_t i = 0; i < rows.size() && i < items.Count(); ++i) items[i]->Extra().CsvValues = rows[i];
}

std::string CsvSourcePath(const std::string& original, const std::string& baseFolder) {
  if (original.empty() || original.front() == '/' || baseFolder.empty()) return original;
  return IncludeTrailingSlash(baseFolder) + original;
}

std::string CsvNamePart(std::string_view field) {
  const size_t cut = field.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? field : field.substr(cut + 1));
}

std::vector<TCsvNameRow> BuildCsvNameRows(const std::vector<TCsvRecord>& records, const TCsvNameOptions& options) {
  const TEntryKind wanted = options.FolderMode ? TEntryKind::Folder : TEntryKind::File;
  std::vector<TCsvNameRow> rows;
  for (size_t r = options.Header ? 1 : 0; r < records.size(); ++r) {
    const TCsvRecord& record = records[r];
    // A column number beyond the record (or below 1) leaves its cell empty.
    auto field = [&](int column) -> std::string {
      return column >= 1 && static_cast<size_t>(column) <= record.size() ? record[column - 1] : std::string();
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
