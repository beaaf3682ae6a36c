#include "metadata/QtffMeta.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "metadata/Exif.h"
#include "metadata/MediaValues.h"
#include "metadata/QtffAtoms.h"
#include "metadata/Xmp.h"

namespace vant {

namespace {

// Longest text read for one value: the dictionary keeps no more.

// Atom types to key names. The first byte of the "\xA9" types is the copyright sign of
// Mac Roman.
struct TAtomName {
  char Type[5];
  const char* Name;
};
constexpr TAtomName kQtffAtomNames[] = {
    {"\xA9" "inf", "Information"},   {"\xA9" "cpy", "Copyright"},        {"\xA9" "ART", "Artist"},
    {"\xA9" "fmt", "Format"},        {"\xA9" "alb", "Album"},            {"\xA9" "gen", "Genre"},
    {"\xA9" "mak", "Make"},          {"\xA9" "mod", "Model"},            {"\xA9" "too", "Encoder"},
    {"\xA9" "nam", "Title"},         {"\xA9" "arg", "Arranger"},         {"\xA9" "ark", "ArrangerKeywords"},
    {"\xA9" "cmt", "Comment"},       {"\xA9" "swk", "SongWriterKeywords"}, {"\xA9" "swr", "SoftwareVersion"},
    {"\xA9" "cok", "ComposerKeywords"}, {"\xA9" "com", "Composer"},      {"\xA9" "wrt", "Composer"},
    {"\xA9" "dir", "Director"},      {"\xA9" "prf", "Performers"},       {"\xA9" "prk", "PerformerKeywords"},
    {"\xA9" "snk", "SubtitleKeywords"}, {"\xA9" "snm", "Subtitle"},      {"\xA9" "src", "SourceCredits"},
    {"\xA9" "swf", "SongWriter"},    {"\xA9" "trk", "Track"},            {"aART", "AlbumArtist"},
    {"\xA9" "xyz", "GPSCoordinates"},  // ISO 6709 position (ffmpeg, Android phones)
    {"trkn", "Track"},               {"disk", "Disk"},
    // The release date ("2019" or "2019-05-04T..."): the year a song is filed under.
    {"\xA9" "day", "Date"},
};

const char* AtomName(std::string_view type) {
  if (type.size() != 4) return nullptr;
  for (const TAtomName& entry : kQtffAtomNames) {
    if (std::memcmp(entry.Type, type.data(), 4) == 0) return entry.Name;
  }
  return nullptr;
}

// A decimal number of digits with one optional "." ("." as separator whatever the
// locale); false for anything else.
bool ParseDecimal(std::string_view text, double& out) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  for (char c : text) {
    if ((c < '0' || c > '9') && c != '.') return false;
  }
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

bool ParseWhole(std::string_view text, int64_t& out) {
  if (text.empty() || text.size() > 9) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

std::string CoordinateText(int64_t degrees, int64_t minutes, int64_t hundredths, const char* ref) {
  return fmt::format("{} deg {}' {}{}{:02}\" {}", degrees, minutes, hundredths / 100, ExifDecimalSeparator(),
                     hundredths % 100, ref);
}

}  // namespace

// ---- location texts ----

std::string FormatGpsCoordinate(bool isLatitude, std::string_view number, std::string_view sign) {
  const char* ref = isLatitude ? (sign == "-" ? "S" : "N") : (sign == "-" ? "W" : "E");
  const size_t dot = number.find('.');
  if (dot == std::string_view::npos) return {};
  const size_t p = dot + 1;                 // 1-based position of the "."
  const size_t degreesOnly = isLatitude ? 3 : 4;
  if (p == degreesOnly) {
    // Decimal degrees. The minutes and seconds are taken from the fraction counted in
    // hundredths of a second, so binary fractions never show as 45' 60.00".
    double d = 0;
    if (!ParseDecimal(number, d)) return {};
    const int64_t whole = static_cast<int64_t>(d);
    const int64_t hundredths = std::llround((d - static_cast<double>(whole)) * 360000.0);
    return CoordinateText(whole, hundredths / 6000, hundredths % 6000, ref);
  }
  if (p == degreesOnly + 2) {
    // Degrees and decimal minutes: DDMM.mmm.
    int64_t d = 0;
    double m = 0;
    if (!ParseWhole(number.substr(0, p - 3), d) || !ParseDecimal(number.substr(p - 3), m)) return {};
    const int64_t wholeMinutes = static_cast<int64_t>(m);
    int64_t hundredths = std::llround((m - static_cast<double>(wholeMinutes)) * 6000.0);
    return CoordinateText(d, wholeMinutes + hundredths / 6000, hundredths % 6000, ref);
  }
  if (p == degreesOnly + 4) {
    // Degrees, minutes and decimal seconds: DDMMSS.sss.
    int64_t d = 0, m = 0;
    double s = 0;
    if (!ParseWhole(number.substr(0, p - 5), d) || !ParseWhole(number.substr(p - 5, 2), m) ||
        !ParseDecimal(number.substr(p - 3), s)) {
      return {};
    }
    return CoordinateText(d, m, std::llround(s * 100.0), ref);
  }
  return {};
}

bool ParseISO6709(std::string_view text, TIso6709& out) {
  size_t i = 0;
  auto sign = [&](std::string_view& s) {
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      s = text.substr(i++, 1);
      return true;
    }
    return false;
  };
  auto number = [&](std::string_view& n) {
    const size_t begin = i;
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i;
    n = text.substr(begin, i - begin);
    return i > begin;
  };
  std::string_view latSign, lat, lonSign, lon, altSign, alt;
  if (!sign(latSign) || !number(lat) || !sign(lonSign) || !number(lon)) return false;
  if (sign(altSign)) number(alt);
  out = TIso6709{};
  out.Latitude = FormatGpsCoordinate(true, lat, latSign);
  out.Longitude = FormatGpsCoordinate(false, lon, lonSign);
  while (!alt.empty() && alt.front() == '0') alt.remove_prefix(1);
  if (!alt.empty()) out.Altitude = (altSign == "-" ? "-" : "") + std::string(alt);
  return true;
}

std::string CleanQtffKeyName(std::string_view key) {
  constexpr std::string_view kApple = "com.apple.quicktime.";
  if (key.starts_with(kApple)) key.remove_prefix(kApple.size());
  std::string out;
  out.reserve(key.size());
  bool upper = true;
  for (char c : key) {
    if (c == '.') {
      upper = true;
      continue;
    }
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    upper = false;
    out.push_back(c);
  }
  return out;
}

// ---- the reader ----

void TQtffMeta::AddValue(std::string_view name, std::string_view value) {
  if (name == "LocationISO6709" || name == "GPSCoordinates") {
    TIso6709 location;
    if (ParseISO6709(value, location)) {
      AddValue("GPSLatitude", location.Latitude);
      AddValue("GPSLongitude", location.Longitude);
      AddValue("GPSAltitude", location.Altitude);
    }
  }
  TMetaData::AddValue(name, value);
}

void TQtffMeta::ReadFromStream(TStream& stream) {
  TMetaData::ReadFromStream(stream);
  file_ = stream;
  copied_ = 0;
  width_ = height_ = primaryWidth_ = primaryHeight_ = 0;
  try {
    if (ReadFileType(stream)) {
      while (stream.Remaining() >= 8 && ReadAtom(stream)) {
      }
    }
  } catch (...) {
    StoreDimensions();
    file_.reset();
    throw;
  }
  StoreDimensions();
  file_.reset();
}

bool TQtffMeta::ReadFileType(TStream& s) {
  TAtomHeader atom;
  if (s.Remaining() < 8) return false;
  atom.Start = s.Position();
  atom.Size = s.ReadU32BE();
  s.ReadExact(atom.Type, 4);
  if (atom.Kind() == "moov") return true;  // its children follow
  if (atom.Kind() != "ftyp") return false;
  char brand[4];
  s.ReadExact(brand, 4);
  const std::string_view major = TrimControl(std::string_view(brand, 4));
  if (!major.empty()) Values.AddValue("HeaderFileType", major);
  if (atom.Size < 12) return false;
  s.Seek(atom.End());
  return true;
}

bool TQtffMeta::ReadAtom(TStream& s) {
  TAtomHeader atom;
  atom.Start = s.Position();
  atom.Size = s.ReadU32BE();
  s.ReadExact(atom.Type, 4);
  uint64_t header = 8;
  if (atom.Size == 1) {
    if (s.Remaining() < 8) return false;
    atom.Size = s.ReadU64BE();
    header = 16;
  } else if (atom.Size == 0) {
    atom.Size = s.Size() - atom.Start;  // the last atom: it runs to the end of the input
  }
  if (atom.Size < header) return false;
  const std::string_view kind = atom.Kind();
  if (kind == "moov") return true;  // entered: its children are read by this same walk
  TStream content = Content(s, atom, header);
  if (kind == "mvhd") {
    ReadMovieHeader(content);
  } else if (kind == "udta") {
    ReadUserData(content);
  } else if (kind == "trak") {
    ReadTrack(content);
  } else if (kind == "meta") {
    ReadMeta(content);
  } else if (kind == "XMP_") {
    ReadXmp(content);
  } else if (kind == "uuid") {
    ReadCanonMetadata(content);
  }
  s.Seek(atom.End());
  return true;
}

void TQtffMeta::ReadCanonMetadata(TStream& w) {
  // The box of Canon's CR3 files that holds the picture's metadata as TIFF blocks:
  // "CMT1" IFD0, "CMT2" the EXIF directory, "CMT4" the GPS directory.
  constexpr unsigned char kCanonUuid[16] = {0x85, 0xC0, 0xB6, 0x87, 0x82, 0x0F, 0x11, 0xE0,
                                            0x81, 0x11, 0xF4, 0xCE, 0x46, 0x2B, 0x6A, 0x48};
  unsigned char uuid[16];
  if (w.Read(uuid, sizeof uuid) != sizeof uuid || std::memcmp(uuid, kCanonUuid, sizeof uuid) != 0) return;
  TAtomHeader box;
  while (ReadHeader32(w, box)) {
    const std::string_view kind = box.Kind();
    if (kind == "CMT1" || kind == "CMT2" || kind == "CMT4") {
      TStream block = Content(w, box);
      TExif& exif = Children.GetOrAddChild<TExif>(kPriorityExif);
      exif.GpsBlock = kind == "CMT4";
      try {
        exif.ReadFromStream(block);
      } catch (...) {
        exif.GpsBlock = false;
        throw;
      }
      exif.GpsBlock = false;
    }
    w.Seek(box.End());
  }
}

void TQtffMeta::ReadMovieHeader(TStream& w) {
  const uint8_t version = w.ReadU8();
  w.Skip(3);
  uint64_t created, modified, duration;
  uint32_t scale;
  if (version == 1) {
    created = w.ReadU64BE();
    modified = w.ReadU64BE();
    scale = w.ReadU32BE();
    duration = w.ReadU64BE();
  } else {
    created = w.ReadU32BE();
    modified = w.ReadU32BE();
    scale = w.ReadU32BE();
    duration = w.ReadU32BE();
  }
  if (scale > 0 && duration > 0) AddValue("Duration", std::to_string(DivRoundHalfEven(duration, scale)));
  if (created != 0) AddValue("CreationTime", EpochSecondsText(1904, created));
  if (modified != 0) AddValue("ModifyTime", EpochSecondsText(1904, modified));
}

void TQtffMeta::ReadTrack(TStream& w) {
  TTrackTiming timing;
  TAtomHeader atom;
  while (ReadHeader32(w, atom)) {
    TStream content = Content(w, atom);
    if (atom.Kind() == "tkhd") {
      ReadTrackHeader(content);
    } else if (atom.Kind() == "mdia") {
      ReadMedia(content, timing);
    }
    w.Seek(atom.End());
  }
  // The frame rate of the first video track: its frames over their play time in the
  // track's own time units. Files that change their rate get the average, as players
  // report it.
  if (!timing.Video || timing.Scale == 0 || timing.Frames == 0 || timing.Units == 0) return;
  const double perSecond = static_cast<double>(timing.Frames) * timing.Scale / static_cast<double>(timing.Units);
  AddValue("VideoFrameRate", ThousandthsText(static_cast<uint64_t>(std::llround(perSecond * 1000))));
}

void TQtffMeta::ReadMedia(TStream& w, TTrackTiming& timing) {
  TAtomHeader atom;
  while (ReadHeader32(w, atom)) {
    TStream content = Content(w, atom);
    if (atom.Kind() == "mdhd") {
      // Version, flags, two dates (32 or 64 bits by the version), the time scale.
      content.Skip(content.ReadU8() == 1 ? 3 + 16 : 3 + 8);
      timing.Scale = content.ReadU32BE();
    } else if (atom.Kind() == "hdlr") {
      content.Skip(8);  // version, flags, component type
      char handler[4];
      content.ReadExact(handler, 4);
      timing.Video = std::memcmp(handler, "vide", 4) == 0;
    } else if (atom.Kind() == "minf") {
      ReadMediaInformation(content, timing);
    }
    w.Seek(atom.End());
  }
}

void TQtffMeta::ReadMediaInformation(TStream& w, TTrackTiming& timing) {
  TAtomHeader atom;
  while (ReadHeader32(w, atom)) {
    if (atom.Kind() == "stbl") {
      TStream table = Content(w, atom);
      TAtomHeader child;
      while (ReadHeader32(table, child)) {
        if (child.Kind() == "stts") {
          // Runs of frames that last alike: count and duration in the media's units.
          // A movie of varying rate has one run per change, hundreds of thousands in a
          // long recording: they are read a block at a time.
          TStream runs = Content(table, child);
          runs.Skip(4);  // version and flags
          uint64_t left = std::min<uint64_t>(runs.ReadU32BE(), runs.Remaining() / 8);
          unsigned char block[8 * 1024];
          while (left > 0) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(left, sizeof block / 8));
            runs.ReadExact(block, n * 8);
            for (size_t i = 0; i < n; ++i) {
              const uint64_t frames = LoadU32BE(block + i * 8);
              timing.Frames += frames;
              timing.Units += frames * LoadU32BE(block + i * 8 + 4);
            }
            left -= n;
          }
        }
        table.Seek(child.End());
      }
    }
    w.Seek(atom.End());
  }
}

void TQtffMeta::ReadTrackHeader(TStream& w) {
  // Width and height are the last 8 bytes, 16.16 fixed point: 84 bytes in a version-0
  // header, 96 in a version-1 header (64-bit times).
  uint64_t at;
  if (w.Size() == 84) {
    at = 76;
  } else if (w.Size() == 96 && w.ReadU8() == 1) {
    at = 88;
  } else {
    return;
  }
  w.Seek(at);
  const uint16_t width = w.ReadU16BE();
  w.Skip(2);
  const uint16_t height = w.ReadU16BE();
  SetDimensions(width, height);
}

void TQtffMeta::ReadUserData(TStream& w) {
  TAtomHeader atom;
  // A child of size 8 (empty) ends the user data as well.
  while (ReadHeader32(w, atom) && atom.Size != 8) {
    TStream content = Content(w, atom);
    if (const char* name = AtomName(atom.Kind())) {
      // Text length, language, text. Language codes from 0x400 on are packed ISO 639
      // codes, and their texts are UTF-8; the older Macintosh codes mean Mac Roman.
      const uint16_t length = content.ReadU16BE();
      const uint16_t language = content.ReadU16BE();
      const std::string bytes = content.ReadUpTo(std::min<uint32_t>(length, kMaxMetaTextRead));
      AddValue(name, DecodeText(bytes, language < 0x400 ? TTextCoding::MacRoman : TTextCoding::Utf8));
    } else if (atom.Kind() == "meta") {
      ReadMeta(content);
    } else if (atom.Kind() == "XMP_") {
      ReadXmp(content);
    } else if (atom.Kind() == "loci") {
      ReadLocation(content);
    }
    w.Seek(atom.End());
  }
}

namespace {

// One coordinate of a 3GPP location, 16.16 fixed-point degrees, as the text the other
// positions of this reader give ("48 deg 51' 29.45\" N"); empty outside the globe.
std::string FixedPointDegreesText(bool isLatitude, int32_t fixed) {
  const double degrees = static_cast<double>(fixed) / 65536.0;
  // Zero-padded to the width of whole degrees the coordinate text reads them by.
  const double magnitude = std::fabs(degrees);
  const std::string number = isLatitude ? fmt::format("{:09.6f}", magnitude) : fmt::format("{:010.6f}", magnitude);
  return FormatGpsCoordinate(isLatitude, number, degrees < 0 ? "-" : "+");
}

}  // namespace

void TQtffMeta::ReadLocation(TStream& w) {
  w.Skip(4 + 2);  // version and flags, language
  // The place's name up to its terminator: UTF-16 after a byte-order mark, else UTF-8.
  const uint64_t name = w.Position();
  unsigned char mark[2] = {};
  if (w.Read(mark, 2) == 2 && ((mark[0] == 0xFE && mark[1] == 0xFF) || (mark[0] == 0xFF && mark[1] == 0xFE))) {
    while (w.Remaining() >= 2 && w.ReadU16BE() != 0) {
    }
  } else {
    w.Seek(name);
    ReadZeroTerminatedUTF8(w);
  }
  w.Skip(1);  // role
  const auto longitude = static_cast<int32_t>(w.ReadU32BE());
  const auto latitude = static_cast<int32_t>(w.ReadU32BE());
  const auto altitude = static_cast<int32_t>(w.ReadU32BE());
  AddValue("GPSLatitude", FixedPointDegreesText(true, latitude));
  AddValue("GPSLongitude", FixedPointDegreesText(false, longitude));
  if (altitude != 0) AddValue("GPSAltitude", fmt::format("{:.2f}", static_cast<double>(altitude) / 65536.0));
}

void TQtffMeta::ReadXmp(TStream& block) { Children.GetOrAddChild<TXmp>(kPriorityXmp).ReadFromStream(block); }

void TQtffMeta::ReadMeta(TStream& w) {
  TMetaLists lists;
  WalkChildren(w, [&](std::string_view kind, TStream& content) {
    if (kind == "keys") {
      ReadKeys(content, lists);
    } else if (kind == "ilst") {
      ReadItemList(content, lists);
    } else if (kind == "iinf") {
      ReadItemInfo(content, lists);
    } else if (kind == "iloc") {
      ReadItemLocations(content, lists);
    } else if (kind == "iprp") {
      ReadItemProperties(content, lists);
    } else if (kind == "pitm") {
      const uint8_t version = content.ReadU8();
      content.Skip(3);
      lists.Primary = version == 0 ? content.ReadU16BE() : content.ReadU32BE();
    }
  });
  UsePrimaryItemSize(lists);
  if (!lists.Pairs.empty()) AddKeyedValues(lists);
  if (!lists.Infos.empty() && !lists.Locations.empty()) ReadItems(lists);
}

void TQtffMeta::ReadKeys(TStream& w, TMetaLists& lists) {
  if (w.ReadU32BE() != 0) return;  // version and flags: only version 0 is known
  w.Skip(4);                       // entry count: the entries say how many they are
  TAtomHeader key;
  while (lists.Keys.size() < kMaxListEntries && ReadHeader32(w, key)) {
    // The 4 bytes read as the type are the key's namespace.
    lists.Keys.push_back(CleanQtffKeyName(ReadAnsiText(w, static_cast<uint32_t>(std::min<uint64_t>(key.Size - 8, kMaxMetaTextRead)))));
    w.Seek(key.End());
  }
}

void TQtffMeta::ReadItemList(TStream& w, TMetaLists& lists) {
  TAtomHeader item;
  while (lists.Pairs.size() < kMaxListEntries && ReadHeader32(w, item)) {
    TMetaLists::TPair pair;
    if (item.Type[0] == 0) {
      // A 1-based index into the keys.
      pair.Index = (uint32_t(uint8_t(item.Type[0])) << 24) | (uint32_t(uint8_t(item.Type[1])) << 16) |
                   (uint32_t(uint8_t(item.Type[2])) << 8) | uint32_t(uint8_t(item.Type[3]));
    } else {
      pair.Name.assign(item.Type, 4);
    }
    // Only the item's first child is looked at, and only when it is "data".
    TStream content = Content(w, item);
    TAtomHeader data;
    if (ReadHeader32(content, data) && data.Kind() == "data" && data.Size >= 16) {
      TStream payload = Content(content, data);
      const uint32_t typeIndicator = payload.ReadU32BE();
      const uint32_t locale = payload.ReadU32BE();
      if (locale == 0) {
        if (typeIndicator == 1) {
          const std::string text = DecodeText(payload.ReadUpTo(kMaxMetaTextRead), TTextCoding::Utf8);
          pair.Value = TrimControl(text);
        } else if (typeIndicator == 0 && (pair.Name == "trkn" || pair.Name == "disk") && payload.Remaining() >= 4) {
          // 2 bytes, the number, the total (when present).
          payload.Skip(2);
          pair.Value = std::to_string(payload.ReadU16BE());
          if (payload.Remaining() >= 2) pair.Value += " of " + std::to_string(payload.ReadU16BE());
        }
        lists.Pairs.push_back(std::move(pair));
      }
    }
    w.Seek(item.End());
  }
}

void TQtffMeta::AddKeyedValues(const TMetaLists& lists) {
  for (const TMetaLists::TPair& pair : lists.Pairs) {
    if (pair.Name.empty()) {
      if (pair.Index >= 1 && pair.Index <= lists.Keys.size()) AddValue(lists.Keys[pair.Index - 1], pair.Value);
    } else if (const char* name = AtomName(pair.Name)) {
      AddValue(name, pair.Value);
    }
  }
}

void TQtffMeta::SetDimensions(uint64_t width, uint64_t height) {
  if (width_ != 0 && height_ != 0) {
    // A larger picture (a HEIF main image after its thumbnail, a video track after
    // a cover) replaces both; a size with a 0 in it never does.
    if ((width_ < width || height_ < height) && width != 0 && height != 0) {
      width_ = width;
      height_ = height;
    }
    return;
  }
  if (width_ == 0) width_ = width;
  if (height_ == 0) height_ = height;
}

void TQtffMeta::StoreDimensions() {
  if (primaryWidth_ != 0) {
    width_ = primaryWidth_;
    height_ = primaryHeight_;
  }
  if (width_ != 0) AddValue("ImageWidth", std::to_string(width_));
  if (height_ != 0) AddValue("ImageHeight", std::to_string(height_));
}

}  // namespace vant
