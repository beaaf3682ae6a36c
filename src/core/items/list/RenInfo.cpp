/*
 * Builds the record of one file or folder, fills it from disk and publishes its values by name.
 * The constructor splits the path and picks the metadata source. ReadFileInfo then copies size,
 * attributes and dates, and either loads the metadata or sets metaPending_, which leaves that half
 * to EnsureMetaLoaded. Digests, the type text and a folder's metadata source sit in a cache record
 * made on first need. The lower part is a table of properties whose getters and setters mostly
 * come from member pointers; GetItemProperty and SetItemProperty run the postponed reading before
 * they use an entry.
 */
#include "core/items/list/RenInfo.h"

#include <cmath>
#include <limits>
#include <optional>

#include "core/items/list/StatusCodes.h"
#include "metadata/MetaFileFactory.h"
#include "platform/Digest.h"
#include "platform/EngineServices.h"
#include "platform/FileInfo.h"
#include "platform/FileSize.h"
#include "platform/FolderWalk.h"
#include "platform/ItemCount.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {
namespace {

// Short date, then the time unless it is midnight; 0 shows nothing (a date-less
// item must not display as 30 December 1899).
std::string FormatItemDate(TDateTime dt) {
  if (dt == kNoDate) return {};
  std::string text = DateTimeToIsoText(dt);
  // Ten characters are the length of "yyyy-mm-dd". A time less than one second after midnight
  // counts as midnight.
  if (TimeOfMs(dt) < kMsPerSecond) text.resize(10);
  return text;
}

// True for an absolute path that normalising would leave as it is and that has no
// trailing "/": no empty, "." or ".." component. Folder walks hand over such paths.
bool IsNormalAbsolute(std::string_view path) {
  // The root "/" fails the length test, so the constructor sends it through MakeAbsolutePath.
  if (path.size() < 2 || path.front() != '/' || path.back() == '/') return false;
  size_t start = 1;
  for (;;) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // "/a//b" gives the parts "a" and "", so the answer is false; "/a/b" passes this test twice
    // and ends at its last part with true.
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// The entries of the item's folder (a folder item: of itself). Items of one folder share
// one count until the cache is cleared.
void CountFolder(TRenInfo& item) {
  const TItemCount& counts = GetFolderCount(item.CountedFolder());
  item.FilesInDir = counts.Files;
  item.DirsInDir = counts.Dirs;
}

}  // namespace

TRenInfo::TRenInfo(std::string fileName, bool isFileArg, TMetaRead metaRead) : isFile(isFileArg) {
  // The check reads fileName before it is moved, and the move happens only in the branch that
  // keeps the text as it is.
  Filename = IsNormalAbsolute(fileName) ? std::move(fileName) : ExcludeTrailingSlash(MakeAbsolutePath(fileName));
  const size_t slash = Filename.rfind('/');
  // For "/a/b.txt" slash is 2: Path becomes "/a/" and last "b.txt". The view last points into
  // Filename, which must not change while it is in use.
  Path = Filename.substr(0, slash + 1);
  std::string_view last = std::string_view(Filename).substr(slash + 1);
  TNameExt parts = SplitExt(last);
  Ext = std::move(parts.Ext);
  LowerCaseExt = utf8::Lower(Ext);
  // A folder "v1.2" keeps "v1.2" as its name, although Ext holds ".2" for it as well.
  Name = isFile ? std::move(parts.Name) : std::string(last);
  // A folder shows the metadata of its first file.
  if (!isFile) {
    TCaches& caches = Caches();
    // Set even when the folder has no file: GetMetaSourceFile then returns the empty MetaSource
    // instead of the folder's own path.
    caches.OwnMetaSource = true;
    caches.MetaSource = GetFirstFileInFolder(Filename);
  }
  // A reader that stays empty until its file is read need not exist until then. Only
  // ExifTool's formats keep theirs: the bridge reads all of a list's at once.
  const bool onFirstUse = metaRead == TMetaRead::OnFirstUse;
  // The reader step comes first because the next line asks about its result. An ExifTool-only item
  // ends with metaOnFirstUse_ false, so ReadFileInfo does not postpone its metadata.
  CreateMetaReader(onFirstUse);
  metaOnFirstUse_ = onFirstUse && !IsExifToolOnlyReader();
}

void TRenInfo::LoadFileInfo() { ReadFileInfo(nullptr); }

void TRenInfo::ReadFileInfo(TFileInfoBatch* batch) {
  if (fileInfoRead_) ForgetFileContent();
  fileInfoRead_ = true;
  TFileInfo info;
  const bool found = GetFileInfo(Filename, info);
  foundWhenRead_ = found;
  if (found) {
    // A folder's Size is left as it was, -1 on a first read, which keeps GetMd5 and GetSha1 from
    // hashing a folder.
    if (isFile) SetSize(info.Size);
    Attrib = info.Attrib;
    SetCreatedDate(info.CreatedDate);
    SetModifiedDate(info.ModifiedDate);
    AccessedDate = info.AccessedDate;
  } else {
    SetSize(0);
    Attrib = 0;
    SetCreatedDate(kNoDate);
    SetModifiedDate(kNoDate);
    AccessedDate = kNoDate;
  }
  // The planned dates start as copies of the current ones, so IsChanged sees no date difference
  // until one is set. Reading again replaces dates planned earlier.
  SetNewCreatedDate(CreatedDate);
  SetNewModifiedDate(ModifiedDate);
  NewAccessedDate = AccessedDate;
  LoadIconIndex();
  // An item whose metadata waits for its first use counts its folder then too.
  if (!metaOnFirstUse_) CountFolder(*this);
  // A file item is its own metadata source; a folder's first file was not looked up.
  const bool sourceIsRegular = isFile && found && info.IsRegular;
  // What the look-up learned about the file is stored, because info is gone by the time
  // EnsureMetaLoaded passes it to LoadMetaInfo.
  if (metaOnFirstUse_) {
    metaPending_ = true;
    metaSourceRegular_ = sourceIsRegular;
    return;
  }
  LoadMetaInfo(sourceIsRegular, batch);
}

void TRenInfo::TakeListedEntry() {
  foundWhenRead_ = true;
  fileInfoUnread_ = true;
  LoadIconIndex();
}

void TRenInfo::EnsureMetaLoaded() {
  metaAsked_ = true;
  // This must come before the test of metaPending_: LoadFileInfo may set that flag, and an item
  // taken from a listing then goes on to load its metadata within the same call.
  if (fileInfoUnread_) {
    fileInfoUnread_ = false;
    LoadFileInfo();
  }
  if (!metaPending_) return;
  // Cleared before the work starts, so a call that comes back here during the loading returns at
  // the test above.
  metaPending_ = false;
  // While this flag is set ReadFileInfo postpones the metadata; once cleared, it counts the folder
  // and loads the metadata at once.
  metaOnFirstUse_ = false;
  CountFolder(*this);
  MetaData = TMetaFileFactory::CreateMetaDataForFile(GetMetaSourceFile());
  LoadMetaInfo(metaSourceRegular_);
}

void TRenInfo::EnsureFolderCounts() {
  // EnsureMetaLoaded sets metaAsked_ unconditionally. Putting the old value back, rather than
  // false, keeps an earlier real request for the metadata on record.
  const bool asked = metaAsked_;
  EnsureMetaLoaded();
  metaAsked_ = asked;
}

std::string TRenInfo::GetNewFullName() const {
  // Called several times per item and run: one allocation of the final size.
  std::string out;
  out.reserve(NewPath.size() + 1 + NewName.size());
  NewFullNameInto(out);
  return out;
}

void TRenInfo::NewFullNameInto(std::string& out) const {
  out.assign(NewPath);
  if (!NewPath.empty() && NewPath.back() != '/') out.push_back('/');
  out.append(NewName);
}

bool TRenInfo::IsChanged() const {
  // The folder is compared on its own as well as inside the full name: with Path "/a/", a NewPath
  // of "/a" gives the same full name and still counts as a change.
  return GetNewFullName() != Filename || NewPath != Path || NewAttrib != Attrib ||
         NewCreatedDate != CreatedDate || NewModifiedDate != ModifiedDate ||
         NewAccessedDate != AccessedDate;
}

void TRenInfo::SetErrorCode(int code) {
  ErrorCode = code;
  ErrorMessage.clear();
}

std::string TRenInfo::GetErrorText() const {
  std::string text;
  AppendErrorText(text);
  return text;
}

void TRenInfo::AppendErrorText(std::string& out) const {
  if (ErrorCode == scUnknownError && !ErrorMessage.empty()) {
    out.append(ErrorMessage);
    return;
  }
  out.append(GetStatusText(ErrorCode));
  if (!ErrorMessage.empty()) out.append(": ").append(ErrorMessage);
}

std::string TRenInfo::GetFolderName(int n) const {
  // The holding folder without its trailing "/", split at "/": the root stands
  // first, as an empty part.
  std::string_view dir = Path;
  if (!dir.empty()) dir.remove_suffix(1);
  std::vector<std::string_view> parts;
  size_t start = 0;
  // Even an empty dir yields one part, so parts has at least one entry and the index computed
  // below is valid.
  for (;;) {
    size_t slash = dir.find('/', start);
    parts.push_back(dir.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  const int64_t count = static_cast<int64_t>(parts.size());
  // The holding folder is the default. Path "/a/b/" gives the parts "", "a", "b" and count 3: n =
  // 1 picks index 2 ("b"), n = 3 index 0 (the root), n = -2 index 1 ("a"). For 0, 4 or -4 neither
  // test applies and "b" stays.
  int64_t index = count - 1;
  if (n > 0 && n <= count) index = count - n;
  // n is widened before it is negated, since the negation of the smallest int does not fit an int.
  if (n < 0 && -static_cast<int64_t>(n) <= count) index = -static_cast<int64_t>(n) - 1;
  return std::string(parts[static_cast<size_t>(index)]);
}

const std::string& TRenInfo::GetMetaSourceFile() const {
  // Tests caches_ directly instead of calling Caches(), so asking for the source never makes a
  // cache record.
  return caches_ && caches_->OwnMetaSource ? caches_->MetaSource : Filename;
}

std::string TRenInfo::GetCsvValue(int column) const {
  const std::vector<std::string>& values = ExtraOrEmpty().CsvValues;
  if (column < 1 || static_cast<size_t>(column) > values.size()) return {};
  return values[static_cast<size_t>(column) - 1];
}

TRenInfo::TExtra& TRenInfo::Extra() {
  if (!extra_) extra_ = std::make_unique<TExtra>();
  return *extra_;
}

const TRenInfo::TExtra& TRenInfo::ExtraOrEmpty() const {
  // One object serves every item without extra values. It is const because a value written here
  // would show up in all of them.
  static const TExtra empty;
  return extra_ ? *extra_ : empty;
}

void TRenInfo::SetSize(int64_t value) { Size = value; }

std::string TRenInfo::GetSizeText() const {
  if (!isFile || Size < 0) return {};
  return FormatFileSize(Size);
}

std::string TRenInfo::GetCreatedDateText() const { return FormatItemDate(CreatedDate); }
std::string TRenInfo::GetNewCreatedDateText() const { return FormatItemDate(NewCreatedDate); }
std::string TRenInfo::GetModifiedDateText() const { return FormatItemDate(ModifiedDate); }
std::string TRenInfo::GetNewModifiedDateText() const { return FormatItemDate(NewModifiedDate); }

std::string TRenInfo::GetNewExt() const { return SplitExt(NewName).Ext; }
std::string TRenInfo::GetNewBasename() const { return SplitExt(NewName).Name; }

TRenInfo::TCaches& TRenInfo::Caches() {
  if (!caches_) caches_ = std::make_unique<TCaches>();
  return *caches_;
}

const std::string& TRenInfo::GetMd5() {
  std::string& md5 = Caches().Md5;
  // An empty text means "not computed yet", and md5 refers to the cache itself, so the assignment
  // stores the digest. If FileMd5Hex throws, the cache stays empty and the next call tries again.
  if (md5.empty() && Size >= 1) md5 = FileMd5Hex(Filename);
  return md5;
}

const std::string& TRenInfo::GetSha1() {
  std::string& sha1 = Caches().Sha1;
  if (sha1.empty() && Size >= 1) sha1 = FileSha1Hex(Filename);
  return sha1;
}

const std::string& TRenInfo::GetFileTypeDescription() {
  std::string& type = Caches().FileType;
  if (type.empty()) {
    if (isFile) {
      type = EngineServices().FileTypeName(Filename);
      // A file with neither a known type nor an extension leaves the text empty, which also means
      // "not computed", so the services are asked again at the next call.
      if (type.empty()) type = utf8::Upper(Ext);
    } else {
      type = EngineServices().FolderTypeName();
    }
  }
  return type;
}

void TRenInfo::LoadIconIndex() {
  IconIndex = EngineServices().IconIndex(Filename, isFile);
}

// ---- Published properties ------------------------------------------------------

namespace {

// Text and booleans give nullopt, so a setter built on this refuses them instead of converting.
std::optional<int64_t> AsInteger(const TPropValue& v) {
  if (const int64_t* i = std::get_if<int64_t>(&v)) return *i;
  if (const double* d = std::get_if<double>(&v)) {
    // Out-of-range and NaN values would be undefined to convert.
    if (!std::isfinite(*d) || *d >= 9.2e18 || *d <= -9.2e18) return std::nullopt;
    // The cast truncates toward zero: 3.9 becomes 3 and -3.9 becomes -3. The limits above lie
    // slightly inside the int64_t range, which ends near 9.223e18.
    return static_cast<int64_t>(*d);
  }
  return std::nullopt;
}

std::optional<double> AsFloat(const TPropValue& v) {
  if (const double* d = std::get_if<double>(&v)) return *d;
  // An integer beyond 2^53 may be rounded, as a double cannot hold each of them exactly.
  if (const int64_t* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  return std::nullopt;
}

using TGetter = TPropValue (*)(TRenInfo&);
using TSetter = bool (*)(TRenInfo&, const TPropValue&);

// One row of the property table. Get takes a non-const item because some getters compute a value
// on first request and store it in the item.
struct TPropEntry {
  TRenInfoProp Info;
  TGetter Get;
  TSetter Set;  // nullptr: read-only
};

// A field is a member of the record or of its extension (TRenInfo::TExtra); reading
// one of the extension never makes it.
template <class M>
struct TFieldOf;
// Takes the class out of a member pointer: &TRenInfo::Size gives TRenInfo,
// &TRenInfo::TExtra::GpsCity gives TExtra.
template <class C, class T>
struct TFieldOf<T C::*> {
  using Class = C;
};

template <auto M>
const auto& ReadRef(const TRenInfo& r) {
  // Decided at compile time. The branch not taken is discarded, which it must be: a TExtra member
  // pointer cannot be applied to a TRenInfo.
  if constexpr (std::is_same_v<typename TFieldOf<decltype(M)>::Class, TRenInfo>) return r.*M;
  else return r.ExtraOrEmpty().*M;
}

// Extra() makes the extension when the item has none. SetField therefore calls this only after the
// value has passed its checks, and a refused value leaves no empty extension behind.
template <auto M>
auto& WriteRef(TRenInfo& r) {
  if constexpr (std::is_same_v<typename TFieldOf<decltype(M)>::Class, TRenInfo>) return r.*M;
  else return r.Extra().*M;
}

template <auto M>
TPropValue GetField(TRenInfo& r) {
  const auto& field = ReadRef<M>(r);
  using T = std::remove_cvref_t<decltype(field)>;
  // The order of the tests matters: bool has to be caught before the last branch, which would turn
  // it into an integer. Integers and dates of any width leave as int64_t.
  if constexpr (std::is_same_v<T, std::string>) return field;
  else if constexpr (std::is_same_v<T, bool>) return field;
  else if constexpr (std::is_floating_point_v<T>) return static_cast<double>(field);
  else return static_cast<int64_t>(field);
}

template <auto M>
bool SetField(TRenInfo& r, const TPropValue& v) {
  using T = std::remove_cvref_t<decltype(ReadRef<M>(r))>;
  if constexpr (std::is_same_v<T, std::string>) {
    const std::string* s = std::get_if<std::string>(&v);
    if (!s) return false;
    WriteRef<M>(r) = *s;
  } else if constexpr (std::is_same_v<T, bool>) {
    const bool* b = std::get_if<bool>(&v);
    if (!b) return false;
    WriteRef<M>(r) = *b;
  } else if constexpr (std::is_floating_point_v<T>) {
    std::optional<double> d = AsFloat(v);
    if (!d) return false;
    WriteRef<M>(r) = *d;
  } else {
    std::optional<int64_t> i = AsInteger(v);
    // The range is tested before the cast, so 3000000000 for the 32-bit Width is refused instead
    // of being cut to another number.
    if (!i || *i < std::numeric_limits<T>::min() || *i > std::numeric_limits<T>::max()) return false;
    WriteRef<M>(r) = static_cast<T>(*i);
  }
  return true;
}

// A setter through one of the item's own setters taking an integer of type T.
template <typename T, void (TRenInfo::*F)(T)>
bool SetVia(TRenInfo& r, const TPropValue& v) {
  // Going through the item's setter keeps the rule attached to the field: writing "ErrorCode" this
  // way also empties ErrorMessage, which a plain SetField would not do.
  std::optional<int64_t> i = AsInteger(v);
  if (!i || *i < std::numeric_limits<T>::min() || *i > std::numeric_limits<T>::max()) return false;
  (r.*F)(static_cast<T>(*i));
  return true;
}

// For getters that may compute and cache, hence the non-const member. The variant takes a copy of
// the text, so the result does not depend on the cache afterwards.
template <const std::string& (TRenInfo::*F)()>
TPropValue GetVia(TRenInfo& r) {
  return (r.*F)();
}

// For const getters that build their text from the current fields at each read, so there is
// nothing to invalidate.
template <std::string (TRenInfo::*F)() const>
TPropValue GetComputed(TRenInfo& r) {
  return (r.*F)();
}

constexpr TPropType kText = TPropType::Text;
constexpr TPropType kInt = TPropType::Integer;
constexpr TPropType kBool = TPropType::Boolean;
constexpr TPropType kFloat = TPropType::Float;
constexpr TPropType kDate = TPropType::Date;

// The published name is the spelling of the field, so renaming a field also renames the property
// that callers look up. These rows are always writable and store the value without running a
// setter.
#define VANT_FIELD(name, type) {{#name, type, true}, &GetField<&TRenInfo::name>, &SetField<&TRenInfo::name>}
#define VANT_EXTRA(name, type) \
  {{#name, type, true}, &GetField<&TRenInfo::TExtra::name>, &SetField<&TRenInfo::TExtra::name>}

// The position of a row is the index that FindItemProperty returns. Rows are written out in full
// where the name differs from the field, a getter computes the value, a setter must run or writing
// is barred; a Writable of false goes with a null Set, and the two must agree. A plain field row
// changes that field alone: writing "Filename" leaves Path, Name and Ext as they were.
const TPropEntry kProps[] = {
    VANT_EXTRA(ShortFilename, kText),
    VANT_FIELD(IsImage, kBool),
    VANT_FIELD(IsVideo, kBool),
    VANT_FIELD(IsAudio, kBool),
    VANT_FIELD(IsDocument, kBool),
    {{"IsMedia", kBool, false}, [](TRenInfo& r) -> TPropValue { return r.GetIsMedia(); }, nullptr},
    {{"ErrorCode", kInt, true}, &GetField<&TRenInfo::ErrorCode>, &SetVia<int, &TRenInfo::SetErrorCode>},
    {{"LatitudeStr", kText, false}, &GetComputed<&TRenInfo::GetLatitudeStr>, nullptr},
    {{"LongitudeStr", kText, false}, &GetComputed<&TRenInfo::GetLongitudeStr>, nullptr},
    {{"GpsCity", kText, true}, &GetVia<&TRenInfo::GetGpsCity>, &SetField<&TRenInfo::TExtra::GpsCity>},
    {{"GpsState", kText, true}, &GetVia<&TRenInfo::GetGpsState>, &SetField<&TRenInfo::TExtra::GpsState>},
    {{"GpsStateShort", kText, true}, &GetVia<&TRenInfo::GetGpsStateShort>, &SetField<&TRenInfo::TExtra::GpsStateShort>},
    {{"GpsCountry", kText, true}, &GetVia<&TRenInfo::GetGpsCountry>, &SetField<&TRenInfo::TExtra::GpsCountry>},
    {{"GpsCountryShort", kText, true}, &GetVia<&TRenInfo::GetGpsCountryShort>,
     &SetField<&TRenInfo::TExtra::GpsCountryShort>},
    VANT_FIELD(NewName, kText),
    VANT_EXTRA(NewNameOverride, kText),
    VANT_FIELD(AccessedDate, kDate),
    {{"CreatedDate", kDate, true}, &GetField<&TRenInfo::CreatedDate>,
     &SetVia<TDateTime, &TRenInfo::SetCreatedDate>},
    VANT_FIELD(NewAccessedDate, kDate),
    {{"NewCreatedDate", kDate, true}, &GetField<&TRenInfo::NewCreatedDate>,
     &SetVia<TDateTime, &TRenInfo::SetNewCreatedDate>},
    VANT_FIELD(Attrib, kInt),
    VANT_FIELD(NewAttrib, kInt),
    VANT_FIELD(Width, kInt),
    VANT_FIELD(Height, kInt),
    VANT_FIELD(MediaDate, kDate),
    VANT_FIELD(Subsecond, kInt),
    VANT_FIELD(DPI, kInt),
    VANT_EXTRA(GpsLatitudeDegrees, kFloat),
    VANT_EXTRA(GpsLatitudeMinutes, kFloat),
    VANT_EXTRA(GpsLatitudeSeconds, kFloat),
    VANT_EXTRA(GpsLongitudeDegrees, kFloat),
    VANT_EXTRA(GpsLongitudeMinutes, kFloat),
    VANT_EXTRA(GpsLongitudeSeconds, kFloat),
    VANT_EXTRA(GpsAltitude, kFloat),
    VANT_FIELD(GpsExists, kBool),
    VANT_FIELD(GpsLocationFetched, kBool),
    VANT_EXTRA(GpsLatitudeDirection, kText),
    VANT_EXTRA(GpsLongitudeDirection, kText),
    VANT_FIELD(DirsInDir, kInt),
    VANT_FIELD(ErrorMessage, kText),
    VANT_FIELD(Filename, kText),
    VANT_FIELD(FilesInDir, kInt),
    VANT_FIELD(Track, kInt),
    VANT_FIELD(TrackCount, kInt),
    VANT_EXTRA(id3Year, kText),
    VANT_FIELD(Disc, kInt),
    VANT_FIELD(DiscCount, kInt),
    VANT_FIELD(isFile, kBool),
    {{"ModifiedDate", kDate, true}, &GetField<&TRenInfo::ModifiedDate>,
     &SetVia<TDateTime, &TRenInfo::SetModifiedDate>},
    VANT_FIELD(Name, kText),
    {{"NewModifiedDate", kDate, true}, &GetField<&TRenInfo::NewModifiedDate>,
     &SetVia<TDateTime, &TRenInfo::SetNewModifiedDate>},
    VANT_FIELD(NewPath, kText),
    {{"Size", kInt, true}, &GetField<&TRenInfo::Size>, &SetVia<int64_t, &TRenInfo::SetSize>},
    VANT_FIELD(Path, kText),
    {{"Extension", kText, true}, &GetField<&TRenInfo::Ext>, &SetField<&TRenInfo::Ext>},
    VANT_FIELD(Ext, kText),
    {{"LowerCaseExt", kText, false}, &GetField<&TRenInfo::LowerCaseExt>, nullptr},
    VANT_EXTRA(VideoFrameRate, kText),
    {{"NewExt", kText, false}, &GetComputed<&TRenInfo::GetNewExt>, nullptr},
    {{"NewBasename", kText, false}, &GetComputed<&TRenInfo::GetNewBasename>, nullptr},
    {{"Md5", kText, false}, &GetVia<&TRenInfo::GetMd5>, nullptr},
    {{"Sha1", kText, false}, &GetVia<&TRenInfo::GetSha1>, nullptr},
    {{"FileTypeDescription", kText, false}, &GetVia<&TRenInfo::GetFileTypeDescription>, nullptr},
};

#undef VANT_FIELD
#undef VANT_EXTRA

constexpr size_t kPropCount = sizeof(kProps) / sizeof(kProps[0]);
// Adding or dropping a row stops the build until this number is changed too.
static_assert(kPropCount == 63);

const std::array<TRenInfoProp, kPropCount>& PropInfos() {
  // Built once, at the first call, and static, so the span that ItemProperties returns stays
  // valid. It copies the descriptions only; the getters and setters stay private to the table.
  static const std::array<TRenInfoProp, kPropCount> infos = [] {
    std::array<TRenInfoProp, kPropCount> out{};
    for (size_t i = 0; i < kPropCount; ++i) out[i] = kProps[i].Info;
    return out;
  }();
  return infos;
}

}  // namespace

std::span<const TRenInfoProp> ItemProperties() { return PropInfos(); }

int FindItemProperty(std::string_view name) {
  // The search is linear over the table, so a caller that uses a property for many items does
  // better to look the index up once and keep it.
  for (size_t i = 0; i < kPropCount; ++i)
    if (utf8::EqualsIgnoreAsciiCase(kProps[i].Info.Name, name)) return static_cast<int>(i);
  return -1;
}

namespace {

// Many properties are metadata values; a value written before they are read would be
// overwritten by the reading. The position's are read apart, only when asked for.
void ReadBeforeProperty(TRenInfo& item, const TRenInfoProp& prop) {
  // The names come from the table, so their case is fixed. The prefix covers the flags GpsExists
  // and GpsLocationFetched too, while the two Str names lack it and are listed apart.
  if (prop.Name.starts_with("Gps") || prop.Name == "LatitudeStr" || prop.Name == "LongitudeStr") {
    item.EnsureGpsParsed();
  } else {
    // This runs for every other property, so even reading "NewName" brings in metadata that was
    // put off.
    item.EnsureMetaLoaded();
  }
}

}  // namespace

TPropValue GetItemProperty(TRenInfo& item, int index) {
  // The index is used unchecked, unlike in SetItemProperty: the caller has to stop the -1 of
  // FindItemProperty first.
  const TPropEntry& entry = kProps[static_cast<size_t>(index)];
  ReadBeforeProperty(item, entry.Info);
  return entry.Get(item);
}

bool SetItemProperty(TRenInfo& item, int index, const TPropValue& value) {
  // The -1 for an unknown name may be passed straight in: it gives false before the table or the
  // item is touched.
  if (index < 0 || static_cast<size_t>(index) >= kPropCount) return false;
  const TPropEntry& entry = kProps[static_cast<size_t>(index)];
  ReadBeforeProperty(item, entry.Info);
  // The null test must stand before the call, as a read-only row has no function to run. A
  // setter's own false, for a wrong kind or range, is passed on.
  return entry.Set != nullptr && entry.Set(item, value);
}


}  // namespace vant
