// OdfMeta: the reader of OpenDocument packages (.odt, .ods, .odp): the elements of
// the meta part ("meta.xml") and the counts of its document statistic.
//
// Read through the file's byte source like any other file (see ZipPackage.h); the
// part is capped in size before it is parsed.
#pragma once

#include <pugixml.hpp>

#include "metadata/MetaData.h"

namespace vant {

class TOdfMeta : public TMetaData {
 public:
  // Throws EMetaFormat when the file is not a zip archive; a package without a
  // readable meta part stores nothing.
  void ReadFromStream(TStream& stream) override;

 private:
  void ReadMetaElement(const pugi::xml_node& meta);
  void ReadStatisticAttributes(const pugi::xml_node& statistic);
};

}  // namespace vant
