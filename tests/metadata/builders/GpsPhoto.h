// GpsPhoto: a small JPEG whose EXIF holds a GPS position, for the tests of place names.
#pragma once

#include <cstdint>
#include <string>

#include "JpegBuilder.h"
#include "TiffBuilder.h"

namespace vant::test {

// A photo taken at `latitude` degrees north and `longitude` degrees east (whole
// degrees), with `tail` after its end.
inline std::string GpsPhoto(uint32_t latitude = 45, uint32_t longitude = 5, const std::string& tail = "") {
  TiffBuilder tiff(true);
  const int gps = tiff.AddIfd();
  tiff.Pointer(0, 34853, gps);
  tiff.Ascii(gps, 1, "N").Rational(gps, 2, {{latitude, 1}, {0, 1}, {0, 1}});
  tiff.Ascii(gps, 3, "E").Rational(gps, 4, {{longitude, 1}, {0, 1}, {0, 1}});
  return JpegBuilder().Exif(tiff.Build()).Sof(0xC0, 8, 8).ScanAndEnd().Build() + tail;
}

}  // namespace vant::test
