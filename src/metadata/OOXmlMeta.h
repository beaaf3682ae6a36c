// OOXmlMeta: the reader of Office Open XML packages (.docx, .xlsx, .pptx and their
// macro-enabled forms): the document properties of the core, extended and custom
// property parts.
//
// The package is read through the file's byte source like any other file (see
// ZipPackage.h): only the three property parts are decompressed, each capped, and a
// part that is not well-formed XML is passed over without losing the others.
#pragma once

#include <pugixml.hpp>

#include "metadata/MetaData.h"

namespace vant {

class TOOXmlMeta : public TMetaData {
 public:
  // Throws EMetaFormat when the file is not a zip archive; a package without the
  // property parts stores nothing.
  void ReadFromStream(TStream& stream) override;

 private:
  void ReadPropertyElements(const pugi::xml_node& root);
  void ReadCustomProperties(const pugi::xml_node& root);
};

}  // namespace vant
