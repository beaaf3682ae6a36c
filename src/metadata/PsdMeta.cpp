/*
 * Walks a Photoshop file front to back: the header yields size and colour mode, the colour mode
 * data is passed over by its length, and selected image resources go to child readers. Each step
 * leaves the stream where the next one begins, so their order is fixed. A rejected header ends the
 * reading before either section.
 */
#include "metadata/PsdMeta.h"

#include <string>

#include "metadata/Exif.h"
#include "metadata/Iptc.h"
#include "metadata/Xmp.h"

namespace vant {

namespace {

constexpr uint16_t kExifResource = 1058;
constexpr uint16_t kExifResource3 = 1059;
constexpr uint16_t kXmpResource = 1060;

// Modes without a case, such as 5 and 6, give an empty text.
const char* ColorModeName(uint16_t mode) {
  switch (mode) {
    case 0: return "Bitmap";
    case 1: return "Grayscale";
    case 2: return "Indexed";
    case 3: return "RGB";
    case 4: return "CMYK";
    case 7: return "Multichannel";
    case 8: return "Duotone";
    case 9: return "Lab";
    default: return "";
  }
}

// A 4-byte signature, or an empty view when fewer bytes are left.
std::string_view ReadSignature(TStream& s, char (&buf)[4]) {
  return s.Read(buf, 4) == 4 ? std::string_view(buf, 4) : std::string_view();
}

}  // namespace

void TPsdMeta::ReadFromStream(TStream& stream) {
  if (!ReadPsdHeader(stream)) return;
  SkipColorModeData(stream);
  ReadImageResources(stream);
}

bool TPsdMeta::ReadPsdHeader(TStream& s) {
  char signature[4];
  if (ReadSignature(s, signature) != "8BPS" || s.ReadU16BE() != 1) return false;
  s.Skip(8);  // reserved, channel count
  // Height is stored before width.
  const uint32_t height = s.ReadU32BE();
  const uint32_t width = s.ReadU32BE();
  s.Skip(2);  // bits per channel
  const uint16_t mode = s.ReadU16BE();
  if (width != 0) AddValue("ImageWidth", std::to_string(width));
  if (height != 0) AddValue("ImageHeight", std::to_string(height));
  AddValue("ColorMode", ColorModeName(mode));
  return true;
}

// The length is read first, so the skip counts from the end of that field and lands on the length
// of the resource section.
void TPsdMeta::SkipColorModeData(TStream& s) { s.Skip(s.ReadU32BE()); }

void TPsdMeta::ReadImageResources(TStream& s) {
  const uint32_t length = s.ReadU32BE();
  if (length == 0) return;
  const uint64_t start = s.Position();
  char buf[4];
  std::string_view signature = ReadSignature(s, buf);
  // A short read gives an empty signature, which ends the loop like a foreign one.
  while (s.Position() - start < length && s.Position() + 10 < s.Size() && signature == "8BIM") {
    const uint16_t id = s.ReadU16BE();
    const uint8_t nameLength = s.ReadU8();
    // The length byte counts towards the padding: a name of 4 skips 5 bytes, an empty name 1.
    s.Skip(nameLength + ((nameLength + 1) % 2));  // Pascal string padded to even
    const uint32_t size = s.ReadU32BE();
    switch (id) {
      case kIptcResource: {
        TStream block = s.Take(size);
        Children.GetOrAddChild<TIptc>(kPriorityIptc).ReadFromStream(block);
        break;
      }
      case kExifResource:
      case kExifResource3: {
        TStream block = s.Take(size);
        Children.GetOrAddChild<TExif>(kPriorityExif).ReadFromStream(block);
        break;
      }
      case kXmpResource: {
        TStream block = s.Take(size);
        Children.GetOrAddChild<TXmp>(kPriorityXmp).ReadFromStream(block);
        break;
      }
      default:
        s.Skip(size);
    }
    // Data is padded to even too: without this step, a size of 5 would put the next signature one
    // byte off and end the loop.
    if (size % 2) s.Skip(1);
    signature = ReadSignature(s, buf);
  }
}

}  // namespace vant
