// The metadata facets of TRenInfo: its reader, the normalised media values, GPS, and
// the lazy look-ups of ExifTool values and place names.
//
// The file is read once, when the item is loaded. Normalisation then copies the
// handful of values the engine uses directly (size, resolution, media date, track and
// disc numbers, frame rate, pages, GPS) into item fields and stores derived values
// back into the reader under fixed key names, so tags and columns find them like any
// other key; the reader keeps the first value per key, so a value the file supplied is
// never replaced. Reading never fails the item: whatever a reader throws ends that
// file's reading and keeps what it stored.
#include <fmt/format.h>

#include <cmath>

#include "core/items/BatchList.h"
#include "core/items/Config.h"
#include "core/items/RenInfo.h"
#include "core/items/TextUtils.h"
#include "metadata/MetaFileFactory.h"

namespace vant {
namespace {

TExifToolRunner& ExifToolRunner() {
  static TExifToolRunner runner;
  return runner;
}

void RunExifTool(const std::vector<TRenInfo*>& items) {
  if (!items.empty() && ExifToolRunner()) ExifToolRunner()(items);
}

bool IsExifToolOnly(const TMetaData* reader) { return dynamic_cast<const TExifToolMeta*>(reader) != nullptr; }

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

// Rounds half to even, as the position test has always done: 0.5 seconds is no position.
bool RoundsToZero(double v) { return std::nearbyint(v) == 0.0; }

}  // namespace

void SetExifToolRunner(TExifToolRunner runner) { ExifToolRunner() = std::move(runner); }

void TRenInfo::CreateMetaReader() {
  MetaData = TMetaFileFactory::CreateMetaDataForFile(GetMetaSourceFile());
  const TMetaFileTypes types = MetaData ? MetaData->FileTypes : TMetaFileTypes{};
  IsImage = types.Contains(TMetaFileType::mftImage);
  IsAudio = types.Contains(TMetaFileType::mftAudio);
  IsVideo = types.Contains(TMetaFileType::mftVideo);
  IsDocument = types.Contains(TMetaFileType::mftDocument);
}

void TRenInfo::LoadMetaInfo(bool sourceIsRegular) {
  // Nothing a reader does may escape: a broken file just leaves fewer values.
  try {
    bool analyze = MetaData != nullptr;
    if ((IsImage && Config.ImageDontAnalyze) || (IsAudio && Config.MusicDontAnalyze) ||
        (IsVideo && Config.VideoDontAnalyze) || (IsDocument && Config.DocumentDontAnalyze)) {
      analyze = false;
    }
    if (analyze) {
      try {
        if (IsExifToolOnly(MetaData.get())) {
          LoadMetaWithExifTool();
        } else if (sourceIsRegular) {
          MetaData->LoadFromRegularFile(GetMetaSourceFile());
        } else {
          MetaData->LoadFromFile(GetMetaSourceFile());
        }
      } catch (...) {
      }
    }
    if (IsImage) NormalizeImageMeta();
    if (IsAudio) NormalizeAudioMeta();
    if (IsVideo) NormalizeVideoMeta();
    if (IsDocument) NormalizeDocumentMeta();
  } catch (...) {
  }
}

std::string TRenInfo::GetMetaValue(std::string_view key) const {
  return MetaData ? MetaData->GetValue(key) : std::string();
}

int32_t TRenInfo::GetMetaValueAsInteger(std::string_view key) const {
  return MetaData ? MetaData->GetValueAsInteger(key) : 0;
}

std::string TRenInfo::ExifToolValue(std::string_view tagName) { return GetExifToolValues().GetValue(tagName); }

const TMetaDataDictionary& TRenInfo::GetExifToolValues() {
  if (!ExifToolLoaded && OnLoadExifTool) OnLoadExifTool(*this);
  return ExifToolValues;
}

void TRenInfo::LoadExifToolValues() {
  std::vector<TRenInfo*> items;
  if (ExifToolItems && !ExifToolItems->Empty()) {
    items.reserve(ExifToolItems->Count());
    for (size_t i = 0; i < ExifToolItems->Count(); ++i) items.push_back(ExifToolItems->GetItem(i));
  } else {
    items.push_back(this);
  }
  RunExifTool(items);
}

void TRenInfo::ReloadExifToolValues() {
  ExifToolLoaded = false;
  ExifToolValues.Clear();
  LoadExifToolValues();
}

void TRenInfo::LoadMetaWithExifTool() {
  std::vector<TRenInfo*> work;
  if (ExifToolItems && !ExifToolItems->Empty()) {
    for (size_t i = 0; i < ExifToolItems->Count(); ++i) {
      TRenInfo* item = ExifToolItems->GetItem(i);
      if (!item->ExifToolLoaded && IsExifToolOnly(item->MetaData.get())) work.push_back(item);
    }
  } else {
    work.push_back(this);
  }
  RunExifTool(work);
}

void TRenInfo::NormalizeImageMeta() {
  if (!MetaData) return;
  TMetaData& m = *MetaData;
  Width = m.GetFirstValueAsInteger({"width", "pixelxdimension", "imagewidth"});
  m.AddIntValue("Width", Width);
  Height = m.GetFirstValueAsInteger({"height", "pixelydimension", "imageheight"});
  m.AddIntValue("Height", Height);
  m.AddValue("Author", m.GetFirstValue({"artist", "author", "creator"}));
  m.AddValue("Copyright", m.GetFirstValue({"copyright", "copyrightnotice", "rights"}));
  m.AddValue("Subject", m.GetFirstValue({"subject", "imagedescription"}));
  m.AddValue("Title", m.GetFirstValue({"title", "imagedescription", "description"}));
  DPI = m.GetValueAsInteger("xresolution");
  if (DPI == 0) DPI = 72;
  m.AddValue("DateTaken", m.GetFirstValue({"createdate", "datetimeoriginal", "datecreated", "creationdate", "datetime"}));
  m.AddValue("DateTakenSubSecond", m.GetFirstValue({"subseccreatedate", "subsectimeoriginal"}));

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
    case 3:
      MediaDate = m.GetValueAsDateTime("GPSDateTime");
      Subsecond = 0;
      break;
    case 4:
      MediaDate = m.GetValueAsDateTime("ModifyDate");
      Subsecond = 0;
      break;
    case 5:
      MediaDate = m.GetValueAsDateTime("DateCreated");
      Subsecond = 0;
      break;
    case 6:
      MediaDate = m.GetValueAsDateTime("CreateDate");
      Subsecond = m.GetValueAsInteger("SubSecCreateDate");
      break;
    default:
      break;  // unknown field: MediaDate and Subsecond stay as they are
  }
  NormalizeGpsMeta();
}

void TRenInfo::NormalizeVideoMeta() {
  if (!MetaData) return;
  TMetaData& m = *MetaData;
  Width = m.GetFirstValueAsInteger({"imagewidth", "sourceimagewidth", "width"});
  m.AddIntValue("Width", Width);
  Height = m.GetFirstValueAsInteger({"imageheight", "sourceimageheight", "height"});
  m.AddIntValue("Height", Height);
  VideoFrameRate = m.GetFirstValue({"videoframerate", "framerate"});
  m.AddValue("FrameRate", VideoFrameRate);
  m.AddValue("DateTaken",
             m.GetFirstValue({"mediacreatedate", "createdate", "datetimeoriginal", "creationtime", "modifytime"}));
  MediaDate = m.GetValueAsDateTime("DateTaken");
  NormalizeGpsMeta();
}

void TRenInfo::NormalizeAudioMeta() {
  if (!MetaData) return;
  TMetaData& m = *MetaData;
  id3Year = m.GetValue("Year");
  ParseAudioNumber(m.GetFirstValue({"track", "tracknumber", "track number"}), Track, TrackCount);
  ParseAudioNumber(m.GetFirstValue({"disc", "disknumber"}), Disc, DiscCount);
  m.AddIntValue("Track", Track);
  m.AddIntValue("TrackCount", TrackCount);
  m.AddIntValue("Disc", Disc);
  m.AddIntValue("DiscCount", DiscCount);
}

void TRenInfo::NormalizeDocumentMeta() {
  if (!MetaData) return;
  MetaData->AddIntValue("Pages", MetaData->GetFirstValueAsInteger({"pages", "pagecount", "slides"}));
}

void TRenInfo::NormalizeGpsMeta() {
  if (!MetaData || GpsParsed) return;
  GpsParsed = true;
  const std::string lat = MetaData->GetValue("GPSLatitude");
  const std::string lon = MetaData->GetValue("GPSLongitude");
  GpsExists = !lat.empty() && !lon.empty();
  if (!GpsExists) return;
  TGpsCoordinate la = ParseGpsCoordinate(lat);
  TGpsCoordinate lo = ParseGpsCoordinate(lon);
  GpsLatitudeDegrees = la.Degrees;
  GpsLatitudeMinutes = la.Minutes;
  GpsLatitudeSeconds = la.Seconds;
  GpsLatitudeDirection = la.Direction;
  GpsLongitudeDegrees = lo.Degrees;
  GpsLongitudeMinutes = lo.Minutes;
  GpsLongitudeSeconds = lo.Seconds;
  GpsLongitudeDirection = lo.Direction;
  if (RoundsToZero(la.Degrees) && RoundsToZero(la.Minutes) && RoundsToZero(la.Seconds) && RoundsToZero(lo.Degrees) &&
      RoundsToZero(lo.Minutes) && RoundsToZero(lo.Seconds)) {
    GpsExists = false;
  }
  GpsAltitude = ParseGpsAltitude(MetaData->GetValue("GPSAltitude"));
}

void TRenInfo::EnsureGpsLocation() {
  if (GpsExists && !GpsLocationFetched && OnFetchGps) OnFetchGps(*this);
}

const std::string& TRenInfo::GetGpsCity() {
  EnsureGpsLocation();
  return GpsCity;
}

const std::string& TRenInfo::GetGpsState() {
  EnsureGpsLocation();
  return GpsState;
}

const std::string& TRenInfo::GetGpsStateShort() {
  EnsureGpsLocation();
  return GpsStateShort;
}

const std::string& TRenInfo::GetGpsCountry() {
  EnsureGpsLocation();
  return GpsCountry;
}

const std::string& TRenInfo::GetGpsCountryShort() {
  EnsureGpsLocation();
  return GpsCountryShort;
}

std::string TRenInfo::GetLatitudeStr() const {
  return fmt::format("{:.4f}", DmsToDecimal(GpsLatitudeDegrees, GpsLatitudeMinutes, GpsLatitudeSeconds,
                                             GpsLatitudeDirection));
}

std::string TRenInfo::GetLongitudeStr() const {
  return fmt::format("{:.4f}", DmsToDecimal(GpsLongitudeDegrees, GpsLongitudeMinutes, GpsLongitudeSeconds,
                                             GpsLongitudeDirection));
}

}  // namespace vant
