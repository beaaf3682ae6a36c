#include "metadata/Xmp.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/Digest.h"
#include "metadata/XmlText.h"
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

}  // namespace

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

void TXmp::ReadDescription(const pugi::xml_node& description) {
  // Elements first, then attributes: a property given both ways keeps the element's.
  for (pugi::xml_node property : description.children()) {
    if (property.type() != pugi::node_element) continue;
    AddValue(XmlKeyName(property.name()), XmpPropertyValue(property, kXmpValueReadBytes));
  }
  for (pugi::xml_attribute attribute : description.attributes()) {
    if (std::string_view(attribute.name()).starts_with("xmlns:")) continue;
    AddValue(XmlKeyName(attribute.name()), attribute.value());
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
