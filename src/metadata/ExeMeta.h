// ExeMeta: the reader of Windows executables: product and version texts from the
// version resource.
//
// The PE file is parsed here instead of through an operating system: DOS header, PE
// header, section table, the resource directory down to the first version resource,
// and the VS_VERSIONINFO tree in it. Every address and length comes from the file, so
// each is checked against its section, its parent block and the file before use; the
// resource directory walk is bounded (three levels, entries checked), and a
// version-info block shorter than its own header or outside its parent ends the walk.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "metadata/MetaData.h"

namespace vant {

class TExeMeta : public TMetaData {
 public:
  // Files that are not PE executables, or have no version resource, store nothing.
  void ReadFromStream(TStream& stream) override;
};

// The string values of the first string table of a VS_VERSIONINFO block, by name.
// Exposed for tests.
std::map<std::string, std::string> ReadVersionStrings(std::string_view block);

}  // namespace vant
