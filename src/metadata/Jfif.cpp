/*
 * Decodes the nine-byte header in one pass, version, unit, densities and thumbnail size, and
 * stores values only once every field has been read.
 */
#include "metadata/Jfif.h"

#include <fmt/format.h>

#include <iterator>

namespace vant {

void TJFIF::ReadFromStream(TStream& stream) {
  const uint8_t major = stream.ReadU8();
  const uint8_t minor = stream.ReadU8();
  const uint8_t unit = stream.ReadU8();
  const uint16_t xDensity = stream.ReadU16BE();
  const uint16_t yDensity = stream.ReadU16BE();
  const uint8_t thumbWidth = stream.ReadU8();
  const uint8_t thumbHeight = stream.ReadU8();

  // The minor number is padded to two digits, so 1 and 2 give "1.02".
  if (major != 0) AddValue("JFIFVersion", fmt::format("{}.{:02}", major, minor));
  static constexpr const char* kUnits[] = {"None", "inches", "cm"};
  // A unit above 2 stores no ResolutionUnit.
  if (unit < std::size(kUnits)) AddValue("ResolutionUnit", kUnits[unit]);
  AddIntValue("XResolution", xDensity);
  AddIntValue("YResolution", yDensity);
  AddIntValue("ThumbnailWidth", thumbWidth);
  AddIntValue("ThumbnailHeight", thumbHeight);
}

}  // namespace vant
