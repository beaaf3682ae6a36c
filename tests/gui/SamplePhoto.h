// A small photo the GUI tests build byte by byte: a JPEG with a frame of its own
// (300 x 200), JFIF, EXIF (Make "Canon", XResolution 300, Artist "Ann Example"), XMP
// with a title, and a comment. exiftool reads it and can rewrite it.
#pragma once

#include <string>

#include "metadata/ExifToolUtil.h"
#include "metadata/builders/JpegBuilder.h"
#include "metadata/builders/TiffBuilder.h"
#include "metadata/builders/XmpBuilder.h"

namespace vant::test {

// The suites that read and write the photo use the installed exiftool with what it
// reports it can do, never a fake left behind by an earlier suite.
inline void UseRealExifTool() {
  SetExifToolProgram("");
  ResetExifToolCapabilities();
  TExifToolUtil().LoadCapabilities();
}

inline std::string PhotoJpeg(const std::string& title = "Harbour") {
  TiffBuilder tiff(true);
  tiff.Ascii(0, 271, "Canon").Rational(0, 282, {{300, 1}}).Ascii(0, 315, "Ann Example");
  const std::string xmp = XmpPacket(
      XmpMeta("", "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" + title + "</rdf:li></rdf:Alt></dc:title>"));
  return JpegBuilder()
      .Jfif(1, 1, 1, 72, 72)
      .Exif(tiff.Build())
      .Xmp(xmp)
      .Comment("made for a test")
      .Dqt()
      .Sof(0xC0, 300, 200)
      .Dht()
      .ScanAndEnd()
      .Build();
}

}  // namespace vant::test
