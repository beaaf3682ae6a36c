// The metadata facets of TRenInfo: its reader, the normalised media values, and
// keeping only the values asked for. The GPS position and place names live in
// RenInfoGps.cpp, the ExifTool runs in RenInfoExifTool.cpp.
//
// The file is read once, when the item is loaded. Normalisation then copies the
// handful of values the engine uses directly (size, resolution, media date, track and
// disc numbers, frame rate, pages, GPS) into item fields and stores derived values
// back into the reader under fixed key names, so tags and columns find them like any
// other key; the reader keeps the first value per key, so a value the file supplied is
// never replaced. Reading never fails the item: whatever a reader throws ends that
// file's reading and keeps what it stored.
//
// Keeping only the values asked for (KeepOnlyAskedMetaValues): every key look-up goes
// through FindMetaValue, which numbers each key the first time any item is asked for
// it. When an item's reader has been read it becomes the one whole reader; the item
// that held it before drops its reader and keeps, in one block, the values of the keys
// numbered so far, looked up as the reader would look them up (its own values, then its
// blocks'). Asked for a key numbered after it dropped its reader, an item reads its file
// again, and the fields that its first reading set keep the values they have: a script
// may have changed them since. The GPS position, which needs a few kilobytes' worth of
// record on every photo that has one, is then parsed only when something asks for it
// (EnsureGpsParsed, in RenInfoGps.cpp).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_map>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/text/TextUtils.h"
#include "metadata/ExifToolUtil.h"
#include "metadata/MetaFileFactory.h"
#include "metadata/MetaKeys.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {
namespace {

// What containers hold when they were written without a date: ASF's 0 ticks, and the
// Unix epoch that writers put there instead (shown as 1970-01-01).
constexpr std::string_view kNoDateTexts[] = {"1601-01-01 00:00:00", "1970-01-01 00:00:00"};

// Splits "3/12", "3 of 12", "3\12" or "3 12" at every separator; where two separators
// start at one place the earlier of kAudioNumberSeparators wins. Empty text has no part.
std::vector<std::string_view> SplitAudioNumber(std::string_view text) {
  std::vector<std::string_view> parts;
  if (text.empty()) return parts;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t sepLen = 0;
    for (std::string_view sep : kAudioNumberSeparators) {
      if (text.compare(i, sep.size(), sep) == 0) {
        sepLen = sep.size();
        break;
      }
    }
    if (sepLen == 0) {
      ++i;
      continue;
    }
    parts.push_back(text.substr(start, i - start));
    i += sepLen;
    start = i;
  }
  parts.push_back(text.substr(start));
  return parts;
}

int32_t IntOrZero(std::string_view text) {
  int32_t n = 0;
  ParseMetaInt(text, n);
  return n;
}

// Number and count of a track or disc text: the first part, and the second when there
// are exactly two.
void ParseAudioNumber(std::string_view text, int32_t& number, int32_t& count) {
  auto parts = SplitAudioNumber(text);
  if (parts.empty()) return;
  number = IntOrZero(parts[0]);
  if (parts.size() == 2) count = IntOrZero(parts[1]);
}

// A user-facing song key and the keys the formats store it under, first present wins.
struct TSongKey {
  std::string_view Name;
  std::string_view Sources[3];  // empty ones unused
};
const TSongKey kSongKeys[] = {
    {"Artist", {"artist", "lead performer", "author"}},
    {"Title", {"title", "name"}},
    {"Album", {"album", "albumtitle", "product"}},
    {"Genre", {"genre"}},
    {"Comment", {"comment", "comments", "description"}},
};

// The year of a year or date text ("2019", "2019-05-04T10:00:00"): its first four
// characters when they are digits, else empty.
std::string_view YearOf(std::string_view text) {
  text = MetaValueText(text);
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  if (text.size() < 4) return {};
  for (size_t i = 0; i < 4; ++i) {
    if (text[i] < '0' || text[i] > '9') return {};
  }
  if (text.size() > 4 && text[4] >= '0' && text[4] <= '9') return {};
  return text.substr(0, 4);
}

// The first of `names` whose value is a number above 0: a 0 (a frame that leaves its
// height to a later marker, an EXIF dimension left empty) says nothing about the size.
int32_t FirstPositive(const TMetaData& m, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    const int32_t n = m.GetValueAsInteger(name);
    if (n > 0) return n;
  }
  return 0;
}

// A decimal number with "." or "," as separator (the EXIF reader writes rationals with
// the user's); false unless the whole text is one.
bool ReadDecimal(std::string_view text, double& out) {
  std::string s(text);
  if (size_t comma = s.find(','); comma != std::string::npos) s[comma] = '.';
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
  return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

// A number as metadata writes it: decimal, or a rational "numerator/denominator"
// (XMP). 0 when it is none.
double MetaNumber(std::string_view text) {
  double value = 0, den = 0;
  if (size_t slash = text.find('/'); slash != std::string_view::npos) {
    if (!ReadDecimal(text.substr(0, slash), value) || !ReadDecimal(text.substr(slash + 1), den) || den == 0) return 0;
    return value / den;
  }
  return ReadDecimal(text, value) ? value : 0;
}

// Dots per inch of one block's resolution: its XResolution in its ResolutionUnit
// (inches when it names none), or a PNG's or BMP's pixels per metre. 0 when the block
// has no resolution, or only an aspect ratio (unit "None": JFIF's unit 0, EXIF's and
// XMP's 1; a PNG's "Unknown").
double BlockDpi(const TMetaDataDictionary& values) {
  const std::string* x = values.Find("xresolution");
  if (!x) {
    constexpr double kInchesPerMetre = 0.0254;
    if (const std::string* bmp = values.Find("pixelspermeterx")) return MetaNumber(MetaValueText(*bmp)) * kInchesPerMetre;
    const std::string* perUnit = values.Find("pixelsperunitx");
    const std::string* unit = values.Find("pixelunits");
    if (!perUnit || !unit || MetaValueText(*unit) != "meters") return 0;
    return MetaNumber(MetaValueText(*perUnit)) * kInchesPerMetre;
  }
  const double density = MetaNumber(MetaValueText(*x));
  if (!(density > 0)) return 0;
  const std::string* unitText = values.Find("resolutionunit");
  const std::string unit = unitText ? utf8::LowerAscii(MetaValueText(*unitText)) : std::string();
  if (unit == "none" || unit == "1") return 0;
  if (unit == "cm" || unit == "3") return density * 2.54;
  if (unit == "mm" || unit == "4") return density * 25.4;
  if (unit == "um" || unit == "5") return density * 25400;
  return density;
}

// The resolution of the first block that gives one (the reader's own values, then its
// children in priority order); 0 when none does.
int32_t ImageDpi(const TMetaData& m) {
  double dpi = BlockDpi(m.Values);
  for (const auto& child : m.Children) {
    if (dpi > 0) break;
    dpi = BlockDpi(child->Values);
  }
  if (!(dpi >= 0.5) || dpi > 1e9) return 0;
  return static_cast<int32_t>(std::lround(dpi));
}

// EXIF's GPS date and time stamps ("2021:07:04", "13:45:10.5"; UTC as the camera
// wrote it) as one date-time; 0 when either is missing or out of range.
TDateTime GpsStampDateTime(const TMetaData& m) {
  const TDateTime day = m.GetValueAsDateTime("GPSDateStamp");
  const std::string* time = m.FindValue("GPSTimeStamp");
  if (day == 0 || !time) return 0;
  std::string_view rest = MetaValueText(*time);
  double parts[3];
  for (int i = 0; i < 3; ++i) {
    const size_t end = i < 2 ? rest.find(':') : rest.size();
    if (end == std::string_view::npos || !ReadDecimal(rest.substr(0, end), parts[i])) return 0;
    rest.remove_prefix(i < 2 ? end + 1 : end);
  }
  if (!(parts[0] >= 0 && parts[0] < 24 && parts[1] >= 0 && parts[1] < 60 && parts[2] >= 0 && parts[2] < 60)) return 0;
  return day + static_cast<int64_t>(parts[0]) * kMsPerHour + static_cast<int64_t>(parts[1]) * kMsPerMinute +
         static_cast<int64_t>(parts[2]) * kMsPerSecond;
}

// The text of `key` in one block when it reads as a date; empty otherwise.
std::string_view DateIn(const TMetaDataDictionary& block, std::string_view key) {
  const std::string* found = block.Find(key);
  if (found == nullptr) return {};
  const std::string_view text = MetaValueText(*found);
  return ParseMetaDateTime(text) != 0 ? text : std::string_view();
}

// Calls `visit` with the reader's own values, then each block's in the order lookups
// search them, until it returns true.
template <typename F>
void ForEachBlock(const TMetaData& m, F&& visit) {
  if (visit(m.Values)) return;
  for (const auto& child : m.Children) {
    if (visit(child->Values)) return;
  }
}

// "DateCreated" with IPTC's separate "TimeCreated" joined to it when the date alone
// is a day ("2021-07-04" and "18:30:00+02:00"): without the time a photo taken at
// 18:30 would be named 00:00. XMP's DateCreated already holds its time. The time of
// the date's own block comes first; a time that does not read as one leaves the day.
// Empty when no block holds a date under the key.
std::string DateCreated(const TMetaData& m) {
  std::string result;
  ForEachBlock(m, [&](const TMetaDataDictionary& block) {
    const std::string_view date = DateIn(block, "DateCreated");
    if (date.empty()) return false;
    result = date;
    if (date.size() != 10) return true;
    auto join = [&](const TMetaDataDictionary& timeBlock) {
      const std::string* time = timeBlock.Find("TimeCreated");
      if (time == nullptr) return false;
      std::string joined = result + ' ' + std::string(MetaValueText(*time));
      if (ParseMetaDateTime(joined) == 0) return false;
      result = std::move(joined);
      return true;
    };
    if (!join(block)) ForEachBlock(m, join);
    return true;
  });
  return result;
}

// The first of `names` whose value reads as a date in any block, searching each name
// through the blocks in lookup order: a block's value that is no date (an XMP time of
// another form, a camera's "    :  :  ") never hides another block's date.
std::string FirstDateOfAnyBlock(const TMetaData& m, std::initializer_list<std::string_view> names) {
  std::string_view found;
  for (std::string_view name : names) {
    ForEachBlock(m, [&](const TMetaDataDictionary& block) {
      found = DateIn(block, name);
      return !found.empty();
    });
    if (!found.empty()) return std::string(found);
  }
  return {};
}

// The first of `names` whose text reads as a date, as its text; empty when none does.
// A container's "no date" (kNoDateTexts) is no date either.
std::string FirstDateText(const TMetaData& m, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    const std::string* found = m.FindValue(name);
    if (found == nullptr) continue;
    const std::string_view text = MetaValueText(*found);
    if (ParseMetaDateTime(text) == 0 || std::ranges::find(kNoDateTexts, text) != std::end(kNoDateTexts)) continue;
    return std::string(text);
  }
  return {};
}

// ---- Keeping only the values asked for ----

// More keys than any method list asks for; past them a key is never kept, and an item
// that dropped its reader reads its file again for each look-up of one.
constexpr size_t kMaxAskedKeys = 512;

struct TMetaKeeping {
  bool On = false;
  std::vector<std::string> Keys;  // lower-cased, numbered in the order first asked
  std::unordered_map<std::string, uint16_t> Numbers;
  TRenInfo* Whole = nullptr;      // the item that keeps its whole reader
};

TMetaKeeping& Keeping() {
  static TMetaKeeping keeping;
  return keeping;
}

// The number of a lower-cased key; with `learn` a key not seen before gets the next one.
// -1 when it has none.
int AskedKeyNumber(const std::string& lower, bool learn) {
  TMetaKeeping& k = Keeping();
  if (auto it = k.Numbers.find(lower); it != k.Numbers.end()) return it->second;
  if (!learn || k.Keys.size() >= kMaxAskedKeys) return -1;
  k.Numbers.emplace(lower, static_cast<uint16_t>(k.Keys.size()));
  k.Keys.push_back(lower);
  return static_cast<int>(k.Keys.size() - 1);
}

// The block of kept values: its size (4 bytes), then per value its key's number (2),
// its length (4) and its bytes.
constexpr size_t kBlockHead = 4;
constexpr size_t kEntryHead = 6;

std::optional<std::string_view> KeptValue(const char* block, int number) {
  if (block == nullptr) return std::nullopt;
  uint32_t size = 0;
  std::memcpy(&size, block, sizeof size);
  for (size_t pos = kBlockHead; pos < size;) {
    uint16_t entry = 0;
    uint32_t length = 0;
    std::memcpy(&entry, block + pos, sizeof entry);
    std::memcpy(&length, block + pos + sizeof entry, sizeof length);
    pos += kEntryHead;
    if (entry == number) return std::string_view(block + pos, length);
    pos += length;
  }
  return std::nullopt;
}

// What normalising sets on the item: a second reading leaves it as it is now.
constexpr int32_t TRenInfo::*kNormalisedNumbers[] = {&TRenInfo::Width, &TRenInfo::Height, &TRenInfo::DPI,
                                                     &TRenInfo::Subsecond, &TRenInfo::Track, &TRenInfo::TrackCount,
                                                     &TRenInfo::Disc, &TRenInfo::DiscCount};

struct TNormalisedFields {
  explicit TNormalisedFields(const TRenInfo& item)
      : MediaDate(item.MediaDate), FrameRate(item.ExtraOrEmpty().VideoFrameRate), Year(item.ExtraOrEmpty().id3Year) {
    for (size_t i = 0; i < std::size(kNormalisedNumbers); ++i) Numbers[i] = item.*kNormalisedNumbers[i];
  }
  void Restore(TRenInfo& item) const {
    item.MediaDate = MediaDate;
    for (size_t i = 0; i < std::size(kNormalisedNumbers); ++i) item.*kNormalisedNumbers[i] = Numbers[i];
    if (item.HasExtra()) {
      item.Extra().VideoFrameRate = FrameRate;
      item.Extra().id3Year = Year;
    }
  }
  TDateTime MediaDate;
  int32_t Numbers[std::size(kNormalisedNumbers)] = {};
  std::string FrameRate;
  std::string Year;
};

}  // namespace

void KeepOnlyAskedMetaValues(bool on) {
  TMetaKeeping& k = Keeping();
  k.On = on;
  if (!on) k.Whole = nullptr;  // it keeps its reader: nothing drops it any more
}

void AddAskedMetaKey(std::string_view key) {
  if (!key.empty()) AskedKeyNumber(LowerMetaKey(key), true);
}

void ResetMetaKeeping() { Keeping() = TMetaKeeping{}; }

TRenInfo::~TRenInfo() {
  if (Keeping().Whole == this) Keeping().Whole = nullptr;
}

void TRenInfo::KeepAskedValuesOnly() {
  const TMetaKeeping& k = Keeping();
  std::string block(kBlockHead, '\0');
  if (MetaData) {
    for (size_t i = 0; i < k.Keys.size(); ++i) {
      const std::string* value = MetaData->FindValue(k.Keys[i]);
      if (value == nullptr) continue;
      const auto number = static_cast<uint16_t>(i);
      const auto length = static_cast<uint32_t>(value->size());
      block.append(reinterpret_cast<const char*>(&number), sizeof number);
      block.append(reinterpret_cast<const char*>(&length), sizeof length);
      block.append(*value);
    }
  }
  keptValues_.reset();
  if (block.size() > kBlockHead) {
    const auto size = static_cast<uint32_t>(block.size());
    std::memcpy(block.data(), &size, sizeof size);
    keptValues_ = std::make_unique_for_overwrite<char[]>(block.size());
    std::memcpy(keptValues_.get(), block.data(), block.size());
  }
  keptKeys_ = static_cast<uint16_t>(k.Keys.size());
  MetaData.reset();
}

void TRenInfo::HoldWholeReader() {
  TMetaKeeping& k = Keeping();
  if (!k.On || !MetaData || IsExifToolOnlyReader() || k.Whole == this) return;
  if (k.Whole != nullptr) k.Whole->KeepAskedValuesOnly();
  k.Whole = this;
}

void TRenInfo::ReadMetaAgain() {
  const TNormalisedFields fields(*this);
  keptValues_.reset();
  keptKeys_ = kWholeReader;
  MetaData = TMetaFileFactory::CreateMetaDataForFile(GetMetaSourceFile());
  LoadMetaInfo(metaSourceRegular_);
  fields.Restore(*this);
}

void TRenInfo::CreateMetaReader(bool unlessRead) {
  const TMetaFileFactoryEntry* entry = TMetaFileFactory::Find(ExtOf(GetMetaSourceFile()));
  MetaData.reset();
  if (entry != nullptr && (!unlessRead || entry->ExifToolOnly)) {
    MetaData = entry->MetaClass();
    MetaData->SetFileTypes(entry->FileTypes);
  }
  const TMetaFileTypes types = entry != nullptr ? entry->FileTypes : TMetaFileTypes{};
  IsImage = types.Contains(TMetaFileType::mftImage);
  IsAudio = types.Contains(TMetaFileType::mftAudio);
  IsVideo = types.Contains(TMetaFileType::mftVideo);
  IsDocument = types.Contains(TMetaFileType::mftDocument);
}

bool TRenInfo::KindAnalyzed() const {
  return !((IsImage && Config.ImageDontAnalyze) || (IsAudio && Config.MusicDontAnalyze) ||
           (IsVideo && Config.VideoDontAnalyze) || (IsDocument && Config.DocumentDontAnalyze));
}

bool TRenInfo::MetaLeftUnread() const {
  return IsExifToolOnlyReader() && MetaData->Values.Empty() && MetaData->Children.Count() == 0;
}

bool TRenInfo::MetaReadable() const {
  if (!isFile) return false;
  if (IsExifToolOnlyReader()) return !MetaLeftUnread();
  // A reader of its own may not be made yet (its reading waits for its first use).
  return MetaData != nullptr || TMetaFileFactory::Find(ExtOf(GetMetaSourceFile())) != nullptr;
}

std::string TRenInfo::TakeUnreadMetaReason() {
  if (!metaAsked_) return {};
  metaAsked_ = false;
  // Read, not read yet, or not to be read: exiftool is not the reason.
  if (ExifToolLoaded || !fileInfoRead_ || !IsExifToolOnlyReader() || !KindAnalyzed()) return {};
  return ExifToolUnavailableReason();
}

void TRenInfo::LoadMetaInfo(bool sourceIsRegular, TFileInfoBatch* batch) {
  // Nothing a reader does may escape: a broken file just leaves fewer values.
  try {
    const bool analyze = MetaData != nullptr && KindAnalyzed();
    if (analyze) {
      try {
        if (IsExifToolOnlyReader()) {
          if (batch != nullptr) {
            batch->waiting_.push_back(this);  // read and normalised by the batch's Finish
            return;
          }
          LoadMetaWithExifTool();
        } else if (sourceIsRegular) {
          MetaData->LoadFromRegularFile(GetMetaSourceFile());
        } else {
          MetaData->LoadFromFile(GetMetaSourceFile());
        }
      } catch (...) {
      }
    }
    NormalizeMeta();
    HoldWholeReader();
  } catch (...) {
  }
}

void TRenInfo::ForgetFileContent() {
  if (caches_) {
    caches_->Md5.clear();
    caches_->Sha1.clear();
  }
  if (extra_) {
    // The place names stay with GpsLocationFetched: the user may have edited them, and
    // a read never asks the service again.
    TExtra& e = *extra_;
    e.VideoFrameRate.clear();
    e.id3Year.clear();
    e.GpsLatitudeDirection.clear();
    e.GpsLongitudeDirection.clear();
    e.GpsLatitudeDegrees = e.GpsLatitudeMinutes = e.GpsLatitudeSeconds = 0;
    e.GpsLongitudeDegrees = e.GpsLongitudeMinutes = e.GpsLongitudeSeconds = 0;
    e.GpsAltitude = 0;
    e.ExifToolValues.Clear();
    e.FileContentCache.clear();
    e.FileContentKey.clear();
    e.FileLineCache.clear();
    e.FileLineKey.clear();
  }
  MediaDate = 0;
  Width = Height = DPI = Subsecond = 0;
  Track = TrackCount = Disc = DiscCount = 0;
  GpsExists = GpsParsed = false;
  gpsPutOff_ = false;
  ExifToolLoaded = false;
  keptValues_.reset();
  keptKeys_ = kWholeReader;
  // An item whose reading was put off has no reader yet; its first use makes one.
  if (!metaOnFirstUse_) CreateMetaReader();
}

void TRenInfo::NormalizeMeta() {
  if (IsImage) NormalizeImageMeta();
  if (IsAudio) NormalizeAudioMeta();
  if (IsVideo) NormalizeVideoMeta();
  if (IsDocument) NormalizeDocumentMeta();
}

std::optional<std::string_view> TRenInfo::FindMetaValue(std::string_view key) const {
  // Reading what was put off, or what was not kept, fills the item's own cache: no value
  // it had changes.
  auto* self = const_cast<TRenInfo*>(this);
  self->EnsureMetaLoaded();
  const TMetaKeeping& k = Keeping();
  if (k.On || KeepsAskedMetaValuesOnly()) {
    const int number = AskedKeyNumber(LowerMetaKey(key), k.On);
    if (KeepsAskedMetaValuesOnly()) {
      if (number >= 0 && number < keptKeys_) return KeptValue(keptValues_.get(), number);
      self->ReadMetaAgain();
    }
  }
  if (!MetaData) return std::nullopt;
  const std::string* value = MetaData->FindValue(key);
  if (value == nullptr) return std::nullopt;
  return std::string_view(*value);
}

std::string TRenInfo::GetMetaValue(std::string_view key) const {
  const std::optional<std::string_view> value = FindMetaValue(key);
  return value ? std::string(MetaValueText(*value)) : std::string();
}

int32_t TRenInfo::GetMetaValueAsInteger(std::string_view key) const {
  int32_t n = 0;
  if (const std::optional<std::string_view> value = FindMetaValue(key)) ParseMetaInt(MetaValueText(*value), n);
  return n;
}

TDateTime TRenInfo::GetMetaValueAsDateTime(std::string_view key) const {
  const std::optional<std::string_view> value = FindMetaValue(key);
  return value ? ParseMetaDateTime(MetaValueText(*value)) : 0;
}

void TRenInfo::NormalizeImageMeta() {
  if (!MetaData) return;
  TMetaData& m = *MetaData;
  // The frame's own size (JPEG start of frame, PNG header, TIFF IFD0: "ImageWidth" /
  // "ImageHeight" or TIFF's "ImageLength") before EXIF's PixelXDimension, which keeps
  // the camera's size in resized copies.
  Width = FirstPositive(m, {"width", "imagewidth", "pixelxdimension"});
  m.AddIntValue("Width", Width);
  Height = FirstPositive(m, {"height", "imageheight", "imagelength", "pixelydimension"});
  m.AddIntValue("Height", Height);
  // IPTC's names (by-line, caption-abstract, object name) last: photos that carry
  // only IPTC still have an author, subject and title.
  m.AddValue("Author", m.GetFirstValue({"artist", "author", "creator", "by-line"}));
  m.AddValue("Copyright", m.GetFirstValue({"copyright", "copyrightnotice", "rights"}));
  m.AddValue("Subject", m.GetFirstValue({"subject", "imagedescription", "caption-abstract"}));
  m.AddValue("Title", m.GetFirstValue({"title", "imagedescription", "description", "objectname"}));
  DPI = ImageDpi(m);
  if (DPI == 0) DPI = 72;
  // The camera's DateTimeOriginal before CreateDate, which editors set to the time they
  // saved the file.
  // Only a text that reads as a date is taken: one that does not would leave the photo
  // without a date where a later key holds one.
  m.AddValue("DateTaken", FirstDateOfAnyBlock(m, {"datetimeoriginal", "createdate"}));
  m.AddValue("DateTaken", DateCreated(m));
  m.AddValue("DateTaken", FirstDateOfAnyBlock(m, {"creationdate", "datetime"}));
  m.AddValue("DateTakenSubSecond", m.GetFirstValue({"subsectimeoriginal", "subseccreatedate"}));

  switch (static_cast<int>(Config.ImageDateField)) {
    case 0:
      MediaDate = m.GetValueAsDateTime("DateTaken");
      Subsecond = m.GetValueAsInteger("DateTakenSubSecond");
      break;
    case 1:
      // The EXIF reader stores the digitized date as "DateTimeDigitized".
      MediaDate = m.GetValueAsDateTime("TimeDigitized");
      if (MediaDate == 0) MediaDate = m.GetValueAsDateTime("DateTimeDigitized");
      Subsecond = m.GetValueAsInteger("SubSecTimeDigitized");
      break;
    case 2:
      MediaDate = m.GetValueAsDateTime("DateTimeOriginal");
      Subsecond = m.GetValueAsInteger("SubSecTimeOriginal");
      break;
    // Fields 3, 4 and 6 are named as XMP (and ExifTool) name them; a photo with EXIF
    // alone has them under EXIF's names.
    case 3:
      MediaDate = m.GetValueAsDateTime("GPSDateTime");
      if (MediaDate == 0) MediaDate = GpsStampDateTime(m);
      Subsecond = 0;
      break;
    case 4:
      MediaDate = m.GetValueAsDateTime("ModifyDate");
      if (MediaDate == 0) MediaDate = m.GetValueAsDateTime("DateTime");
      Subsecond = 0;
      break;
    case 5:
      MediaDate = ParseMetaDateTime(DateCreated(m));
      Subsecond = 0;
      break;
    case 6:
      MediaDate = m.GetValueAsDateTime("CreateDate");
      if (MediaDate == 0) MediaDate = m.GetValueAsDateTime("DateTimeDigitized");
      Subsecond = FirstPositive(m, {"SubSecCreateDate", "SubSecTimeDigitized"});
      break;
    default:
      break;  // unknown field: MediaDate and Subsecond stay as they are
  }
  PutOffOrParseGps();
}

void TRenInfo::NormalizeVideoMeta() {
  if (!MetaData) return;
  TMetaData& m = *MetaData;
  Width = m.GetFirstValueAsInteger({"imagewidth", "sourceimagewidth", "width"});
  m.AddIntValue("Width", Width);
  Height = m.GetFirstValueAsInteger({"imageheight", "sourceimageheight", "height"});
  m.AddIntValue("Height", Height);
  std::string frameRate = m.GetFirstValue({"videoframerate", "framerate"});
  m.AddValue("FrameRate", frameRate);
  if (HasExtra() || !frameRate.empty()) Extra().VideoFrameRate = std::move(frameRate);
  // The local capture time phones keep beside the header's UTC time ("CreationDate",
  // com.apple.quicktime.creationdate) first; ASF files keep their date under the same
  // name.
  m.AddValue("DateTaken", FirstDateText(m, {"creationdate", "mediacreatedate", "createdate", "datetimeoriginal",
                                            "creationtime", "modifytime"}));
  MediaDate = m.GetValueAsDateTime("DateTaken");
  PutOffOrParseGps();
}

void TRenInfo::NormalizeAudioMeta() {
  if (!MetaData) return;
  TMetaData& m = *MetaData;
  // The song's texts under the names users pick, whatever the format calls them: ID3's
  // "Lead performer", an AIFF "NAME" or "AUTH" chunk, ASF's "Author" and "AlbumTitle",
  // the "Product" (IPRD) in which WAV writers keep the album.
  for (const TSongKey& key : kSongKeys) {
    for (std::string_view source : key.Sources) {
      if (source.empty()) break;
      if (const std::string* value = m.FindValue(source); value && !MetaValueText(*value).empty()) {
        m.AddValue(key.Name, MetaValueText(*value));
        break;
      }
    }
  }
  // A tag without a recording year still dates the song by its release: ID3 version
  // 2.4's release time, then the original release (2.4's time, 2.3's and 2.2's year).
  std::string year(YearOf(m.GetFirstValue({"year", "recording time", "date", "datecreated", "release time",
                                           "original release time", "originalreleaseyear"})));
  m.AddValue("Year", year);
  if (HasExtra() || !year.empty()) Extra().id3Year = std::move(year);
  // ID3 writers end their texts with a zero ("3/12\0"): the numbers stop there.
  ParseAudioNumber(MetaValueText(m.GetFirstValue({"track", "tracknumber", "track number"})), Track, TrackCount);
  ParseAudioNumber(
      MetaValueText(m.GetFirstValue({"disc", "disknumber", "discnumber", "disk", "part of a set", "partofset"})), Disc,
      DiscCount);
  // Vorbis comments keep the counts apart.
  if (TrackCount == 0) TrackCount = m.GetFirstValueAsInteger({"tracktotal", "totaltracks"});
  if (DiscCount == 0) DiscCount = m.GetFirstValueAsInteger({"disctotal", "totaldiscs"});
  // "Track" and "Disc" hold the number alone in every format (an MP4 file stores
  // "3 of 12"), so <Track> names files alike; the count is <TrackCount>.
  if (Track > 0) m.Values.ReplaceValue("Track", std::to_string(Track));
  m.AddIntValue("TrackCount", TrackCount);
  if (Disc > 0) m.Values.ReplaceValue("Disc", std::to_string(Disc));
  m.AddIntValue("DiscCount", DiscCount);
}

void TRenInfo::NormalizeDocumentMeta() {
  if (!MetaData) return;
  MetaData->AddIntValue("Pages", MetaData->GetFirstValueAsInteger({"pages", "pagecount", "slides"}));
  // exiftool names the author of the formats only it reads (PPT, DOC, XLS, RTF)
  // "Author", where the readers of their newer forms find a "Creator": <Creator> names
  // both alike. A Creator the file gives (PDF's, the program that made it) stays.
  if (IsExifToolOnlyReader()) MetaData->AddValue("Creator", MetaData->GetValue("author"));
}

void TRenInfo::PutOffOrParseGps() {
  if (Keeping().On && !IsExifToolOnlyReader() && !GpsParsed) {
    gpsPutOff_ = true;
  } else {
    NormalizeGpsMeta();
  }
}

}  // namespace vant
