#include "metadata/GifMeta.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "metadata/Exif.h"
#include "metadata/Xmp.h"

namespace vant {

namespace {

constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kImageSeparator = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kGraphicControl = 0xF9;
constexpr uint8_t kApplication = 0xFF;

void ExpectBlockSize(TStream& s, uint8_t expected) {
  const uint8_t size = s.ReadU8();
  if (size != expected)
    throw EMetaFormat(fmt::format("Error reading extension size. Expected {} but got {}", expected, size));
}

}  // namespace

std::string GifDurationText(uint32_t hundredths, std::string_view separator) {
  std::string text = std::to_string(hundredths / 100);
  const uint32_t cents = hundredths % 100;
  if (cents == 0) return text;
  text.append(separator);
  text += static_cast<char>('0' + cents / 10);
  if (cents % 10 != 0) text += static_cast<char>('0' + cents % 10);
  return text;
}

void TGifMeta::ReadFromStream(TStream& stream) {
  char header[6];
  if (stream.Read(header, sizeof header) != sizeof header) return;
  const std::string_view signature(header, 3), version(header + 3, 3);
  if (signature != "GIF" || (version != "87a" && version != "89a")) return;

  Values.AddValue("GIFVersion", version);
  ReadScreenDescriptor(stream);
  if (version != "89a") return;

  bool expectBlock = true;
  while (!stream.IsEnd()) {
    const uint8_t b = stream.ReadU8();
    if (b == 0) {
      expectBlock = true;
    } else if (!expectBlock) {
      stream.Skip(b);  // a data sub-block
    } else {
      switch (b) {
        case kExtension: {
          const uint8_t label = stream.ReadU8();
          if (label == kGraphicControl) {
            ReadGraphicControl(stream);
          } else if (label == kApplication) {
            ReadApplicationExtension(stream);
          }
          break;
        }
        case kImageSeparator:
          ReadImageDescriptor(stream);
          break;
        case kTrailer:
          stream.Seek(stream.Size());
          break;
        default:
          throw EMetaFormat(fmt::format("Unknown BlockIdentifier: 0x{:02X}", b));
      }
      expectBlock = false;
    }
  }
  Values.AddValue("FrameCount", std::to_string(FrameCount));
  Values.AddValue("Duration", GifDurationText(TotalDelay, ExifDecimalSeparator()));
}

void TGifMeta::ReadScreenDescriptor(TStream& s) {
  const uint16_t width = s.ReadU16LE();
  const uint16_t height = s.ReadU16LE();
  const uint8_t packed = s.ReadU8();
  s.Skip(2);  // background colour index, aspect ratio
  Values.AddValue("ImageWidth", std::to_string(width));
  Values.AddValue("ImageHeight", std::to_string(height));
  Values.AddValue("HasColorMap", (packed & 0x80) ? "1" : "0");
  if (packed & 0x80) SkipColorTable(s, packed);
}

void TGifMeta::SkipColorTable(TStream& s, uint8_t packed) { s.Skip(3 * (int64_t{2} << (packed & 7))); }

void TGifMeta::ReadImageDescriptor(TStream& s) {
  s.Skip(8);  // frame position and size
  const uint8_t packed = s.ReadU8();
  if (packed & 0x80) SkipColorTable(s, packed);
  s.Skip(1);  // LZW minimum code size
}

void TGifMeta::ReadGraphicControl(TStream& s) {
  ExpectBlockSize(s, 4);
  s.Skip(1);  // packed fields
  const uint16_t delay = s.ReadU16LE();
  s.Skip(1);  // transparent colour index
  ++FrameCount;
  // Saturates instead of wrapping: a sum past 497 days means a crafted file.
  TotalDelay = delay > UINT32_MAX - TotalDelay ? UINT32_MAX : TotalDelay + delay;
}

void TGifMeta::ReadApplicationExtension(TStream& s) {
  ExpectBlockSize(s, 11);
  char id[11];
  s.ReadExact(id, sizeof id);
  if (std::string_view(id, sizeof id) == "XMP DataXMP") ReadXmpData(s);
}

void TGifMeta::ReadXmpData(TStream& s) {
  // The packet is stored raw: each of its bytes doubles as a sub-block length, so the
  // packet runs from here up to the first byte that, read as a length, is zero. Those
  // bytes lie one after another in the file; the child reads them as a window.
  const uint64_t start = s.Position();
  uint64_t end = start;
  while (end < s.Size()) {
    s.Seek(end);
    const uint8_t length = s.ReadU8();
    if (length == 0) break;
    end = std::min(end + length, s.Size());
    if (end - start > kMaxGifXmpBytes) {
      // Too large to be a packet worth keeping: let the walk skip it as sub-blocks.
      s.Seek(start);
      return;
    }
  }
  // The walk goes on at the closing zero byte (or the end of the data).
  s.Seek(end);
  if (end == start) return;
  TStream packet = s.Window(start, end - start);
  Children.GetOrAddChild<TXmp>(kPriorityXmp).ReadFromStream(packet);
}

}  // namespace vant
