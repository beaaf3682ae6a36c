// Jfif: the reader of the JFIF header in a JPEG's APP0 segment (version, density,
// thumbnail size). A TJFIF is attached to TJpegMeta with priority kPriorityJfif, so
// its densities answer before the EXIF resolutions do.
#pragma once

#include "metadata/MetaData.h"

namespace vant {

class TJFIF : public TMetaData {
 public:
  std::string_view GroupName() const override { return "JFIF"; }
  // REQUIRES: the stream is positioned just after "JFIF" and its zero byte.
  // A header cut short throws EMetaFormat after nothing was stored.
  void ReadFromStream(TStream& stream) override;
};

}  // namespace vant
