// SvgMeta: the reader of SVG images: the size from the root element's width and
// height, the title and description, and the RDF block of the metadata element (to a
// TXmp child).
//
// The whole file is parsed as one XML document, so its size is capped first; lengths
// are parsed strictly, so a text such as "inf", "nan" or a hexadecimal float gives no
// size instead of a value that cannot be stored as a number.
#pragma once

#include <cstdint>
#include <string_view>

#include <pugixml.hpp>

#include "metadata/MetaData.h"

namespace vant {

// Largest SVG file parsed.
constexpr uint64_t kMaxSvgBytes = 64u << 20;

class TSvgMeta : public TMetaData {
 public:
  // Throws EMetaFormat when the file is not well-formed XML; a larger file than
  // kMaxSvgBytes stores nothing.
  void ReadFromStream(TStream& stream) override;

 private:
  void ReadSvgAttributes(const pugi::xml_node& svg);
  void ReadSvgChildren(const pugi::xml_node& svg);
  void ReadSvgMetadata(const pugi::xml_node& metadata);
};

// An SVG length as whole pixels: a decimal number ("." as separator, optional
// exponent), with or without "px" after it, rounded to the nearest integer, halves to
// even ("1434.979px" gives 1435). Units other than px ("21cm"), percentages, "auto", "inf",
// "nan", hexadecimal forms and values outside the 32-bit range give 0.
int32_t ParseSvgLength(std::string_view text);

}  // namespace vant
