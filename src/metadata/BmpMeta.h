// BmpMeta: the reader of BMP images: the picture size from the information header,
// and the pixel density from the headers of 40 bytes and more.
//
// Only the OS/2 1.x header (12 bytes) holds 16-bit sizes; every later header, OS/2
// 2.x ones of 16 to 64 bytes included, holds signed 32-bit sizes (a negative height
// is a top-down bitmap and is kept with its sign).
#pragma once

#include "metadata/MetaData.h"

namespace vant {

class TBmpMeta : public TMetaData {
 public:
  // Files that do not start with "BM" store nothing.
  void ReadFromStream(TStream& stream) override;
};

}  // namespace vant
