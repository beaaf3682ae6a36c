#include "metadata/PngMeta.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "metadata/Exif.h"
#include "metadata/MetaText.h"
#include "metadata/Xmp.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

constexpr std::string_view kXmpKeyword = "XML:com.adobe.xmp";

// Decimal text of a value, or its name when the table has one.
template <size_t N>
std::string Named(uint8_t value, const char* const (&names)[N]) {
  if (value < N && names[value] && *names[value]) return names[value];
  return std::to_string(value);
}

constexpr const char* kColorTypes[] = {"Grayscale", nullptr, "RGB", "Palette", "Grayscale with Alpha", nullptr,
                                       "RGB with Alpha"};
constexpr const char* kCompressions[] = {"Deflate/Inflate"};
constexpr const char* kFilters[] = {"Adaptive"};
constexpr const char* kInterlaces[] = {"Noninterlaced", "Adam7 Interlace"};
constexpr const char* kPixelUnits[] = {"Unknown", "meters"};

// The keywords the PNG format defines for its text chunks, as they are stored. Other
// keywords are a program's own (ImageMagick's "date:create", whole profiles in hex)
// and are left alone.
constexpr std::string_view kTextKeywords[] = {"Title",    "Author",     "Description", "Copyright", "Creation Time",
                                              "Software", "Disclaimer", "Warning",     "Source",    "Comment"};

}  // namespace

void TPngMeta::ReadFromStream(TStream& stream) {
  if (stream.Remaining() < 8) return;
  unsigned char signature[8];
  stream.ReadExact(signature, 8);
  // Only the first four bytes are compared.
  if (std::memcmp(signature, "\x89PNG", 4) != 0) return;

  while (stream.Remaining() >= 12) {
    const uint32_t length = stream.ReadU32BE();
    char type[4];
    stream.ReadExact(type, 4);
    const std::string_view kind(type, 4);
    // A length beyond the file belongs to no chunk this reader could use.
    if (length > stream.Remaining()) break;
    const uint64_t next = stream.Position() + length + 4;  // data and CRC

    if (kind == "IEND") break;
    if (kind == "IHDR") {
      if (length >= 13) {
        TStream data = stream.Window(stream.Position(), length);
        ReadHeader(data);
      }
    } else if (kind == "iTXt") {
      // Keyword (17 bytes), its zero, compression flag and method, two empty texts
      // (language and translated keyword), then the packet.
      if (stream.Remaining() > 26 && length >= 22) {
        char keyword[17];
        stream.ReadExact(keyword, sizeof keyword);
        if (std::string_view(keyword, sizeof keyword) == kXmpKeyword) {
          TStream packet = stream.Window(stream.Position() + 5, length - 22);
          Children.GetOrAddChild<TXmp>(kPriorityXmp).ReadFromStream(packet);
        }
      }
    } else if (kind == "tEXt") {
      TStream data = stream.Window(stream.Position(), length);
      ReadText(data);
    } else if (kind == "pHYs") {
      if (length >= 9) {
        TStream data = stream.Window(stream.Position(), length);
        ReadPixelDensity(data);
      }
    } else if (kind == "eXIf") {
      TStream block = stream.Window(stream.Position(), length);
      Children.GetOrAddChild<TExif>(kPriorityExif).ReadFromStream(block);
    }
    stream.Seek(next);
  }
}

void TPngMeta::ReadHeader(TStream& data) {
  const uint32_t width = data.ReadU32BE();
  const uint32_t height = data.ReadU32BE();
  const uint8_t depth = data.ReadU8();
  const uint8_t colorType = data.ReadU8();
  const uint8_t compression = data.ReadU8();
  const uint8_t filter = data.ReadU8();
  const uint8_t interlace = data.ReadU8();
  AddValue("ImageWidth", std::to_string(width));
  AddValue("ImageHeight", std::to_string(height));
  AddValue("BitDepth", std::to_string(depth));
  AddValue("ColorType", Named(colorType, kColorTypes));
  AddValue("Compression", Named(compression, kCompressions));
  AddValue("Filter", Named(filter, kFilters));
  AddValue("Interlace", Named(interlace, kInterlaces));
}

void TPngMeta::ReadText(TStream& data) {
  // Keyword, a zero, the text. The format asks for Latin-1, but ImageMagick and others
  // write UTF-8: a text that is UTF-8 as a whole is taken as such.
  const std::string keyword = ReadZeroTerminatedText(data, TTextCoding::Ascii);
  for (std::string_view known : kTextKeywords) {
    if (utf8::LowerAscii(keyword) == utf8::LowerAscii(known)) {
      const auto count = static_cast<uint32_t>(std::min<uint64_t>(data.Remaining(), kMaxMetaTextRead));
      AddValue(known, ReadUtf8OrAnsiText(data, count));
      return;
    }
  }
}

void TPngMeta::ReadPixelDensity(TStream& data) {
  const uint32_t x = data.ReadU32BE();
  const uint32_t y = data.ReadU32BE();
  const uint8_t unit = data.ReadU8();
  AddValue("PixelsPerUnitX", std::to_string(x));
  AddValue("PixelsPerUnitY", std::to_string(y));
  AddValue("PixelUnits", Named(unit, kPixelUnits));
}

}  // namespace vant
