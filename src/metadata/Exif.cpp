#include "metadata/Exif.h"

#include <fmt/format.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "metadata/Iptc.h"
#include "metadata/Xmp.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// ---- tables ----

struct TTagName {
  uint16_t Tag;
  const char* Name;
};

// Sorted by tag number (binary search).
constexpr TTagName kExifTagNames[] = {
    {256, "ImageWidth"},
    {257, "ImageLength"},
    {258, "BitsPerSample"},
    {259, "Compression"},
    {262, "PhotometricInterpretation"},
    {270, "ImageDescription"},
    {271, "Make"},
    {272, "Model"},
    {274, "Orientation"},
    {277, "SamplesPerPixel"},
    {282, "XResolution"},
    {283, "YResolution"},
    {284, "PlanarConfiguration"},
    {296, "ResolutionUnit"},
    {305, "Software"},
    {306, "DateTime"},
    {315, "Artist"},
    {530, "YCbCrSubSampling"},
    {531, "YCbCrPositioning"},
    {33432, "Copyright"},
    {33434, "ExposureTime"},
    {33437, "FNumber"},
    {34850, "ExposureProgram"},
    {34852, "SpectralSensitivity"},
    {34855, "PhotographicSensitivity"},
    {34856, "OECF"},
    {34864, "SensitivityType"},
    {34865, "StandardOutputSensitivity"},
    {34866, "RecommendedExposureIndex"},
    {34867, "ISOSpeed"},
    {34868, "ISOSpeedLatitudeyyy"},
    {34869, "ISOSpeedLatitudezzz"},
    {36864, "ExifVersion"},
    {36867, "DateTimeOriginal"},
    {36868, "DateTimeDigitized"},
    {36880, "OffsetTime"},
    {36881, "OffsetTimeOriginal"},
    {36882, "OffsetTimeDigitized"},
    {37122, "CompressedBitsPerPixel"},
    {37377, "ShutterSpeedValue"},
    {37378, "ApertureValue"},
    {37379, "BrightnessValue"},
    {37380, "ExposureBiasValue"},
    {37381, "MaxApertureValue"},
    {37382, "SubjectDistance"},
    {37383, "MeteringMode"},
    {37384, "LightSource"},
    {37385, "Flash"},
    {37386, "FocalLength"},
    {37396, "SubjectArea"},
    {37510, "UserComment"},
    {37520, "SubSecTime"},
    {37521, "SubSecTimeOriginal"},
    {37522, "SubSecTimeDigitized"},
    {37888, "Temperature"},
    {37889, "Humidity"},
    {37890, "Pressure"},
    {37891, "WaterDepth"},
    {37892, "Acceleration"},
    {37893, "CameraElevationAngle"},
    {40960, "FlashpixVersion"},
    {40961, "ColorSpace"},
    {40962, "PixelXDimension"},
    {40963, "PixelYDimension"},
    {40964, "RelatedSoundFile"},
    {41483, "FlashEnergy"},
    {41484, "SpatialFrequencyResponse"},
    {41486, "FocalPlaneXResolution"},
    {41487, "FocalPlaneYResolution"},
    {41488, "FocalPlaneResolutionUnit"},
    {41492, "SubjectLocation"},
    {41493, "ExposureIndex"},
    {41495, "SensingMethod"},
    {41728, "FileSource"},
    {41985, "CustomRendered"},
    {41986, "ExposureMode"},
    {41987, "WhiteBalance"},
    {41988, "DigitalZoomRatio"},
    {41989, "FocalLengthIn35mmFilm"},
    {41990, "SceneCaptureType"},
    {41991, "GainControl"},
    {41992, "Contrast"},
    {41993, "Saturation"},
    {41994, "Sharpness"},
    {41995, "DeviceSettingDescription"},
    {41996, "SubjectDistanceRange"},
    {42016, "ImageUniqueID"},
    {42032, "CameraOwnerName"},
    {42033, "BodySerialNumber"},
    {42034, "LensSpecification"},
    {42035, "LensMake"},
    {42036, "LensModel"},
    {42037, "LensSerialNumber"},
    {42038, "ImageTitle"},
    {42039, "Photographer"},
    {42040, "ImageEditor"},
    {42041, "CameraFirmware"},
    {42042, "RAWDevelopingSoftware"},
    {42043, "ImageEditingSoftware"},
    {42044, "MetadataEditingSoftware"},
    {42080, "CompositeImage"},
    {42081, "SourceImageNumberOfCompositeImage"},
    {42082, "SourceExposureTimesOfCompositeImage"},
    {42240, "Gamma"},
};

constexpr const char* kGpsTagNames[] = {
    "GPSVersionID",       "GPSLatitudeRef",   "GPSLatitude",       "GPSLongitudeRef",     "GPSLongitude",
    "GPSAltitudeRef",     "GPSAltitude",      "GPSTimeStamp",      "GPSSatellites",       "GPSStatus",
    "GPSMeasureMode",     "GPSDOP",           "GPSSpeedRef",       "GPSSpeed",            "GPSTrackRef",
    "GPSTrack",           "GPSImgDirectionRef", "GPSImgDirection", "GPSMapDatum",         "GPSDestLatitudeRef",
    "GPSDestLatitude",    "GPSDestLongitudeRef", "GPSDestLongitude", "GPSDestBearingRef", "GPSDestBearing",
    "GPSDestDistanceRef", "GPSDestDistance",  "GPSProcessingMethod", "GPSAreaInformation", "GPSDateStamp",
    "GPSDifferential",    "GPSHPositioningError",
};

// Display texts of enumerated values. A tag listed here stores only the numbers its
// list names; any other number (or a value that is not a number) stores nothing.
struct TValueText {
  uint32_t Value;
  const char* Text;
};

constexpr TValueText kCompression[] = {{1, "uncompressed"}, {6, "JPEG"}};
constexpr TValueText kYCbCrPositioning[] = {{1, "Centered"}, {2, "Co-sited"}};
constexpr TValueText kOrientation[] = {
    {1, "Horizontal (normal)"}, {2, "Mirror horizontal"}, {3, "Rotate 180"},
    {4, "Mirror vertical"},     {5, "Mirror horizontal and rotate 270 CW"},
    {6, "Rotate 90 CW"},        {7, "Mirror horizontal and rotate 90 CW"},
    {8, "Rotate 270 CW"}};
constexpr TValueText kResolutionUnit[] = {{1, "None"}, {2, "inches"}, {3, "cm"}, {4, "mm"}, {5, "um"}};
constexpr TValueText kColorSpace[] = {
    {1, "sRGB"}, {2, "Adobe RGB"}, {65533, "Wide Gamut RGB"}, {65534, "ICC Profile"}, {65535, "Uncalibrated"}};
constexpr TValueText kExposureProgram[] = {
    {0, "Not Defined"},         {1, "Manual"},   {2, "Program AE"}, {3, "Aperture-priority AE"},
    {4, "Shutter speed priority AE"}, {5, "Creative (Slow speed)"}, {6, "Action (High speed)"},
    {7, "Portrait"},            {8, "Landscape"}, {9, "Bulb"}};
constexpr TValueText kSensitivityType[] = {
    {0, "Unknown"},
    {1, "Standard Output Sensitivity"},
    {2, "Recommended Exposure Index"},
    {3, "ISO Speed"},
    {4, "Standard Output Sensitivity and Recommended Exposure Index"},
    {5, "Standard Output Sensitivity and ISO Speed"},
    {6, "Recommended Exposure Index and ISO Speed"},
    {7, "Standard Output Sensitivity, Recommended Exposure Index and ISO Speed"}};
constexpr TValueText kMeteringMode[] = {{0, "Unknown"},    {1, "Average"},       {2, "Center-weighted average"},
                                        {3, "Spot"},       {4, "Multi-spot"},    {5, "Multi-segment"},
                                        {6, "Partial"},    {255, "Other"}};
constexpr TValueText kLightSource[] = {
    {0, "Unknown"},           {1, "Daylight"},          {2, "Fluorescent"},
    {3, "Tungsten (Incandescent)"}, {4, "Flash"},       {9, "Fine Weather"},
    {10, "Cloudy"},           {11, "Shade"},            {12, "Daylight Fluorescent"},
    {13, "Day White Fluorescent"}, {14, "Cool White Fluorescent"}, {15, "White Fluorescent"},
    {16, "Warm White Fluorescent"}, {17, "Standard Light A"}, {18, "Standard Light B"},
    {19, "Standard Light C"}, {20, "D55"},              {21, "D65"},
    {22, "D75"},              {23, "D50"},              {24, "ISO Studio Tungsten"},
    {255, "Other"}};
constexpr TValueText kFlash[] = {
    {0, "No Flash"},
    {1, "Fired"},
    {5, "Fired, Return not detected"},
    {7, "Fired, Return detected"},
    {8, "On, Did not fire"},
    {9, "On, Fired"},
    {13, "On, Return not detected"},
    {15, "On, Return detected"},
    {16, "Off, Did not fire"},
    {20, "Off, Did not fire, Return not detected"},
    {24, "Auto, Did not fire"},
    {25, "Auto, Fired"},
    {29, "Auto, Fired, Return not detected"},
    {31, "Auto, Fired, Return detected"},
    {32, "No flash function"},
    {48, "Off, No flash function"},
    {65, "Fired, Red-eye reduction"},
    {69, "Fired, Red-eye reduction, Return not detected"},
    {71, "Fired, Red-eye reduction, Return detected"},
    {73, "On, Red-eye reduction"},
    {77, "On, Red-eye reduction, Return not detected"},
    {79, "On, Red-eye reduction, Return detected"},
    {80, "Off, Red-eye reduction"},
    {88, "Auto, Did not fire, Red-eye reduction"},
    {89, "Auto, Fired, Red-eye reduction"},
    {93, "Auto, Fired, Red-eye reduction, Return not detected"},
    {95, "Auto, Fired, Red-eye reduction, Return detected"}};
constexpr TValueText kSensingMethod[] = {
    {1, "Monochrome area"},       {2, "One-chip color area"}, {3, "Two-chip color area"},
    {4, "Three-chip color area"}, {5, "Color sequential area"}, {6, "Monochrome linear"},
    {7, "Trilinear"},             {8, "Color sequential linear"}};
constexpr TValueText kFileSource[] = {{1, "Film Scanner"}, {2, "Reflection Print Scanner"}, {3, "Digital Camera"}};
constexpr TValueText kExposureMode[] = {{0, "Auto"}, {1, "Manual"}, {2, "Auto bracket"}};
constexpr TValueText kWhiteBalance[] = {{0, "Auto"}, {1, "Manual"}};
constexpr TValueText kSceneCaptureType[] = {
    {0, "Standard"}, {1, "Landscape"}, {2, "Portrait"}, {3, "Night"}, {4, "Other"}};
constexpr TValueText kGainControl[] = {
    {0, "None"}, {1, "Low gain up"}, {2, "High gain up"}, {3, "Low gain down"}, {4, "High gain down"}};
constexpr TValueText kNormalLowHigh[] = {{0, "Normal"}, {1, "Low"}, {2, "High"}};
constexpr TValueText kCompositeImage[] = {{0, "unknown"},
                                          {1, "non-composite image"},
                                          {2, "General composite image"},
                                          {3, "Composite image captured when shooting"}};

struct TValueTexts {
  uint16_t Tag;
  std::span<const TValueText> Texts;
};

constexpr TValueTexts kValueTexts[] = {
    {259, kCompression},       {274, kOrientation},       {296, kResolutionUnit},   {531, kYCbCrPositioning},
    {34850, kExposureProgram}, {34864, kSensitivityType}, {37383, kMeteringMode},   {37384, kLightSource},
    {37385, kFlash},           {40961, kColorSpace},      {41488, kResolutionUnit}, {41495, kSensingMethod},
    {41728, kFileSource},      {41986, kExposureMode},    {41987, kWhiteBalance},   {41990, kSceneCaptureType},
    {41991, kGainControl},     {41992, kNormalLowHigh},   {41993, kNormalLowHigh},  {41994, kNormalLowHigh},
    {42080, kCompositeImage},
};

const TValueTexts* FindValueTexts(uint16_t tag) {
  for (const TValueTexts& t : kValueTexts)
    if (t.Tag == tag) return &t;
  return nullptr;
}

// ---- tags with a meaning of their own ----

constexpr uint8_t kRw2Magic = 85;

constexpr uint16_t kTagExifIfd = 34665;
constexpr uint16_t kTagGpsIfd = 34853;
constexpr uint16_t kTagXmp = 700;
constexpr uint16_t kTagIptc = 33723;
constexpr uint16_t kTagMakerNote = 37500;
constexpr uint16_t kGpsLatitude = 2;
constexpr uint16_t kGpsLongitude = 4;
constexpr uint16_t kGpsTimeStamp = 7;
constexpr uint16_t kGpsVersionId = 0;

enum : uint16_t {
  kByte = 1,
  kAscii = 2,
  kShort = 3,
  kLong = 4,
  kRational = 5,
  kUndefined = 7,
  kSShort = 8,
  kSLong = 9,
  kSRational = 10,
  kFloat = 11,
  kDouble = 12,
  kUtf8 = 129,
};

uint32_t TypeSize(uint16_t type) {
  switch (type) {
    case kShort:
    case kSShort:
      return 2;
    case kLong:
    case kSLong:
    case kFloat:
      return 4;
    case kRational:
    case kSRational:
    case kDouble:
      return 8;
    default:
      return 1;
  }
}

// A block holds a handful of directories (IFD0, EXIF, GPS, interoperability, IFD1);
// more than this is a crafted file.
constexpr size_t kMaxDirectories = 64;
// Embedded XMP/IPTC packets read per block; real files have one of each.
constexpr int kMaxPackets = 8;
// Values longer than a dictionary keeps are not read in full.

std::optional<std::string>& SeparatorOverride() {
  static std::optional<std::string> value;
  return value;
}

std::string UserDecimalSeparator() {
  std::string sep = ".";
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (loc != static_cast<locale_t>(nullptr)) {
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    if (radix && *radix) sep = radix;
    freelocale(loc);
  }
  return sep;
}

// Floating-point text in the general format with up to 15 significant digits.
std::string FormatReal(double v) {
  if (v == 0) v = 0;  // no "-0"
  std::string s = fmt::format("{:.15g}", v);
  const std::string& sep = ExifDecimalSeparator();
  if (sep != ".") {
    if (size_t dot = s.find('.'); dot != std::string::npos) s.replace(dot, 1, sep);
  }
  return s;
}

// Standard names of the tag numbers stored; nullptr for any other number. The main
// table serves IFD0, IFD1 and the EXIF directory, the GPS table the GPS one.
const char* ExifTagName(uint16_t tag) {
  auto it = std::lower_bound(std::begin(kExifTagNames), std::end(kExifTagNames), tag,
                             [](const TTagName& t, uint16_t v) { return t.Tag < v; });
  return it != std::end(kExifTagNames) && it->Tag == tag ? it->Name : nullptr;
}

const char* GpsTagName(uint16_t tag) { return tag < std::size(kGpsTagNames) ? kGpsTagNames[tag] : nullptr; }

// What one directory says of the image it describes.
struct TDirectoryImage {
  bool Typed = false;        // it names its subfile type (tag 254)
  uint32_t SubfileType = 0;  // 0: the full picture; 1: a reduced copy (preview)
  uint32_t Width = 0, Height = 0;
};

// What IFD0 and the directories it points to say of a file's pictures.
struct TPictureDirectories {
  TDirectoryImage Ifd0;
  std::vector<uint32_t> SubIfds;  // offsets of IFD0's sub-directories (tag 330)
  std::vector<TDirectoryImage> Subs;
  // An RW2 file's sensor borders (IFD0 tags 4 to 7: top, left, bottom, right).
  uint32_t Borders[4] = {};
};

// Sub-directories of IFD0 looked at for their picture; raw files have two or three.
constexpr size_t kMaxSubIfds = 16;
constexpr uint16_t kTagNewSubfileType = 254;
constexpr uint16_t kTagImageWidth = 256;
constexpr uint16_t kTagImageLength = 257;
constexpr uint16_t kTagSubIfds = 330;

// Walks the directories of one block. Offsets are relative to the block window.
class TIfdWalker {
 public:
  TIfdWalker(TExif& exif, TStream& block) : exif_(exif), s_(block), big_(exif.BigEndian != 0) {}

  // Reads the directory at `offset` and returns the position of its next-directory
  // word. With `pictures`, the directory is IFD0 and what it says of the file's
  // pictures is kept there.
  uint64_t ReadIfd(uint32_t offset, bool gps, TPictureDirectories* pictures = nullptr) {
    TDepthGuard depth(s_);
    s_.Seek(offset);
    uint16_t count = s_.ReadU16(big_);
    uint64_t entries = uint64_t{offset} + 2;
    if (count < 1 || count > 254) return entries;
    TGpsPending pending;
    auto storePending = [&] {
      if (!gps) return;
      StoreGpsPosition("GPSLatitude", "GPSLatitudeRef", pending.Latitude);
      StoreGpsPosition("GPSLongitude", "GPSLongitudeRef", pending.Longitude);
    };
    try {
      for (uint16_t i = 0; i < count; ++i) {
        s_.Seek(entries + 12 * uint64_t{i});
        unsigned char e[12];
        s_.ReadExact(e, sizeof e);
        if (pictures != nullptr) NotePicture(e, *pictures);
        ReadEntry(e, gps, pending);
      }
    } catch (...) {
      storePending();  // a directory cut short keeps the positions read before
      throw;
    }
    storePending();
    return entries + 12 * uint64_t{count};
  }

  // Follows a directory offset once; offsets at or past the end are not followed.
  bool Enter(uint32_t offset) { return offset < s_.Size() && visited_.Insert(offset); }

  // The image entries of a sub-directory (subfile type and size, nothing stored); a
  // directory that does not lie in the block gives none.
  TDirectoryImage ScanImage(uint32_t offset) {
    TDirectoryImage image;
    unsigned char count[2];
    if (!Enter(offset) || !ReadAt(offset, count, 2)) return image;
    const uint16_t entries = std::min<uint16_t>(U16(count), 254);
    for (uint16_t i = 0; i < entries; ++i) {
      unsigned char e[12];
      if (!ReadAt(uint64_t{offset} + 2 + 12 * uint64_t{i}, e, sizeof e)) break;
      NoteImage(e, image);
    }
    return image;
  }

  uint32_t ReadU32At(uint64_t pos) {
    s_.Seek(pos);
    return s_.ReadU32(big_);
  }

 private:
  // GPS positions wait for the end of their directory to be joined with their
  // references (N/S, E/W).
  struct TGpsPending {
    std::string Latitude, Longitude;
  };

  uint16_t U16(const unsigned char* p) const {
    return big_ ? static_cast<uint16_t>((p[0] << 8) | p[1]) : static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
  uint32_t U32(const unsigned char* p) const {
    return big_ ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                : uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  }

  // A SHORT or LONG entry's first value when it lies in the entry itself.
  bool InlineNumber(const unsigned char* e, uint32_t& value) const {
    const uint16_t type = U16(e + 2);
    if (U32(e + 4) == 0) return false;
    if (type == kShort) {
      value = U16(e + 8);
      return true;
    }
    if (type == kLong) {
      value = U32(e + 8);
      return true;
    }
    return false;
  }

  void NoteImage(const unsigned char* e, TDirectoryImage& image) const {
    uint32_t value = 0;
    const uint16_t tag = U16(e);
    if ((tag != kTagNewSubfileType && tag != kTagImageWidth && tag != kTagImageLength) || !InlineNumber(e, value))
      return;
    if (tag == kTagNewSubfileType) {
      image.Typed = true;
      image.SubfileType = value;
    } else {
      (tag == kTagImageWidth ? image.Width : image.Height) = value;
    }
  }

  void NotePicture(const unsigned char* e, TPictureDirectories& pictures) {
    NoteImage(e, pictures.Ifd0);
    const uint16_t tag = U16(e);
    uint32_t value = 0;
    if (exif_.AltMagicNumber == kRw2Magic && tag >= 4 && tag <= 7 && InlineNumber(e, value)) {
      pictures.Borders[tag - 4] = value;
    } else if (tag == kTagSubIfds) {
      // LONG or IFD offsets: in the entry when there is one, else where it points.
      const uint32_t count = std::min<uint32_t>(U32(e + 4), kMaxSubIfds);
      if (count == 1) {
        pictures.SubIfds.push_back(U32(e + 8));
        return;
      }
      for (uint32_t i = 0; i < count; ++i) {
        unsigned char offset[4];
        if (!ReadAt(uint64_t{U32(e + 8)} + 4 * uint64_t{i}, offset, 4)) break;
        pictures.SubIfds.push_back(U32(offset));
      }
    }
  }

  // Reads `n` bytes at `offset` when they lie inside the block.
  bool ReadAt(uint64_t offset, unsigned char* dst, size_t n) {
    uint64_t end;
    if (!CheckedAdd(offset, n, end) || end > s_.Size()) return false;
    s_.Seek(offset);
    s_.ReadExact(dst, n);
    return true;
  }

  void ReadEntry(const unsigned char* e, bool gps, TGpsPending& pending) {
    const uint16_t tag = U16(e);
    const uint16_t type = U16(e + 2);
    const uint32_t count = U32(e + 4);
    const unsigned char* field = e + 8;
    const uint32_t offset = U32(field);

    switch (tag) {
      case kTagExifIfd:
      case kTagGpsIfd:
        if (Enter(offset)) ReadIfd(offset, tag == kTagGpsIfd);
        return;
      case kTagXmp:
      case kTagIptc:
        ReadPacket(tag, type, count, offset);
        return;
      case kTagMakerNote:
        return;
      default:
        break;
    }

    const char* name = gps ? GpsTagName(tag) : ExifTagName(tag);
    // Unnamed entries are never stored, and a key already stored keeps its first
    // value, so neither value is read.
    if (!name || exif_.Values.Contains(name)) return;

    std::string text;
    std::optional<uint32_t> number;
    if (gps && tag == kGpsVersionId && type == kByte && count == 4) {
      // Four bytes that make one version ("2.3.0.0"), not a number.
      exif_.AddValue(name, fmt::format("{}.{}.{}.{}", field[0], field[1], field[2], field[3]));
      return;
    }
    switch (type) {
      case kByte:
      case kShort:
      case kLong:
      case kSLong: {
        const uint32_t size = TypeSize(type);
        unsigned char v[4] = {};
        if (uint64_t{count} * size <= 4) {
          std::memcpy(v, field, size);
        } else if (!ReadAt(offset, v, size)) {
          return;
        }
        const uint32_t value = size == 1 ? v[0] : size == 2 ? U16(v) : U32(v);
        if (type == kSLong) {
          text = std::to_string(static_cast<int32_t>(value));
        } else {
          number = value;  // BYTE, SHORT and LONG also feed the value texts
          text = std::to_string(value);
        }
        break;
      }
      case kRational:
      case kSRational: {
        const bool triple = gps && count == 3 &&
                            (tag == kGpsLatitude || tag == kGpsLongitude || tag == kGpsTimeStamp);
        double parts[3];
        const int n = triple ? 3 : 1;
        for (int i = 0; i < n; ++i) {
          unsigned char r[8];
          if (!ReadAt(uint64_t{offset} + 8 * uint64_t(i), r, sizeof r)) return;
          const uint32_t num = U32(r), den = U32(r + 4);
          if (den == 0) return;  // cannot be formatted: this entry only is skipped
          parts[i] = type == kRational
                         ? double(num) / double(den)
                         : double(static_cast<int32_t>(num)) / double(static_cast<int32_t>(den));
        }
        if (!triple) {
          text = FormatReal(parts[0]);
        } else if (tag == kGpsTimeStamp) {
          text = FormatReal(parts[0]) + ":" + FormatReal(parts[1]) + ":" + FormatReal(parts[2]);
        } else {
          text = FormatReal(parts[0]) + " deg " + FormatReal(parts[1]) + "' " + FormatReal(parts[2]) + "\"";
        }
        break;
      }
      case kAscii:
      case kUndefined:
      case kUtf8: {
        // The text keeps every byte of the field, a terminating zero included.
        std::string bytes;
        if (count <= 4) {
          bytes.assign(reinterpret_cast<const char*>(field), count);
        } else {
          uint64_t end;
          if (!CheckedAdd(offset, count, end) || end > s_.Size()) return;
          // Bytes the file's value budget could not store are not read either.
          if (!MetaValueFits(std::min<uint64_t>(count, kMaxMetaTextRead))) return;
          s_.Seek(offset);
          bytes = s_.ReadBytes(std::min<uint64_t>(count, kMaxMetaTextRead));
        }
        // ASCII by the standard, but editors write UTF-8 ("\xC2\xA9 2021") into ASCII
        // entries: text that is valid UTF-8 is taken as such, anything else as ASCII.
        const bool asUtf8 = type == kUtf8 || (type == kAscii && utf8::IsValid(bytes));
        text = DecodeText(bytes, asUtf8 ? TTextCoding::Utf8 : TTextCoding::Ascii);
        break;
      }
      default:
        return;  // SBYTE, SSHORT, FLOAT, DOUBLE and unknown types give no value
    }

    if (!gps) {
      if (const TValueTexts* texts = FindValueTexts(tag)) {
        text.clear();
        if (number) {
          for (const TValueText& t : texts->Texts)
            if (t.Value == *number) text = t.Text;
        }
      }
    } else if (tag == kGpsLatitude || tag == kGpsLongitude) {
      (tag == kGpsLatitude ? pending.Latitude : pending.Longitude) = std::move(text);
      return;
    }
    exif_.AddValue(name, text);
  }

  // XMP (tag 700) and IPTC (tag 33723) packets: read by child readers of this block.
  void ReadPacket(uint16_t tag, uint16_t type, uint32_t count, uint32_t offset) {
    if (offset >= s_.Size() || packets_ >= kMaxPackets) return;
    uint64_t length;
    if (!CheckedMul(count, tag == kTagXmp ? 1 : TypeSize(type), length)) return;
    uint64_t end;
    if (!CheckedAdd(offset, length, end) || end > s_.Size()) return;
    ++packets_;
    TStream packet = s_.Window(offset, length);
    if (tag == kTagXmp) {
      exif_.Children.GetOrAddChild<TXmp>(kPriorityXmp).ReadFromStream(packet);
    } else {
      TMetaData& owner = exif_.FileReader != nullptr ? *exif_.FileReader : exif_;
      owner.Children.GetOrAddChild<TIptc>(kPriorityIptc).ReadFromStream(packet);
    }
  }

  void StoreGpsPosition(std::string_view name, std::string_view refName, std::string& text) {
    if (text.empty() || exif_.Values.Contains(name)) return;
    if (const std::string* ref = exif_.Values.Find(refName)) text += " " + *ref;
    exif_.AddValue(name, text);
  }

  TExif& exif_;
  TStream& s_;
  const bool big_;
  TVisitedOffsets visited_{kMaxDirectories};
  int packets_ = 0;
};

// Sets the exif's picture size from what its directories said (TExif::PictureWidth).
void SetPictureSize(TExif& exif, const TPictureDirectories& pictures, bool cr2) {
  uint32_t width = 0, height = 0;
  const uint32_t* b = pictures.Borders;  // top, left, bottom, right
  if (exif.AltMagicNumber == kRw2Magic && b[3] > b[1] && b[2] > b[0]) {
    width = b[3] - b[1];
    height = b[2] - b[0];
  } else if (cr2) {
    // IFD0 holds a preview; the EXIF directory the picture's own size.
    width = static_cast<uint32_t>(std::max(0, exif.GetValueAsInteger("PixelXDimension")));
    height = static_cast<uint32_t>(std::max(0, exif.GetValueAsInteger("PixelYDimension")));
  } else if (pictures.Ifd0.Typed && pictures.Ifd0.SubfileType != 0) {
    // IFD0 is a reduced copy (NEF, DNG): the picture is the sub-directory of the full
    // image.
    for (const TDirectoryImage& sub : pictures.Subs) {
      if ((!sub.Typed || sub.SubfileType == 0) && sub.Width != 0 && sub.Height != 0) {
        width = sub.Width;
        height = sub.Height;
        break;
      }
    }
  }
  if (width == 0 || height == 0 || (width == pictures.Ifd0.Width && height == pictures.Ifd0.Height)) return;
  exif.PictureWidth = width;
  exif.PictureHeight = height;
}

}  // namespace

const char* ExifValueText(std::string_view name, uint32_t number) {
  for (const TTagName& tag : kExifTagNames) {
    if (name != tag.Name) continue;
    const TValueTexts* texts = FindValueTexts(tag.Tag);
    if (texts == nullptr) return nullptr;
    for (const TValueText& t : texts->Texts)
      if (t.Value == number) return t.Text;
    return nullptr;
  }
  return nullptr;
}

const std::string& ExifDecimalSeparator() {
  auto& value = SeparatorOverride();
  if (!value) value = UserDecimalSeparator();
  return *value;
}

void SetExifDecimalSeparator(std::string separator) { SeparatorOverride() = std::move(separator); }

void TExif::ReadFromStream(TStream& stream) {
  BaseOffset = stream.Position();
  TStream block = stream.Rest();

  char order[2];
  if (block.Read(order, 2) != 2) return;
  if (order[0] == 'I' && order[1] == 'I') {
    BigEndian = 0;
  } else if (order[0] == 'M' && order[1] == 'M') {
    BigEndian = 1;
  } else {
    return;
  }
  const uint16_t magic = block.ReadU16(BigEndian != 0);
  const uint32_t ifd0 = block.ReadU32(BigEndian != 0);
  if (magic != 42 && (AltMagicNumber == 0 || magic != AltMagicNumber)) return;
  if (ifd0 < 8) return;

  // Entries may all point at the same bytes: the block's values are bounded by the
  // block's own size, not only by the file's.
  TValueBlockScope budget(block.Size());
  TIfdWalker walker(*this, block);
  if (!walker.Enter(ifd0)) return;
  if (GpsBlock) {
    walker.ReadIfd(ifd0, true);
    return;
  }
  // Only a whole file has pictures to tell apart; an embedded block is read alone.
  TPictureDirectories pictures;
  const uint64_t next = walker.ReadIfd(ifd0, false, FileReader != nullptr ? &pictures : nullptr);
  if (FileReader != nullptr) {
    for (uint32_t offset : pictures.SubIfds) pictures.Subs.push_back(walker.ScanImage(offset));
    // A Canon CR2 file says so after its header: "CR" at bytes 8 and 9.
    char mark[2] = {};
    block.Seek(8);
    const bool cr2 = block.Read(mark, 2) == 2 && mark[0] == 'C' && mark[1] == 'R';
    SetPictureSize(*this, pictures, cr2);
  }
  // IFD1 (the thumbnail's directory); no directory after it is followed.
  const uint32_t ifd1 = walker.ReadU32At(next);
  if (ifd1 != 0 && walker.Enter(ifd1)) walker.ReadIfd(ifd1, false);
}

}  // namespace vant
