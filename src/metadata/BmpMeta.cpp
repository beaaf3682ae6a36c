#include "metadata/BmpMeta.h"

#include <string>

namespace vant {

void TBmpMeta::ReadFromStream(TStream& stream) {
  char magic[2];
  if (stream.Read(magic, 2) != 2 || magic[0] != 'B' || magic[1] != 'M') return;
  stream.Skip(12);  // file size, reserved, pixel offset
  const uint32_t headerSize = stream.ReadU32LE();
  int64_t width, height;
  if (headerSize == 12) {
    width = stream.ReadU16LE();
    height = stream.ReadU16LE();
  } else {
    width = static_cast<int32_t>(stream.ReadU32LE());
    height = static_cast<int32_t>(stream.ReadU32LE());
  }
  Values.AddValue("ImageWidth", std::to_string(width));
  Values.AddValue("ImageHeight", std::to_string(height));
  // Windows headers (40 bytes and more) go on with planes, bits per pixel, compression
  // and image size, then the density in pixels per metre (<Img DPI>); writers that
  // know none leave 0 there.
  if (headerSize < 40 || stream.Remaining() < 20) return;
  stream.Skip(12);
  const uint32_t x = stream.ReadU32LE();
  const uint32_t y = stream.ReadU32LE();
  if (x != 0) Values.AddValue("PixelsPerMeterX", std::to_string(x));
  if (y != 0) Values.AddValue("PixelsPerMeterY", std::to_string(y));
}

}  // namespace vant
