/*
 * Checks the four-byte header, then walks the directory entries in one pass, keeping a running
 * largest and smallest size; the images themselves are not read.
 */
#include "metadata/IcoMeta.h"

namespace vant {

namespace {

struct TIconSize {
  uint32_t Width = 0;
  uint32_t Height = 0;
};

// A size byte of 0 stands for 256.
uint32_t IconSide(uint8_t b) { return b == 0 ? 256 : b; }

}  // namespace

void TIcoMeta::ReadFromStream(TStream& stream) {
  if (stream.Remaining() < 4 || !ReadIconHeader(stream)) return;
  ReadIconDirectory(stream);
}

bool TIcoMeta::ReadIconHeader(TStream& s) {
  const uint16_t reserved = s.ReadU16LE();
  const uint16_t type = s.ReadU16LE();
  return reserved == 0 && (type == 1 || type == 2);
}

void TIcoMeta::ReadIconDirectory(TStream& s) {
  const uint16_t count = s.ReadU16LE();
  if (count == 0) return;
  TIconSize largest, smallest;
  for (uint16_t i = 0; i < count; ++i) {
    // Braced initialisation evaluates left to right, so the width byte is read before the height
    // byte.
    const TIconSize size{IconSide(s.ReadU8()), IconSide(s.ReadU8())};
    // With the two size bytes this makes 16 per entry, leaving the stream at the next one.
    s.Skip(14);  // colours, reserved, planes or hotspot, bit count, data size and offset
    // The first entry seeds both: a smallest left at 0 x 0 could never be undercut.
    if (i == 0) {
      largest = smallest = size;
      continue;
    }
    if (size.Width > largest.Width || size.Height > largest.Height) largest = size;
    if (size.Width < smallest.Width || size.Height < smallest.Height) smallest = size;
  }
  // Stored only after the loop, so an exception in a cut-off directory leaves none of these
  // values.
  AddIntValue("ImageCount", count);
  AddIntValue("ImageWidth", static_cast<int32_t>(largest.Width));
  AddIntValue("ImageHeight", static_cast<int32_t>(largest.Height));
  AddIntValue("SmallestImageWidth", static_cast<int32_t>(smallest.Width));
  AddIntValue("SmallestImageHeight", static_cast<int32_t>(smallest.Height));
}

}  // namespace vant
