#include "metadata/OOXmlMeta.h"

#include "metadata/XmlText.h"
#include "metadata/ZipPackage.h"

namespace vant {

namespace {

constexpr std::string_view kCorePart = "docProps/core.xml";
constexpr std::string_view kAppPart = "docProps/app.xml";
constexpr std::string_view kCustomPart = "docProps/custom.xml";

}  // namespace

void TOOXmlMeta::ReadFromStream(TStream& stream) {
  ForEachXmlPart(stream, {kCorePart, kAppPart, kCustomPart},
                 [this](std::string_view name, const pugi::xml_document& doc) {
                   for (pugi::xml_node root : doc.children()) {
                     if (name == kCustomPart) {
                       ReadCustomProperties(root);
                     } else {
                       ReadPropertyElements(root);
                     }
                   }
                 });
}

void TOOXmlMeta::ReadPropertyElements(const pugi::xml_node& root) {
  // An element with nested elements (the heading pairs of the extended part) gives
  // all their texts run together.
  for (pugi::xml_node node : root.children()) AddValue(XmlKeyName(node.name()), XmlTextContent(node));
}

void TOOXmlMeta::ReadCustomProperties(const pugi::xml_node& root) {
  for (pugi::xml_node node : root.children()) {
    const pugi::xml_attribute name = node.attribute("name");
    if (!name) continue;
    // The value sits in a typed element (vt:lpwstr, vt:i4, ...) below the property.
    const pugi::xml_node first = node.first_child();
    AddValue(name.value(), XmlTextContent(first ? first : node));
  }
}

}  // namespace vant
