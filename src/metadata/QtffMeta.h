// QtffMeta: the reader of files built of nested atoms (boxes): QuickTime movies, MP4
// and M4A files, HEIF/HEIC still images and Canon CR3 raw files.
//
// The walk is flat: the top level and the children of "moov" are looked at, and only
// the atoms that carry what the program shows are opened: the brand ("ftyp"), the
// movie header (play time, dates), the tracks (picture size, video frame rate), the classic
// user-data texts, the "meta" atom (iTunes-style item list, QuickTime metadata keys,
// HEIF items), XMP atoms and the TIFF blocks of a CR3 file's Canon box. Embedded Exif
// and XMP blocks go to TExif and TXmp child readers. A QuickTime location key
// ("LocationISO6709") and a 3GPP location box are also turned into GPS keys.
//
// Every atom is read through a window of its own size, so a size that lies can only
// shorten what is read, never send a reader outside its atom. Walks end at a size
// smaller than an atom header; lists taken from the file are capped in length, and the
// bytes copied to reassemble HEIF items are capped per file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/MetaData.h"

namespace vant {

// One HEIF item information entry ("infe").
struct TQtffInformation {
  uint8_t Version = 0;
  std::string ItemType;
  std::string ItemName;
  std::string ContentType;
  std::string ContentEncoding;
  std::string ItemUriType;
  uint16_t ItemProtectionIndex = 0;
  uint32_t ItemID = 0;
};

struct TQtffItemLocationExtent {
  uint64_t ExtentIndex = 0;
  uint64_t ExtentOffset = 0;
  uint64_t ExtentLength = 0;
};

// One HEIF item location ("iloc" entry).
struct TQtffItemLocation {
  uint64_t BaseOffset = 0;
  uint32_t Version = 0;
  uint32_t ItemID = 0;
  uint16_t DataReferenceIndex = 0;
  uint8_t ConstructionMethod = 0;
  std::vector<TQtffItemLocationExtent> Extents;
};

// The pieces of an ISO 6709 location text; each empty when absent or unreadable.
struct TIso6709 {
  std::string Latitude;   // "37 deg 46' 29.64\" N"
  std::string Longitude;  // "122 deg 25' 9.84\" W"
  std::string Altitude;   // "10.000", "-5.2"
};

// True when `text` starts with a sign, a number, a sign and a number (and optionally a
// third signed number, the altitude). Never throws: a number that cannot be read
// gives an empty coordinate text.
bool ParseISO6709(std::string_view text, TIso6709& out);

// The display text of one coordinate of an ISO 6709 location ("+", "-" signs; the
// number in decimal degrees, degrees and decimal minutes, or degrees, minutes and
// decimal seconds, told apart by where its "." stands); empty when unreadable. The
// seconds are written with ExifDecimalSeparator().
std::string FormatGpsCoordinate(bool isLatitude, std::string_view number, std::string_view sign);

// QuickTime key names as stored: "com.apple.quicktime." dropped, the first character
// and each one after a "." upper-cased, the dots removed.
std::string CleanQtffKeyName(std::string_view key);

class TQtffMeta : public TMetaData {
 public:
  // A value under exactly "LocationISO6709" also stores "GPSLatitude", "GPSLongitude"
  // and (when present) "GPSAltitude", before the location itself.
  void AddValue(std::string_view name, std::string_view value) override;

  // Files whose first atom is neither "ftyp" nor "moov" store nothing.
  void ReadFromStream(TStream& stream) override;

 private:
  struct TMetaLists;
  // What a track's media atoms tell of its frames: the time units per second, whether
  // it is a video track, its frame count and their total length in those units.
  struct TTrackTiming {
    uint32_t Scale = 0;
    bool Video = false;
    uint64_t Frames = 0;
    uint64_t Units = 0;
  };

  bool ReadFileType(TStream& s);
  bool ReadAtom(TStream& s);
  // A "uuid" atom: Canon's metadata box of CR3 files, whose TIFF blocks go to the TExif
  // child; any other is passed over.
  void ReadCanonMetadata(TStream& w);
  void ReadMovieHeader(TStream& w);
  void ReadTrack(TStream& w);
  void ReadTrackHeader(TStream& w);
  void ReadMedia(TStream& w, TTrackTiming& timing);
  void ReadMediaInformation(TStream& w, TTrackTiming& timing);
  void ReadUserData(TStream& w);
  // A 3GPP location ("loci", what ffmpeg writes for a location): the GPS keys.
  void ReadLocation(TStream& w);
  void ReadXmp(TStream& block);
  void ReadMeta(TStream& w);
  void ReadKeys(TStream& w, TMetaLists& lists);
  void ReadItemList(TStream& w, TMetaLists& lists);
  void AddKeyedValues(const TMetaLists& lists);
  void ReadItemInfo(TStream& w, TMetaLists& lists);
  void ReadItemLocations(TStream& w, TMetaLists& lists);
  void ReadItemProperties(TStream& w, TMetaLists& lists);
  void ReadPropertyAssociations(TStream& w, TMetaLists& lists);
  void UsePrimaryItemSize(const TMetaLists& lists);
  void ReadItems(const TMetaLists& lists);
  void ReadExifItem(TStream& data);
  void SetDimensions(uint64_t width, uint64_t height);
  void StoreDimensions();

  std::optional<TStream> file_;  // the whole input: HEIF item offsets count from its start
  uint64_t copied_ = 0;    // bytes copied to reassemble HEIF items in this file
  // The largest picture size seen; stored when the reading ends, however it ends.
  uint64_t width_ = 0;
  uint64_t height_ = 0;
  // The size of a HEIF file's primary item; when known it is the picture's size.
  uint64_t primaryWidth_ = 0;
  uint64_t primaryHeight_ = 0;
};

}  // namespace vant
