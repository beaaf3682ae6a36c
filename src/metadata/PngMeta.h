// PngMeta: the reader of PNG files.
//
// The header chunk gives size, bit depth, colour type and coding methods; an iTXt
// chunk with the XMP keyword feeds a TXmp child and an eXIf chunk a TExif child, each
// as a window of the file. The standard texts of tEXt chunks ("Title", "Author", ...)
// and the pixel density of pHYs are stored as well. Every other chunk, image data included, is skipped by its
// length, which is checked against the file first, so each step moves forward.
#pragma once

#include "metadata/MetaData.h"

namespace vant {

class TPngMeta : public TMetaData {
 public:
  // Files whose first four bytes are not 89 50 4E 47 store nothing.
  void ReadFromStream(TStream& stream) override;

 private:
  void ReadHeader(TStream& data);
  void ReadText(TStream& data);
  void ReadPixelDensity(TStream& data);
};

}  // namespace vant
