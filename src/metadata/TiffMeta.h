// TiffMeta: readers of whole TIFF files and the camera raw formats built on TIFF.
//
// The file itself is one TIFF-structured block, so these readers only attach a TExif
// child (priority kPriorityExif) and let it read the file from its first byte: the
// values of a TIFF file live in that child, except an IPTC block, which hangs under the
// file's reader as a JPEG's does (its by-line is the photo's author), and the size of
// a raw file's picture where IFD0 describes its preview (TExif::PictureWidth), which
// the file's reader stores as its own "ImageWidth" and "ImageHeight". The header's
// magic number tells the variants apart: 42 for TIFF and the raw formats that keep it,
// 85 for Panasonic RW2.
#pragma once

#include <cstdint>

#include "metadata/MetaData.h"

namespace vant {

class TTiffMeta : public TMetaData {
 public:
  // The header magic number accepted besides 42.
  virtual uint8_t GetMagicNumber() const { return 42; }
  void ReadFromStream(TStream& stream) override;
};

class TRW2Meta : public TTiffMeta {
 public:
  uint8_t GetMagicNumber() const override { return 85; }
};

}  // namespace vant
