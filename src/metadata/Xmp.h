// Xmp: readers of XMP packets (RDF/XML) and of the extended XMP that JPEG files split
// over several segments.
//
// TXmp stores every simple property of a packet's descriptions under the property's
// local name (dc:creator -> Creator), or for a schema outside the common vocabulary
// under its prefix and local name (XmpKeyOf); arrays (rdf:Bag, rdf:Seq, rdf:Alt)
// become one text, the items joined by ", ". It is the child reader (priority
// kPriorityXmp) for the XMP block of JPEG, TIFF, PNG and the other container formats.
//
// TXmpExtended (priority kPriorityXmpExtended) collects the chunks of one extended
// packet, in any order, and reads the packet once the MD5 digest of the assembled
// bytes equals the GUID the chunks carry. The announced length is capped before
// anything is allocated, and the digest is only computed once every byte has
// arrived, so a file of many chunks costs one pass, not one per chunk. A packet can
// not be longer than the file that carries it, so a longer announced length is
// refused, and whatever is still being assembled is freed when the file's reading
// ends.
//
// The XML parser never expands external entities and builds the tree without
// recursion, so a hostile packet costs memory proportional to its size only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "metadata/MetaData.h"

namespace vant {

// The value text of a property element: the text of its last child, or for an array
// (rdf:Bag, rdf:Seq, rdf:Alt) the texts of the array's items joined by ", ". Joining
// stops at `limit` bytes: a real editing history holds megabytes of items, and the
// dictionary keeps only kMaxMetaValueBytes of them anyway.
std::string XmpPropertyValue(const pugi::xml_node& element, size_t limit);
// The limit used for stored values: a little more than a dictionary keeps, so the
// dictionary still cuts at a character boundary.
constexpr size_t kXmpValueReadBytes = kMaxMetaValueBytes + 4;

// The key of a property (element or attribute) named `qualifiedName` at `scope`: the
// local name for the schemas of the common vocabulary (Dublin Core, XMP, EXIF, TIFF,
// Photoshop, IPTC, ...), the prefix and the local name for any other schema
// (photomechanic:TimeCreated -> PhotomechanicTimeCreated), so that a program's own
// property never stands in for a standard value of the same local name. ExifTexts is
// set for the EXIF and TIFF schemas.
struct TXmpKey {
  std::string Name;
  bool ExifTexts = false;
};
TXmpKey XmpKeyOf(const pugi::xml_node& scope, const char* qualifiedName);

class TXmp : public TMetaData {
 public:
  std::string_view GroupName() const override { return "XMP"; }
  // Reads the rest of the stream as a packet: UTF-8, or UTF-16 (either order) when it
  // starts with the packet header in that form. Text that does not start with the
  // packet header or with "<x:xmpmeta" stores nothing.
  void ReadFromStream(TStream& stream) override;

  // Parses XMP text and stores the properties of its descriptions. Throws EMetaFormat
  // when the text is not well-formed XML; nothing is stored then.
  void ParseXmpText(std::string_view text);

  // Stores the properties of the rdf:Description (and Work) elements below an RDF
  // element; for formats whose own XML holds the RDF element.
  void ReadRdf(const pugi::xml_node& rdf);

 private:
  void ReadDescription(const pugi::xml_node& description);
  // Stores one property; the EXIF and TIFF schemas' enumerated numbers as the texts the
  // EXIF reader stores (tiff:Orientation 1 -> "Horizontal (normal)").
  void AddProperty(const TXmpKey& key, std::string value);
};

// Largest extended packet assembled; the announced length of a real one is a few
// megabytes at most.
constexpr uint32_t kMaxExtendedXmpBytes = 32u << 20;

class TXmpExtended : public TMetaData {
 public:
  std::string_view GroupName() const override { return "XMPEXTENDED"; }
  // REQUIRES: the stream is positioned just after the segment identifier and holds
  // one chunk: 32-digit GUID, full length and chunk offset (32-bit big-endian), bytes.
  void ReadFromStream(TStream& stream) override;
  // A packet still incomplete when its file's reading ends never completes: its
  // chunks are freed instead of living as long as the item.
  void FinishRead() override;

  // Bytes of the chunks held for the packet being assembled (0 when idle).
  uint64_t HeldBytes() const { return heldBytes_; }

 private:
  void Reset();
  bool Complete() const;
  // The packet from the held chunks, later chunks over earlier ones.
  std::string Assemble() const;

  // The chunks are kept as they arrive, not in a buffer of the announced length: a
  // file whose chunks keep announcing other lengths would otherwise have a buffer of
  // that length zero-filled for every chunk. What is held is at most what the file
  // holds, and the packet is put together only once its chunks cover it.
  uint32_t fullLength_ = 0;  // of the packet being assembled
  std::vector<std::pair<uint32_t, std::string>> chunks_;  // offset, bytes
  uint64_t heldBytes_ = 0;
  // Byte ranges of the packet already covered: start -> end, disjoint, merged.
  std::map<uint32_t, uint32_t> filled_;
  int digestAttempts_ = 0;
};

}  // namespace vant
