// JpegMeta: the reader of JPEG files (and of MPO files, whose first image is a JPEG).
//
// It walks the marker segments up to the start of the scan (the image data itself is
// never read), stores the frame's size and coding process, and hands each
// application segment it recognises by its identifier to a child reader: JFIF
// (TJFIF), XMP (TXmp), extended XMP (TXmpExtended), EXIF (TExif) and Photoshop IPTC
// (TIptc). Each segment is handed over as a window of the file, never copied. A file
// without any of these blocks is searched for an IPTC block in an "AXS!" trailer.
#pragma once

#include "metadata/MetaData.h"

namespace vant {

class TJpegMeta : public TMetaData {
 public:
  // Not starting with FF D8: nothing is stored. A marker whose first byte is not FF
  // throws EMetaFormat("Invalid marker"); what was read before stays.
  void ReadFromStream(TStream& stream) override;

 private:
  void ReadApplicationSegment(TStream& segment);
  void ReadFrame(uint8_t marker, TStream& stream);
  void ReadTrailer(TStream& stream);
};

}  // namespace vant
