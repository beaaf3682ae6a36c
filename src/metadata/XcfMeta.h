// XcfMeta: the reader of GIMP images: file version, size, colour mode and
// compression from the header and image properties, and the parasites that carry
// metadata: EXIF and XMP blocks go to child readers; the tags of GIMP's own metadata
// parasite go to the EXIF, XMP or IPTC child named by their group, or to the reader
// itself.
//
// Parasites are read inside a window of their property's size, and each one's data
// inside a window of its own length, so a length that lies cannot make the walk read
// another parasite's bytes as its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "metadata/MetaData.h"

namespace vant {

class TXcfMeta : public TMetaData {
 public:
  // Files without the "gimp xcf " header and a known version tag store nothing. A
  // version tag "v0" followed by characters that are not digits, a malformed GIMP
  // metadata document and a parasite for a child that runs past the end of the
  // property end the reading with EMetaFormat.
  void ReadFromStream(TStream& stream) override;

  // A GIMP metadata tag name ("Exif.Image.Make") as the key (its last part, first
  // letter upper-cased; empty when that part holds "/") and the group ("Exif", "Xmp"
  // or "Iptc" when the name has at least two parts and starts with one of them, else
  // empty).
  static void SplitTagName(std::string_view name, std::string& key, std::string& group);

 private:
  bool ReadXcfHeader(TStream& s, uint32_t& version);
  void ReadProperties(TStream& s, uint32_t version);
  void ReadCompression(TStream& s);
  void ReadParasites(TStream parasites);
  static std::optional<std::string> ReadXcfString(TStream& s);
  void ReadExifParasite(TStream& data);
  void ReadXmpParasite(TStream& data);
  void ReadImageMetadataParasite(TStream& data);
  void AddTagValue(const std::string& group, const std::string& key, const std::string& value);
};

}  // namespace vant
