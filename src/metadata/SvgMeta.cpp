/*
 * Loads an SVG document into a tree and walks it one level per method: the top-level "svg"
 * element's attributes, then its direct children, then the children of its metadata element. Sizes
 * and texts become values of this reader, while RDF nodes go to a TXmp child. Lengths must pass a
 * grammar check before they are converted, and an unreadable one becomes 0.
 */
#include "metadata/SvgMeta.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "metadata/MetaText.h"
#include "metadata/XmlText.h"
#include "metadata/Xmp.h"

namespace vant {

namespace {

// [+-]digits[.digits][(e|E)[+-]digits], or [+-].digits...: a plain decimal number.
bool IsPlainDecimal(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && IsAsciiDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsAsciiDigit(t[i])) ++i, ++digits;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass but "." and "+" fail.
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < t.size() && IsAsciiDigit(t[i])) ++i, ++exponent;
    // An "e" needs digits after it, which also turns down units such as "2em".
    if (exponent == 0) return false;
  }
  return i == t.size();
}

}  // namespace

int32_t ParseSvgLength(std::string_view text) {
  // Pixels may have decimals as well ("1434.979px", as drawing programs write them).
  if (text.ends_with("px")) text.remove_suffix(2);
  // Also stops an empty text, as "px" alone leaves, before front() is called on it.
  if (!IsPlainDecimal(text)) return 0;
  if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no plus sign
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A well-formed number can still overflow a double: "1e999" ends here with 0.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
  const double rounded = std::nearbyint(value);  // default rounding: halves to even
  // Checked before the cast, since converting an out-of-range double to an integer is undefined
  // behaviour.
  if (rounded < INT32_MIN || rounded > INT32_MAX) return 0;
  return static_cast<int32_t>(rounded);
}

void TSvgMeta::ReadFromStream(TStream& stream) {
  if (stream.Remaining() > kMaxSvgBytes) return;
  const std::string text = stream.ReadUpTo(stream.Remaining());
  pugi::xml_document doc;
  ParseXmlText(doc, text, "SVG");
  for (pugi::xml_node svg : doc.children()) {
    // The name must match exactly, so a prefixed root such as "svg:svg" is passed over.
    if (std::strcmp(svg.name(), "svg") != 0) continue;
    ReadSvgAttributes(svg);
    ReadSvgChildren(svg);
  }
}

void TSvgMeta::ReadSvgAttributes(const pugi::xml_node& svg) {
  for (pugi::xml_attribute attribute : svg.attributes()) {
    const std::string_view name = attribute.name();
    if (name == "width") {
      AddIntValue("ImageWidth", ParseSvgLength(attribute.value()));
    } else if (name == "height") {
      AddIntValue("ImageHeight", ParseSvgLength(attribute.value()));
    }
  }
}

void TSvgMeta::ReadSvgChildren(const pugi::xml_node& svg) {
  for (pugi::xml_node child : svg.children()) {
    const std::string name = XmlKeyName(child.name());
    if (name == "Title" || name == "Desc") {
      AddValue(name, XmlTextContent(child));
    } else if (name == "Metadata") {
      ReadSvgMetadata(child);
    }
  }
}

void TSvgMeta::ReadSvgMetadata(const pugi::xml_node& metadata) {
  for (pugi::xml_node child : metadata.children()) {
    if (XmlKeyName(child.name()) == "RDF") Children.GetOrAddChild<TXmp>(kPriorityXmp).ReadRdf(child);
  }
}

}  // namespace vant
