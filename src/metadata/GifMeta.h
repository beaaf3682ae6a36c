// GifMeta: the reader of GIF images.
//
// The header and logical screen descriptor give the version, the size and whether a
// global colour table exists. For GIF89a the block list is walked to its trailer,
// counting graphic control extensions (frames) and summing their delays; an XMP
// application extension feeds a TXmp child. The walk reads the file's own buffered
// stream byte by byte and skips data sub-blocks by their lengths, so a large
// animation costs no copy and every step moves forward.
#pragma once

#include <cstdint>

#include "metadata/MetaData.h"

namespace vant {

// Largest XMP packet taken from a GIF's application extension; a larger one is
// passed over like any other application's data.
constexpr uint64_t kMaxGifXmpBytes = 16u << 20;

class TGifMeta : public TMetaData {
 public:
  uint32_t FrameCount = 0;  // graphic control extensions seen
  uint32_t TotalDelay = 0;  // sum of their delays, hundredths of a second

  // Files that are not "GIF87a" or "GIF89a" store nothing. A block the walk does not
  // know, or an extension with a wrong block size, ends the reading with EMetaFormat
  // (the header's values stay; the counts are not stored).
  void ReadFromStream(TStream& stream) override;

 private:
  void ReadScreenDescriptor(TStream& s);
  void ReadImageDescriptor(TStream& s);
  void ReadGraphicControl(TStream& s);
  void ReadApplicationExtension(TStream& s);
  void ReadXmpData(TStream& s);
  static void SkipColorTable(TStream& s, uint8_t packed);
};

// Hundredths of a second as the shortest decimal text of seconds, with `separator`
// as the decimal separator: 50 -> "0.5", 15 -> "0.15", 200 -> "2".
std::string GifDurationText(uint32_t hundredths, std::string_view separator);

}  // namespace vant
