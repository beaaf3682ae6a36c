// TagsName: tags that read the item's names and folders, cut text out of its new name,
// and read CSV values, ExifTool values, file bytes and lines, check sums, folder counts
// and the file size.
//
// The file tags keep their last value on the item, keyed by the run and the parameter
// text, so repeated uses in one run read the file once and a new run (a new preview)
// always reads it again.
#include <fmt/format.h>

#include <algorithm>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "core/items/text/TextUtils.h"
#include "platform/FileRead.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

const std::string* Param(const TTagParams& params, size_t i) {
  return i < params.size() ? &params[i] : nullptr;
}

// A number parameter with a default for an absent one and for one that is not a number.
int64_t LenientInt(const TTagParams& params, size_t i, int64_t fallback) {
  int64_t value = fallback;
  if (i < params.size() && !TryParseTagInt(params[i], value)) value = fallback;
  return value;
}

int ClampToInt(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A file named by a tag parameter; a relative name is taken from the item's folder, the
// one folder the user can tell apart when writing the pattern.
std::string TagFileName(const TTagParams& params, TRenInfo& item) {
  const std::string* name = Param(params, 2);
  if (name == nullptr || name->empty()) return item.Filename;
  return MakeAbsolutePath(*name, item.Path);
}

// Cache key of the file tags: the run and the whole parameter list. Prepared patterns
// hold no control characters, so the separator cannot occur inside a parameter.
std::string FileCacheKey(const TTagParams& params) {
  std::string key = std::to_string(BatchRunId());
  for (const std::string& p : params) {
    key.push_back('\x1f');
    key += p;
  }
  return key;
}

int64_t CeilDiv(int64_t value, int64_t divisor) {
  // Integer division rounds towards zero, which is upwards for negative values.
  return value > 0 ? (value - 1) / divisor + 1 : value / divisor;
}

void TagExt(TTagParser&, std::string& value, const TTagParams&, int, TRenInfo& item) {
  value = item.Ext.empty() ? std::string() : item.Ext.substr(1);
}

void TagName(TTagParser&, std::string& value, const TTagParams&, int, TRenInfo& item) {
  value = item.Name;
}

void TagNumFiles(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  item.EnsureFolderCounts();
  value = FormatTagInteger(item.FilesInDir, params);
}

void TagNumDirs(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  item.EnsureFolderCounts();
  value = FormatTagInteger(item.DirsInDir, params);
}

void TagDirName(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  value = item.GetFolderName(ClampToInt(LenientInt(params, 0, 1)));
}

void TagCsv(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  value = item.GetCsvValue(std::max(ClampToInt(LenientInt(params, 0, 1)), 1));
}

void TagFileContent(TTagParser&, std::string& value, const TTagParams& params, int,
                    TRenInfo& item) {
  std::string key = FileCacheKey(params);
  if (key == item.ExtraOrEmpty().FileContentKey) {
    value = item.ExtraOrEmpty().FileContentCache;
    return;
  }
  int64_t offset = params.size() > 0 ? ParseTagInt(params[0]) : 0;
  int64_t count = params.size() > 1 ? ParseTagInt(params[1]) : 0;
  std::string bytes = ReadFileChunk(TagFileName(params, item), offset, count);
  value = bytes;
  item.Extra().FileContentCache = std::move(bytes);
  item.Extra().FileContentKey = std::move(key);
}

void TagFileLine(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  if (params.empty()) return;
  std::string key = FileCacheKey(params);
  if (key == item.ExtraOrEmpty().FileLineKey) {
    value = item.ExtraOrEmpty().FileLineCache;
    return;
  }
  int64_t line = ParseTagInt(params[0]);
  std::string text;
  if (line >= 1) text = ReadFileLine(TagFileName(params, item), line - 1);
  value = text;
  item.Extra().FileLineCache = std::move(text);
  item.Extra().FileLineKey = std::move(key);
}

void TagSubstr(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  const std::string* p1 = Param(params, 0);
  if (p1 == nullptr) return;
  std::string s = item.GetNewBasename();
  int64_t origin = 1;
  if (const std::string* p3 = Param(params, 2))
    origin = std::max<int64_t>(FindTextPosition(s, *p3, 1, false), 0);
  int64_t start = FindTextPosition(s, *p1, origin, false);
  int64_t length = 0;
  if (const std::string* p2 = Param(params, 1); p2 != nullptr && start >= 1)
    length = FindTextPosition(s, *p2, start, true);
  if (start < 1 || length < 1) return;
  value = utf8::Copy(s, static_cast<size_t>(start - 1), static_cast<size_t>(length));
}

void TagRSubstr(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  const std::string* p1 = Param(params, 0);
  if (p1 == nullptr) return;
  std::string s = item.GetNewBasename();
  int64_t origin = static_cast<int64_t>(utf8::Length(s));
  if (const std::string* p3 = Param(params, 2)) {
    int64_t found = FindTextPositionBackwards(s, *p3, origin, false);
    if (found >= 0) origin = found;
  }
  int64_t last = FindTextPositionBackwards(s, *p1, origin, false);
  int64_t length = 0;
  if (const std::string* p2 = Param(params, 1); p2 != nullptr && last >= 1)
    length = FindTextPositionBackwards(s, *p2, last, true);
  if (last < 1 || length < 1) return;
  int64_t first = std::max<int64_t>(last - length + 1, 1);
  length = std::min(length, last);
  value = utf8::Copy(s, static_cast<size_t>(first - 1), static_cast<size_t>(length));
}

void TagWord(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  int64_t wanted = LenientInt(params, 0, 1);
  if (wanted < 2) wanted = 1;
  std::u32string separators;
  const std::string& sepText = Config.WordSeparator;
  for (size_t pos = 0; pos < sepText.size();) separators.push_back(utf8::Decode(sepText, pos));

  const std::string& s = item.NewName;
  int64_t found = 0;
  size_t wordStart = 0;
  for (size_t pos = 0; pos <= s.size();) {
    size_t here = pos;
    // The name ends with an implied blank, which ends the last word.
    bool isSeparator = true;
    if (pos < s.size()) {
      char32_t cp = utf8::Decode(s, pos);
      isSeparator = separators.find(cp) != std::u32string::npos;
    } else {
      ++pos;
    }
    if (!isSeparator) continue;
    if (here > wordStart && ++found == wanted) {
      std::string_view word(s.data() + wordStart, here - wordStart);
      size_t b = word.find_first_not_of(' ');
      size_t e = word.find_last_not_of(' ');
      value = b == std::string_view::npos ? std::string() : std::string(word.substr(b, e - b + 1));
      return;
    }
    wordStart = pos;
  }
}

void TagFileSize(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  value = FormatTagInteger(item.Size, params);
}

template <int64_t Divisor>
void TagFileSizeUnit(TTagParser&, std::string& value, const TTagParams& params, int,
                     TRenInfo& item) {
  value = FormatTagInteger(CeilDiv(item.Size, Divisor), params);
}

void TagExifTool(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo& item) {
  if (params.empty() || params[0].empty()) return;
  try {
    value = item.ExifToolValue(params[0]);
  } catch (const std::exception& e) {
    // The tag error alone ("Invalid tag") would not say that the value needs exiftool,
    // nor why it could not be read (missing, would not start).
    throw ETagReason(fmt::format("the value needs exiftool: {}", e.what()));
  }
}

void TagMd5(TTagParser&, std::string& value, const TTagParams&, int, TRenInfo& item) {
  value = item.GetMd5();
}

void TagSha1(TTagParser&, std::string& value, const TTagParams&, int, TRenInfo& item) {
  value = item.GetSha1();
}

}  // namespace

void AddNameTags(TTagTable& table) {
  table.AddTag("ext", TagExt, false);
  table.AddTag("name", TagName, false);
  table.AddTag("num files", TagNumFiles, true, true);
  table.AddTag("num dirs", TagNumDirs, true, true);
  table.AddTag("dir name", TagDirName, false, true);
  table.AddTag("folder name", TagDirName, false, true);
  table.AddTag("csv", TagCsv, false);
  table.AddTag("file content", TagFileContent, false, true);
  table.AddTag("file line", TagFileLine, false, true);
  table.AddTag("substr", TagSubstr, false);
  table.AddTag("rsubstr", TagRSubstr, false);
  table.AddTag("word", TagWord, false);
  table.AddTag("filesize", TagFileSize, true);
  table.AddTag("filesize kb", TagFileSizeUnit<int64_t{1} << 10>, true);
  table.AddTag("filesize mb", TagFileSizeUnit<int64_t{1} << 20>, true);
  table.AddTag("filesize gb", TagFileSizeUnit<int64_t{1} << 30>, true);
  table.AddTag("filesize tb", TagFileSizeUnit<int64_t{1} << 40>, true);
  table.AddTag("exiftool", TagExifTool, false);
  table.AddTag("md5", TagMd5, false);
  table.AddTag("sha1", TagSha1, false);
}

}  // namespace vant
