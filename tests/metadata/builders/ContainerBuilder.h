// ContainerBuilder: byte builders for the container formats of nested boxes, chunks
// and objects: QuickTime/ISO atoms (big-endian sizes that count the header), RIFF
// chunks (little-endian sizes that do not, a pad byte after odd data) and ASF objects
// (a GUID and a 64-bit size that counts the 24 header bytes). Tests describe a file as
// nested calls, e.g. Atom("moov", Atom("mvhd", ...) + Atom("trak", ...)).
// Header-only, test code only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "metadata/builders/ByteWriter.h"

namespace vant::test {

inline std::string Le16(uint32_t v) { return ByteWriter(false).U16(v).Take(); }
inline std::string Le32(uint32_t v) { return ByteWriter(false).U32(v).Take(); }
inline std::string Le64(uint64_t v) { return Le32(static_cast<uint32_t>(v)) + Le32(static_cast<uint32_t>(v >> 32)); }
inline std::string Be64(uint64_t v) { return Be32(static_cast<uint32_t>(v >> 32)) + Be32(static_cast<uint32_t>(v)); }

// ---- QuickTime / ISO base media ----

// An atom: 32-bit size (header included), 4-byte type, content.
inline std::string Atom(std::string_view type, std::string_view content) {
  return Be32(static_cast<uint32_t>(8 + content.size())) + std::string(type) + std::string(content);
}
// A "full box": version and 24 flag bits before the content.
inline std::string FullAtom(std::string_view type, uint8_t version, uint32_t flags, std::string_view content) {
  return Atom(type, Be32((uint32_t{version} << 24) | (flags & 0xFFFFFF)) + std::string(content));
}
inline std::string Ftyp(std::string_view brand) { return Atom("ftyp", std::string(brand) + Be32(0) + std::string(brand)); }

// A version-0 movie header with the given times, time scale and duration.
inline std::string Mvhd(uint32_t created, uint32_t modified, uint32_t scale, uint32_t duration) {
  return FullAtom("mvhd", 0, 0, Be32(created) + Be32(modified) + Be32(scale) + Be32(duration) + std::string(80, '\0'));
}
// A track holding a version-0 track header (84 bytes of content) of the given size.
inline std::string Trak(uint16_t width, uint16_t height) {
  const std::string tkhd = FullAtom("tkhd", 0, 3, std::string(72, '\0') + Be32(uint32_t{width} << 16) + Be32(uint32_t{height} << 16));
  return Atom("trak", tkhd + Atom("mdia", std::string(16, '\0')));
}
// An item-list "data" atom: type indicator, locale 0, value.
inline std::string Data(uint32_t typeIndicator, std::string_view value, uint32_t locale = 0) {
  return Atom("data", Be32(typeIndicator) + Be32(locale) + std::string(value));
}
// A "keys" atom of "mdta" keys.
inline std::string Keys(std::initializer_list<std::string_view> names) {
  std::string entries;
  for (std::string_view n : names) entries += Be32(static_cast<uint32_t>(8 + n.size())) + "mdta" + std::string(n);
  return FullAtom("keys", 0, 0, Be32(static_cast<uint32_t>(names.size())) + entries);
}
// An "ispe" property of the given size.
inline std::string Ispe(uint32_t width, uint32_t height) { return FullAtom("ispe", 0, 0, Be32(width) + Be32(height)); }
// An "infe" entry of version 2: item id, protection index, 4-character type, name and,
// for "mime", content type.
inline std::string Infe(uint16_t id, std::string_view type, std::string_view contentType = {}) {
  std::string body = Be16(id) + Be16(0) + std::string(type) + std::string("\0", 1);
  if (type == "mime") body += std::string(contentType) + std::string("\0", 1);
  return FullAtom("infe", 2, 0, body);
}

// ---- RIFF ----

inline std::string Chunk(std::string_view id, std::string_view data) {
  std::string c = std::string(id) + Le32(static_cast<uint32_t>(data.size())) + std::string(data);
  if (data.size() % 2 != 0) c.push_back('\0');
  return c;
}
inline std::string List(std::string_view type, std::string_view chunks) { return Chunk("LIST", std::string(type) + std::string(chunks)); }
inline std::string Riff(std::string_view form, std::string_view chunks) { return Chunk("RIFF", std::string(form) + std::string(chunks)); }

// ---- ASF ----

// The 16 bytes of a GUID written as text ("75B22630-668E-11CF-A6D9-00AA0062CE6C"): the
// first three fields little-endian, the rest as written.
inline std::string AsfGuid(std::string_view text) {
  auto hex = [&](size_t at, size_t digits) {
    uint64_t v = 0;
    for (size_t i = 0; i < digits; ++i) {
      const char c = text[at + i];
      v = v * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return v;
  };
  std::string g = Le32(static_cast<uint32_t>(hex(0, 8))) + Le16(static_cast<uint32_t>(hex(9, 4))) +
                  Le16(static_cast<uint32_t>(hex(14, 4)));
  for (size_t at : {19u, 21u, 24u, 26u, 28u, 30u, 32u, 34u}) g.push_back(static_cast<char>(hex(at, 2)));
  return g;
}
inline std::string AsfObject(std::string_view guidText, std::string_view data) {
  return AsfGuid(guidText) + Le64(24 + data.size()) + std::string(data);
}

}  // namespace vant::test
