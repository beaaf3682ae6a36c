#include "gui/core/MetaDataBatchLogic.h"

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/system/Lang.h"
#include "metadata/ExifToolUtil.h"
#include "metadata/MediaValues.h"
#include "metadata/MetaKeys.h"
#include "platform/Errors.h"
#include "platform/FileInfo.h"
#include "platform/FileLauncher.h"

namespace vant {
namespace {

// The spelling the key registry has for a lower-cased key, else the key itself.
std::string Spelling(const std::string& key) {
  const TMetaKey* known = FindMetaKey(key);
  return known ? known->Name : key;
}

// The groups (exiftool's family 1) whose values exiftool takes from the file system
// ("System": dates, permissions), from the file's own layout ("File": pixel size, bits
// per sample, encoding), or computes ("Composite", "ExifTool"). A tag exiftool can
// write elsewhere (ImageWidth into EXIF) does not change what is read back from these,
// and the file-system ones come back in another form: a field read from them can only
// fail. The comment is the exception: it is the file's own comment block, written and
// read in place.
bool ReadFromUnwritableGroup(std::string_view group, std::string_view key) {
  if (group == "File") return key != "comment";
  return group == "System" || group == "Composite" || group == "ExifTool";
}

// The names exiftool fills from those groups in the common file types (lower-cased):
// what stands in for the list of one file when exiftool did not give it. Offering one
// of these could write the same name into another part of the file and then fail to
// verify; leaving out a name the file could have taken only costs the user that field.
constexpr std::string_view kReadFromUnwritableGroups[] = {
    // the file system
    "filename", "directory", "filesize", "filemodifydate", "fileaccessdate", "fileinodechangedate",
    "filecreatedate", "filepermissions", "fileattributes", "fileuserid", "filegroupid",
    // the file's own layout
    "filetype", "filetypeextension", "mimetype", "exifbyteorder", "imagewidth", "imageheight", "encodingprocess",
    "bitspersample", "colorcomponents", "ycbcrsubsampling", "currentiptcdigest",
    // computed
    "imagesize", "megapixels", "aperture", "shutterspeed", "lightvalue", "focallength35efl", "scalefactor35efl",
    "circleofconfusion", "fov", "hyperfocaldistance", "gpsposition", "avgbitrate", "duration",
    // exiftool's own
    "exiftoolversion", "warning", "error"};

// The fields of `file` whose values come from such groups (lower-cased keys), as one
// exiftool run with group names reads them, through the caller's wait (the window
// paints; Cancel stops the run). Nothing when the run did not answer (failed, timed
// out, cancelled): the caller then leaves out the names of kReadFromUnwritableGroups.
// A run stopped so does not count as the program's failure: the read just before it
// answered, and the writes the editor is for need the program.
std::optional<std::set<std::string>> UnwritableFields(TExifToolUtil& bridge, const std::string& file) {
  bridge.Timeout = TExifToolUtil::kBaseTimeout;
  const TProcessResult result =
      bridge.Run({"-args", "-G1", "-fast", "--UserComment", "-api", "LargeFileSupport", file}, TExifToolTask::Read);
  if (!result.Succeeded()) return std::nullopt;
  std::set<std::string> fields;
  std::string_view output = result.Output;
  while (!output.empty()) {
    const size_t end = std::min(output.find('\n'), output.size());
    const std::string_view line = output.substr(0, end);
    output.remove_prefix(std::min(end + 1, output.size()));
    // "-Group:Tag=value"
    const size_t colon = line.find(':');
    const size_t equals = line.find('=');
    if (line.empty() || line[0] != '-' || colon == std::string_view::npos || equals == std::string_view::npos ||
        colon > equals)
      continue;
    const std::string key = LowerMetaKey(std::string(line.substr(colon + 1, equals - colon - 1)));
    if (ReadFromUnwritableGroup(line.substr(1, colon - 1), key)) fields.insert(key);
  }
  return fields;
}

// The item's value of `field` as it stands, without starting a read.
std::string StoredValue(const TRenInfo& item, const std::string& field) {
  return item.ExtraOrEmpty().ExifToolValues.GetValue(field);
}

}  // namespace

std::optional<std::string> MetaDataEditorRefusal(const TBatchList& items) {
  if (items.Empty()) return TLang::Text("msg_error_listisempty");
  if (!items.AllSameExtension()) return TLang::Text("msg_error_musthavesingleextension");
  const std::string& ext = items[0]->Ext;
  if (!TExifToolUtil::IsWritableExtension(ext)) {
    return FormatLangText(TLang::Text("msg_error_metadatawriteunsupportedformat"), {ext});
  }
  return std::nullopt;
}

TMetaDataBatch::TMetaDataBatch(std::vector<TRenInfo*> items) {
  rows_.reserve(items.size());
  for (TRenInfo* item : items) {
    TMetaDataBatchRow row;
    row.Item = item;
    row.FileName = item->Name + (item->isFile ? item->Ext : std::string());
    rows_.push_back(std::move(row));
  }
}

void TMetaDataBatch::Load(const std::vector<std::string>& writableTags) {
  fields_.clear();
  // Values read earlier (for a run's tags, for the details panel) may predate changes
  // made since; the originals shown and compared must be the files' own.
  std::vector<TExifToolItem> files;
  files.reserve(rows_.size());
  for (TMetaDataBatchRow& row : rows_) {
    row.Item->ExifToolLoaded = false;
    row.Item->Extra().ExifToolValues.Clear();
    files.push_back(ExifToolFileOf(*row.Item));
  }
  TExifToolUtil bridge;
  bridge.LoadMetadata(files);

  std::unordered_set<std::string> writable;
  for (const std::string& tag : writableTags) writable.insert(LowerMetaKey(tag));
  // Every item has the same extension, so the first file speaks for the file type;
  // it must be one exiftool read.
  for (const TExifToolItem& file : files) {
    if (!TExifToolUtil::IsSupported(file)) continue;
    if (const auto unwritable = UnwritableFields(bridge, file.FileName)) {
      for (const std::string& key : *unwritable) writable.erase(key);
    } else {
      for (std::string_view key : kReadFromUnwritableGroups) writable.erase(std::string(key));
    }
    break;
  }
  std::set<std::string> keys;
  for (const TMetaDataBatchRow& row : rows_) {
    for (const auto& entry : row.Item->ExtraOrEmpty().ExifToolValues.Items()) {
      if (writable.contains(entry.first)) keys.insert(entry.first);
    }
  }
  for (const std::string& key : keys) fields_.push_back(Spelling(key));
  std::sort(fields_.begin(), fields_.end(), MetaKeyLess);
  SelectField(field_);
}

void TMetaDataBatch::SelectField(const std::string& field) {
  field_ = field;
  for (TMetaDataBatchRow& row : rows_) {
    row.OriginalValue = field_.empty() ? std::string() : StoredValue(*row.Item, field_);
    row.NewValueText = row.OriginalValue;
    row.Status.clear();
    row.State = TMetaDataRowState::Pending;
  }
}

void TMetaDataBatch::SetNewValueText(size_t row, std::string text) { rows_[row].NewValueText = std::move(text); }

std::string TMetaDataBatch::NewValue(size_t row) const { return std::string(TrimControl(rows_[row].NewValueText)); }

bool TMetaDataBatch::CopyValue(size_t row, TCopyValueScope scope) {
  size_t first = 0;
  size_t last = rows_.size() - 1;
  switch (scope) {
    case TCopyValueScope::All:
      break;
    case TCopyValueScope::Above:
      if (row == 0) return false;
      last = row;
      break;
    case TCopyValueScope::Below:
      if (row == last) return false;
      first = row;
      break;
  }
  const std::string value = NewValue(row);
  for (size_t i = first; i <= last; ++i) rows_[i].NewValueText = value;
  return true;
}

TMetaDataBatchCounts TMetaDataBatch::Run(const TMetaDataBatchHooks& hooks) {
  counts_ = {};
  TExifToolUtil bridge;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (hooks.RowStarting) hooks.RowStarting(i);
    WriteRow(i, bridge);
    // A write the user cancelled (in the window shown while exiftool runs) ends the run.
    if (hooks.RowDone && hooks.RowDone(i)) break;
    if (bridge.WriteStopped) break;
  }
  return counts_;
}

void TMetaDataBatch::WriteRow(size_t index, TExifToolUtil& bridge) {
  TMetaDataBatchRow& row = rows_[index];
  ++counts_.Processed;
  const std::string value = NewValue(index);
  if (value == row.OriginalValue) {
    SetResult(row, TMetaDataRowState::NoChange, TLang::Text("txtnochange"));
    return;
  }
  TRenInfo& item = *row.Item;
  if (const int refusal = FileWriteRefusal(item.Filename); refusal != 0) {
    SetResult(row, TMetaDataRowState::Error, ErrnoText(refusal));
    return;
  }
  try {
    bridge.WriteTag(item.Filename, field_, value);
    wroteFiles_ = true;
    item.ExifToolLoaded = false;
    item.Extra().ExifToolValues.Clear();
    TExifToolItem file = ExifToolFileOf(item);
    bridge.ReadWrittenFile(file);
  } catch (const EVantError& e) {
    SetResult(row, TMetaDataRowState::Error, e.what());
    return;
  }
  // exiftool prints a line break (any control character) of a value as "."; what was
  // written is compared in that form.
  if (StoredValue(item, field_) == TExifToolUtil::PrintedForm(value)) {
    SetResult(row, TMetaDataRowState::OK, TLang::Text("txtok"));
  } else {
    SetResult(row, TMetaDataRowState::Error, TLang::Text("err_fieldwriteerror"));
  }
}

void TMetaDataBatch::SetResult(TMetaDataBatchRow& row, TMetaDataRowState state, std::string status) {
  row.State = state;
  row.Status = std::move(status);
  switch (state) {
    case TMetaDataRowState::OK: ++counts_.OK; break;
    case TMetaDataRowState::NoChange: ++counts_.NotChanged; break;
    case TMetaDataRowState::Error: ++counts_.Errors; break;
    case TMetaDataRowState::Pending: break;
  }
}

std::string TMetaDataBatch::CompletionText() const {
  const std::string processed = std::to_string(counts_.Processed);
  const std::string ok = std::to_string(counts_.OK);
  const std::string notChanged = std::to_string(counts_.NotChanged);
  const std::string errors = std::to_string(counts_.Errors);
  return FormatLangText(TLang::Text("msg_info_batchwritemetadatacompleted"), {processed, ok, notChanged, errors});
}

}  // namespace vant
