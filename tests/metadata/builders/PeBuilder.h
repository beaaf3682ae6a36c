// PeBuilder: a small Windows executable (PE32 or PE32+) with one resource section
// holding a version resource, and the VS_VERSIONINFO blocks that go in it, for the
// executable reader's tests.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "metadata/builders/ByteWriter.h"

namespace vant::test {

inline std::string Utf16Z(std::string_view ascii) {
  ByteWriter w(false);
  for (char c : ascii) w.U16(static_cast<unsigned char>(c));
  return w.U16(0).Take();
}

inline void Pad4(std::string& s) { s.append((4 - s.size() % 4) % 4, '\0'); }

// One version-info node: length, value length (characters for text), type, key,
// value, children; its length does not count the padding after it.
inline std::string VersionNode(std::string_view key, std::string_view value, uint16_t valueLength, uint16_t type,
                               const std::vector<std::string>& children = {}) {
  std::string body(6, '\0');
  body += Utf16Z(key);
  Pad4(body);
  body += value;
  for (const std::string& child : children) {
    Pad4(body);
    body += child;
  }
  ByteWriter head(false);
  head.U16(static_cast<uint32_t>(body.size())).U16(valueLength).U16(type);
  body.replace(0, 6, head.Str());
  return body;
}

inline std::string VersionString(std::string_view name, std::string_view text) {
  return VersionNode(name, Utf16Z(text), static_cast<uint16_t>(text.size() + 1), 1);
}

// VS_VERSIONINFO with a fixed-info block, the string tables, and a translation.
inline std::string VersionInfo(const std::vector<std::vector<std::pair<std::string, std::string>>>& tables) {
  std::vector<std::string> tableNodes;
  for (const auto& strings : tables) {
    std::vector<std::string> entries;
    for (const auto& [name, text] : strings) entries.push_back(VersionString(name, text));
    tableNodes.push_back(VersionNode("040904B0", "", 0, 1, entries));
  }
  ByteWriter fixed(false);
  fixed.U32(0xFEEF04BD).U32(0x10000).Fill(44);
  const std::string translation = VersionNode("Translation", "\x09\x04\xB0\x04", 4, 0);
  return VersionNode("VS_VERSION_INFO", fixed.Str(), 52, 0,
                     {VersionNode("StringFileInfo", "", 0, 1, tableNodes), VersionNode("VarFileInfo", "", 0, 1, {translation})});
}

// A PE file whose resource section holds one resource of `type` (16 is a version
// resource) with `data`.
inline std::string PeFile(const std::string& data, bool pe32Plus = false, uint32_t type = 16) {
  constexpr uint32_t kSectionRva = 0x1000, kSectionOffset = 0x200;
  // Resource section: three directory levels, a data entry, the data.
  ByteWriter res(false);
  auto directory = [&res](uint32_t id, uint32_t target) {
    res.U32(0).U32(0).U16(0).U16(0).U16(0).U16(1).U32(id).U32(target);
  };
  directory(type, 0x80000000u | 0x18);
  directory(1, 0x80000000u | 0x30);
  directory(0x409, 0x48);
  res.U32(kSectionRva + 0x58).U32(static_cast<uint32_t>(data.size())).U32(0).U32(0);
  res.Bytes(data);
  std::string section = res.Take();
  Pad4(section);

  const uint32_t optionalSize = pe32Plus ? 240 : 224;
  ByteWriter w(false);
  w.Bytes("MZ").Fill(0x3A).U32(0x40);
  w.Bytes(std::string_view("PE\0\0", 4)).U16(pe32Plus ? 0x8664 : 0x14C).U16(1).U32(0).U32(0).U32(0);
  w.U16(optionalSize).U16(0x0102);
  const size_t optionalStart = w.Size();
  w.U16(pe32Plus ? 0x20B : 0x10B);
  w.Fill((pe32Plus ? 108 : 92) - 2);
  w.U32(16);
  for (uint32_t i = 0; i < 16; ++i) {
    if (i == 2) {
      w.U32(kSectionRva).U32(static_cast<uint32_t>(section.size()));
    } else {
      w.U32(0).U32(0);
    }
  }
  (void)optionalStart;
  w.Bytes(".rsrc").Fill(3).U32(static_cast<uint32_t>(section.size())).U32(kSectionRva);
  w.U32(static_cast<uint32_t>(section.size())).U32(kSectionOffset).Fill(12).U32(0x40000040);
  w.Fill(kSectionOffset - w.Size());
  w.Bytes(section);
  return w.Take();
}

}  // namespace vant::test
