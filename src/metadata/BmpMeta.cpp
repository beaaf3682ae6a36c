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
}

}  // namespace vant
