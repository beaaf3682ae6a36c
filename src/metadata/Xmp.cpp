#include "metadata/Xmp.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "metadata/Exif.h"
#include "metadata/XmlText.h"
#include "platform/Digest.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

constexpr std::string_view kPacketBegin = "<?xpacket begin=";
constexpr std::string_view kPacketEnd = "<?xpacket end=";
constexpr std::string_view kXmpMeta = "<x:xmpmeta";

enum class TPacketCoding { Utf8, Utf16LE, Utf16BE, Refused };

// The packet header "<?xpacket begin=" in UTF-16 of the given order.
bool StartsWithUtf16Header(std::string_view bytes, bool bigEndian) {
  if (bytes.size() < 2 * kPacketBegin.size()) return false;
  for (size_t i = 0; i < kPacketBegin.size(); ++i) {
    const char hi = bytes[2 * i + (bigEndian ? 0 : 1)];
    const char lo = bytes[2 * i + (bigEndian ? 1 : 0)];
    if (hi != 0 || lo != kPacketBegin[i]) return false;
  }
  return true;
}

TPacketCoding DetectCoding(std::string_view bytes) {
  bool big;
  if (StartsWithUtf16Header(bytes, false)) {
    big = false;
  } else if (StartsWithUtf16Header(bytes, true)) {
    big = true;
  } else {
    return TPacketCoding::Utf8;
  }
  // The byte-order mark inside begin="..." (after the 2-byte quote): a UTF-32 mark
  // means a packet this reader does not decode.
  const size_t mark = 2 * kPacketBegin.size() + 2;
  if (bytes.size() >= mark + 4) {
    std::string_view m = bytes.substr(mark, 4);
    if (m == std::string_view("\0\0\xFE\xFF", 4) || m == std::string_view("\xFE\xFF\0\0", 4))
      return TPacketCoding::Refused;
  }
  return big ? TPacketCoding::Utf16BE : TPacketCoding::Utf16LE;
}

}  // namespace

std::string XmpPropertyValue(const pugi::xml_node& element, size_t limit) {
  pugi::xml_node last = element.last_child();
  if (!last) return {};
  if (IsXmlText(last)) return XmlTextContent(last, limit);
  if (last.type() != pugi::node_element) return {};
  std::string out;
  bool first = true;
  for (pugi::xml_node item : last.children()) {
    if (!first) {
      if (out.size() >= limit) break;
      out.append(std::string_view(", ").substr(0, limit - out.size()));
    }
    first = false;
    if (!AppendXmlText(out, item, limit)) break;
  }
  return out;
}

namespace {

bool Contains(const char* text, std::string_view part) { return std::string_view(text).find(part) != std::string_view::npos; }

// The schemas whose properties make up the common vocabulary of photos and documents:
// written by the standards' own bodies to complement each other, their local names are
// stored as they are (dc:creator -> Creator). Known by their URI, or by their usual
// prefix where a packet declares none or another URI.
struct TCommonSchema {
  std::string_view Uri;
  std::string_view Prefix;
  bool ExifTexts;  // enumerated numbers take the texts the EXIF reader gives them
};
constexpr TCommonSchema kCommonSchemas[] = {
    {"http://www.w3.org/1999/02/22-rdf-syntax-ns#", "rdf", false},
    {"http://www.w3.org/XML/1998/namespace", "xml", false},
    {"http://purl.org/dc/elements/1.1/", "dc", false},
    {"http://ns.adobe.com/xap/1.0/", "xmp", false},
    {"http://ns.adobe.com/xap/1.0/", "xap", false},
    {"http://ns.adobe.com/xap/1.0/rights/", "xmpRights", false},
    {"http://ns.adobe.com/xap/1.0/rights/", "xapRights", false},
    {"http://ns.adobe.com/xap/1.0/mm/", "xmpMM", false},
    {"http://ns.adobe.com/xap/1.0/mm/", "xapMM", false},
    {"http://ns.adobe.com/xap/1.0/bj/", "xmpBJ", false},
    {"http://ns.adobe.com/xap/1.0/t/pg/", "xmpTPg", false},
    {"http://ns.adobe.com/xmp/1.0/DynamicMedia/", "xmpDM", false},
    {"http://ns.adobe.com/xmp/note/", "xmpNote", false},
    {"http://ns.adobe.com/pdf/1.3/", "pdf", false},
    {"http://ns.adobe.com/photoshop/1.0/", "photoshop", false},
    {"http://ns.adobe.com/tiff/1.0/", "tiff", true},
    {"http://ns.adobe.com/exif/1.0/", "exif", true},
    {"http://cipa.jp/exif/1.0/", "exifEX", true},
    {"http://ns.adobe.com/exif/1.0/aux/", "aux", false},
    {"http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/", "Iptc4xmpCore", false},
    {"http://iptc.org/std/Iptc4xmpExt/2008-02-29/", "Iptc4xmpExt", false},
    {"http://creativecommons.org/ns#", "cc", false},
};

// Declarations are looked for this many levels up from a property; XMP nests a
// property four levels deep.
constexpr int kMaxNamespaceDepth = 64;

// The URI that `prefix` stands for at `node`, from the xmlns declarations of the node
// and its ancestors (the default namespace for an empty prefix); empty when none.
std::string_view NamespaceUri(pugi::xml_node node, std::string_view prefix) {
  const std::string attribute = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
  for (int depth = 0; node && depth < kMaxNamespaceDepth; node = node.parent(), ++depth) {
    if (pugi::xml_attribute declared = node.attribute(attribute.c_str())) return declared.value();
  }
  return {};
}

const TCommonSchema* CommonSchema(std::string_view uri, std::string_view prefix) {
  for (const TCommonSchema& schema : kCommonSchemas) {
    if (schema.Uri == uri) return &schema;
  }
  for (const TCommonSchema& schema : kCommonSchemas) {
    if (schema.Prefix == prefix) return &schema;
  }
  return nullptr;
}

}  // namespace

TXmpKey XmpKeyOf(const pugi::xml_node& scope, const char* qualifiedName) {
  const std::string_view qualified(qualifiedName);
  const size_t colon = qualified.find(':');
  const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
  TXmpKey key;
  key.Name = XmlKeyName(qualifiedName);
  // An attribute without a prefix belongs to no namespace, an element without one to
  // the default namespace, which leaves no prefix to name it by: both keep the bare
  // name.
  if (prefix.empty()) return key;
  if (const TCommonSchema* schema = CommonSchema(NamespaceUri(scope, prefix), prefix)) {
    key.ExifTexts = schema->ExifTexts;
    return key;
  }
  // Any other schema (a program's own: Photo Mechanic, Camera Raw, Lightroom, ...)
  // uses local names of the common vocabulary with meanings of its own ("TimeCreated"
  // as "062751-0500", "Contrast" as "+25"): its properties are named by their prefix
  // too, so they never stand for a value of another block.
  std::string qualifiedKey = XmlKeyName(std::string(prefix).c_str());
  qualifiedKey += key.Name;
  key.Name = std::move(qualifiedKey);
  return key;
}

// ---- TXmp ----

void TXmp::ReadFromStream(TStream& stream) {
  const std::string bytes = stream.ReadUpTo(stream.Remaining());
  std::string decoded;
  std::string_view body = bytes;
  switch (DetectCoding(bytes)) {
    case TPacketCoding::Refused:
      return;
    case TPacketCoding::Utf16LE:
      decoded = Utf16LEToUtf8(bytes);
      body = decoded;
      break;
    case TPacketCoding::Utf16BE:
      decoded = Utf16BEToUtf8(bytes);
      body = decoded;
      break;
    case TPacketCoding::Utf8:
      break;
  }

  if (body.starts_with(kPacketBegin)) {
    const size_t close = body.find('>');
    if (close == std::string_view::npos) return;
    body.remove_prefix(close + 1);
    const size_t end = body.find(kPacketEnd);
    if (end == std::string_view::npos) return;
    body = body.substr(0, end);
  } else if (body.starts_with(kXmpMeta)) {
    body = body.substr(0, body.find(kPacketEnd));
  } else {
    return;
  }
  if (!body.empty()) ParseXmpText(body);
}

void TXmp::ParseXmpText(std::string_view text) {
  pugi::xml_document doc;
  ParseXmlText(doc, text, "XMP");
  for (pugi::xml_node meta : doc.children()) {
    if (!Contains(meta.name(), "xmpmeta") && !Contains(meta.name(), "xapmeta")) continue;
    for (pugi::xml_node rdf : meta.children()) {
      if (Contains(rdf.name(), "RDF")) ReadRdf(rdf);
    }
  }
}

void TXmp::ReadRdf(const pugi::xml_node& rdf) {
  for (pugi::xml_node child : rdf.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string name = XmlKeyName(child.name());
    if (name == "Description" || name == "Work") ReadDescription(child);
  }
}

void TXmp::AddProperty(const TXmpKey& key, std::string value) {
  // The EXIF schemas number what EXIF names ("1" for the orientation EXIF calls
  // "Horizontal (normal)"): one orientation reads alike whichever block holds it.
  int32_t number = 0;
  if (key.ExifTexts && !value.empty() && std::all_of(value.begin(), value.end(), IsAsciiDigit) &&
      ParseMetaInt(value, number)) {
    if (const char* text = ExifValueText(key.Name, static_cast<uint32_t>(number))) value = text;
  }
  AddValue(key.Name, value);
}

void TXmp::ReadDescription(const pugi::xml_node& description) {
  // Elements first, then attributes: a property given both ways keeps the element's.
  for (pugi::xml_node property : description.children()) {
    if (property.type() != pugi::node_element) continue;
    AddProperty(XmpKeyOf(property, property.name()), XmpPropertyValue(property, kXmpValueReadBytes));
  }
  for (pugi::xml_attribute attribute : description.attributes()) {
    const std::string_view name = attribute.name();
    if (name == "xmlns" || name.starts_with("xmlns:")) continue;
    AddProperty(XmpKeyOf(description, attribute.name()), attribute.value());
  }
}

// ---- TXmpExtended ----

void TXmpExtended::Reset() {
  std::vector<std::pair<uint32_t, std::string>>().swap(chunks_);  // clear() would keep the allocation
  heldBytes_ = 0;
  fullLength_ = 0;
  filled_.clear();
  digestAttempts_ = 0;
}

void TXmpExtended::FinishRead() { Reset(); }

bool TXmpExtended::Complete() const {
  return filled_.size() == 1 && filled_.begin()->first == 0 && filled_.begin()->second == fullLength_;
}

std::string TXmpExtended::Assemble() const {
  std::string packet(fullLength_, '\0');
  for (const auto& [offset, bytes] : chunks_) packet.replace(offset, bytes.size(), bytes);
  return packet;
}

void TXmpExtended::ReadFromStream(TStream& stream) {
  // A packet whose chunks all arrived but whose digest does not match is retried only
  // a few times (a later chunk may repair it); beyond that it is given up.
  constexpr int kMaxDigestAttempts = 4;

  const std::string guid = stream.ReadBytes(32);
  const uint32_t fullLength = stream.ReadU32BE();
  const uint32_t offset = stream.ReadU32BE();
  const uint64_t chunkLength = stream.Remaining();
  if (fullLength == 0 || fullLength > kMaxExtendedXmpBytes) return;
  // The chunks of a packet all lie in the file: a longer packet cannot complete.
  if (fullLength > stream.Source().Size()) return;
  if (offset > fullLength || chunkLength > fullLength - offset) return;  // cannot be placed

  if (fullLength_ != fullLength) {
    // Another packet: its bytes count as arrived only once its own chunks bring them.
    Reset();
    fullLength_ = fullLength;
  }
  if (chunkLength > 0) {
    std::string bytes(static_cast<size_t>(chunkLength), '\0');
    stream.ReadExact(bytes.data(), bytes.size());
    heldBytes_ += bytes.size();
    chunks_.emplace_back(offset, std::move(bytes));
    // Merge [offset, end) into the filled ranges.
    uint32_t begin = offset, end = offset + static_cast<uint32_t>(chunkLength);
    auto it = filled_.upper_bound(begin);
    if (it != filled_.begin() && std::prev(it)->second >= begin) --it;
    while (it != filled_.end() && it->first <= end) {
      begin = std::min(begin, it->first);
      end = std::max(end, it->second);
      it = filled_.erase(it);
    }
    filled_.emplace(begin, end);
  }
  if (!Complete() || digestAttempts_ >= kMaxDigestAttempts) return;
  ++digestAttempts_;

  std::string packet = Assemble();
  if (!utf8::EqualsIgnoreAsciiCase(Md5Hex(packet), guid)) return;

  Reset();
  TXmp xmp;
  xmp.SetFileTypes(FileTypes);
  xmp.ParseXmpText(packet);
  for (const auto& [key, value] : xmp.Values.Items()) {
    const TMetaKey* registered = FindMetaKey(key);
    Values.AddValue(registered ? std::string_view(registered->Name) : std::string_view(key), value);
  }
}

}  // namespace vant
