#include "metadata/OdfMeta.h"

#include "metadata/XmlText.h"
#include "metadata/ZipPackage.h"

namespace vant {

void TOdfMeta::ReadFromStream(TStream& stream) {
  ForEachXmlPart(stream, {"meta.xml"}, [this](std::string_view, const pugi::xml_document& doc) {
    // office:document-meta, then office:meta below it.
    for (pugi::xml_node root : doc.children()) {
      if (!root.first_child()) continue;
      for (pugi::xml_node meta : root.children()) ReadMetaElement(meta);
    }
  });
}

void TOdfMeta::ReadMetaElement(const pugi::xml_node& meta) {
  for (pugi::xml_node node : meta.children()) {
    const std::string name = XmlKeyName(node.name());
    if (name == "DocumentStatistic") {
      ReadStatisticAttributes(node);
    } else {
      // Every meta:user-defined field lands under the one key UserDefined: the
      // first one wins.
      AddValue(name, XmlTextContent(node));
    }
  }
}

void TOdfMeta::ReadStatisticAttributes(const pugi::xml_node& statistic) {
  for (pugi::xml_attribute attribute : statistic.attributes()) AddValue(XmlKeyName(attribute.name()), attribute.value());
}

}  // namespace vant
