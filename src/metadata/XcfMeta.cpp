/*
 * Walks a GIMP image from its first byte: header, image properties, then the parasites inside one
 * kind of property. The header comes first because the version found there decides where the
 * property list starts. Parasites that hold a ready EXIF or XMP block go to a child reader, while
 * GIMP's XML list of tags is split here into keys and groups. Both routes ask for children by the
 * same type and priority, so block values and tag values meet in one child.
 */
#include "metadata/XcfMeta.h"

#include <cstring>

#include "metadata/Exif.h"
#include "metadata/Iptc.h"
#include "metadata/MetaText.h"
#include "metadata/XmlText.h"
#include "metadata/Xmp.h"

namespace vant {

namespace {

// The property types acted on here; the others are passed over by their size.
constexpr uint32_t kPropEnd = 0;
constexpr uint32_t kPropCompression = 17;
constexpr uint32_t kPropParasites = 21;

const char* ColorModeName(uint32_t base) {
  switch (base) {
    case 0: return "RGB";
    case 1: return "Grayscale";
    case 2: return "Indexed";
    default: return "";
  }
}

const char* CompressionName(uint8_t c) {
  switch (c) {
    case 0: return "None";
    case 1: return "RLE";
    case 2: return "Zlib";
    case 3: return "Fractal";
    default: return "";
  }
}

}  // namespace

void TXcfMeta::ReadFromStream(TStream& stream) {
  uint32_t version = 0;
  if (!ReadXcfHeader(stream, version)) return;
  ReadProperties(stream, version);
}

bool TXcfMeta::ReadXcfHeader(TStream& s, uint32_t& version) {
  char magic[9];
  // A short or different start means another format, which is no error: the caller stops with
  // nothing stored.
  if (s.Read(magic, sizeof magic) != sizeof magic || std::string_view(magic, 9) != "gimp xcf ") return false;
  char tag[4];
  s.ReadExact(tag, sizeof tag);
  if (std::string_view(tag, 4) == "file") {
    version = 0;
  } else if (tag[0] == 'v' && tag[1] == '0') {
    // After "v0" two digits must follow, so "v011" gives 1 * 10 + 1 = 11. A tag such as "v100"
    // never gets here and is refused below without an exception.
    if (!IsAsciiDigit(tag[2]) || !IsAsciiDigit(tag[3]))
      throw EMetaFormat("Not a valid XCF version: " + DecodeText(std::string_view(tag + 2, 2), TTextCoding::Ascii));
    version = static_cast<uint32_t>((tag[2] - '0') * 10 + (tag[3] - '0'));
  } else {
    return false;
  }
  // The version tag is closed by a zero byte. It is checked before the first value is added, so a
  // refused header leaves no values behind.
  if (s.ReadU8() != 0) return false;
  const uint32_t width = s.ReadU32BE();
  const uint32_t height = s.ReadU32BE();
  const uint32_t base = s.ReadU32BE();
  Values.AddValue("XCFVersion", std::to_string(version));
  if (width != 0) AddValue("ImageWidth", std::to_string(width));
  if (height != 0) AddValue("ImageHeight", std::to_string(height));
  AddValue("ColorMode", ColorModeName(base));
  return true;
}

void TXcfMeta::ReadProperties(TStream& s, uint32_t version) {
  // From version 4 on this field stands between the colour mode and the first property; left
  // unread, it would be taken for a property type.
  if (version >= 4) s.Skip(4);  // precision
  for (;;) {
    const uint32_t type = s.ReadU32BE();
    // Leaves before the end property's own size is read, so the stream stops just after the type.
    if (type == kPropEnd) break;
    const uint32_t size = s.ReadU32BE();
    const uint64_t dataStart = s.Position();
    if (type == kPropCompression) {
      ReadCompression(s);
    } else if (type == kPropParasites) {
      ReadParasites(s.WindowClamped(dataStart, size));
    }
    // Every property is left by its size, whatever its reading consumed.
    s.Seek(AddOrThrow(dataStart, size));
  }
}

void TXcfMeta::ReadCompression(TStream& s) { AddValue("Compression", CompressionName(s.ReadU8())); }

// Tells three cases apart: an empty string for length 0, no value when the length exceeds what
// remains, else the text without its closing zero. "exif-data" has length 10: nine bytes are read
// and one is skipped.
std::optional<std::string> TXcfMeta::ReadXcfString(TStream& s) {
  const uint32_t length = s.ReadU32BE();  // counts the closing zero
  // Must precede the subtraction below, where an unsigned 0 - 1 would wrap to 4294967295.
  if (length == 0) return std::string();
  if (length > s.Remaining()) return std::nullopt;
  std::string text = DecodeText(s.ReadBytes(length - 1), TTextCoding::Utf8);
  s.Skip(1);
  return text;
}

// Each record is a name, four bytes of flags, a data length and the data. Records follow one
// another without padding, so one wrong step would misread the rest.
void TXcfMeta::ReadParasites(TStream p) {
  while (!p.IsEnd()) {
    const std::optional<std::string> name = ReadXcfString(p);
    if (!name) return;  // a name longer than the data: nothing more to trust
    p.Skip(4);          // flags
    const uint32_t length = p.ReadU32BE();
    // The next record starts right here. Skipping empty data also gives ReadImageMetadataParasite
    // the one byte it needs, since it reads Size() - 1 bytes.
    if (length == 0) continue;
    const uint64_t dataStart = p.Position();
    if (*name == "exif-data") {
      TStream data = p.Window(dataStart, length);
      ReadExifParasite(data);
    } else if (*name == "gimp-metadata") {
      TStream data = p.Window(dataStart, length);
      ReadXmpParasite(data);
    } else if (*name == "gimp-image-metadata") {
      TStream data = p.Window(dataStart, length);
      ReadImageMetadataParasite(data);
    }
    // Names not handled above have read none of their data, so this step passes over it too.
    p.Seek(AddOrThrow(dataStart, length));
  }
}

void TXcfMeta::ReadExifParasite(TStream& data) {
  char magic[4];
  data.ReadExact(magic, sizeof magic);
  // "Exif" and two zero bytes come before the TIFF block. Offsets in that block count from its own
  // start, so the child must get only what follows these six bytes.
  if (std::string_view(magic, 4) != "Exif" || data.ReadU16BE() != 0) return;
  TStream block = data.Rest();
  Children.GetOrAddChild<TExif>(kPriorityExif).ReadFromStream(block);
}

// The first ten bytes tell two forms apart. A bare packet is handed over whole, because TXmp
// checks the same opening text itself; after the marker "GIMP_XMP_1" only the rest is the packet.
void TXcfMeta::ReadXmpParasite(TStream& data) {
  char head[10];
  data.ReadExact(head, sizeof head);
  const std::string_view start(head, sizeof head);
  if (start == "<?xpacket " || start == "<x:xmpmeta") {
    TStream packet = data.Window(0, data.Size());
    Children.GetOrAddChild<TXmp>(kPriorityXmp).ReadFromStream(packet);
  } else if (start == "GIMP_XMP_1") {
    TStream packet = data.Rest();
    Children.GetOrAddChild<TXmp>(kPriorityXmp).ReadFromStream(packet);
  }
}

void TXcfMeta::ReadImageMetadataParasite(TStream& data) {
  // The document ends with a zero byte, which is not part of it.
  const std::string text = data.ReadBytes(data.Size() - 1);
  pugi::xml_document doc;
  ParseXmlText(doc, text, "GIMP metadata");
  const pugi::xml_node root = doc.first_child();
  // Default parsing keeps no XML declaration or comments, so the first child is the root element;
  // a sibling would be a second root.
  if (!root || root.next_sibling() || std::strcmp(root.name(), "metadata") != 0) return;
  for (pugi::xml_node tag : root.children("tag")) {
    const pugi::xml_attribute name = tag.attribute("name");
    if (!name) continue;
    std::string key, group;
    SplitTagName(name.value(), key, group);
    AddTagValue(group, key, XmlTextContent(tag));
  }
}

// "Xmp.dc.creator" gives key "Creator" and group "Xmp"; the middle part is dropped.
void TXcfMeta::SplitTagName(std::string_view name, std::string& key, std::string& group) {
  const size_t lastDot = name.rfind('.');
  key = std::string(lastDot == std::string_view::npos ? name : name.substr(lastDot + 1));
  if (!key.empty() && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 'a' + 'A');
  // A "/" marks a path into a structure, as in "Xmp.xmpMM.History[1]/stEvt:action". The emptied
  // key makes AddTagValue drop the tag.
  if (key.find('/') != std::string::npos) key.clear();
  group.clear();
  // Without a dot the whole name is the key, so a tag called just "Exif" gets no group.
  if (lastDot != std::string_view::npos) {
    const std::string_view first = name.substr(0, name.find('.'));
    if (first == "Exif" || first == "Xmp" || first == "Iptc") group = first;
  }
}

void TXcfMeta::AddTagValue(const std::string& group, const std::string& key, const std::string& value) {
  if (key.empty() || value.empty()) return;
  if (group == "Xmp") {
    Children.GetOrAddChild<TXmp>(kPriorityXmp).Values.AddValue(key, value);
  } else if (group == "Exif") {
    Children.GetOrAddChild<TExif>(kPriorityExif).Values.AddValue(key, value);
  } else if (group == "Iptc") {
    Children.GetOrAddChild<TIptc>(kPriorityIptc).Values.AddValue(key, value);
  } else {
    // Tags with no group or an unknown one stay with this reader, under the last part of their
    // name.
    Values.AddValue(key, value);
  }
}

}  // namespace vant
