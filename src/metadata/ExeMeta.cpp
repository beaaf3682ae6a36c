#include "metadata/ExeMeta.h"

#include <cstring>
#include <optional>

#include "metadata/MetaText.h"

namespace vant {

namespace {

constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kVersionResourceType = 16;
constexpr uint16_t kMaxSections = 96;
constexpr uint16_t kMaxDirectoryEntries = 4096;
// wLength is 16-bit: no version block is larger.
constexpr uint32_t kMaxVersionBlock = 0xFFFF;

struct TSection {
  uint32_t VirtualAddress = 0;
  uint32_t VirtualSize = 0;
  uint32_t RawSize = 0;
  uint32_t RawOffset = 0;
};

// Little-endian reads from a block in memory, bounds-checked.
struct TBlockReader {
  std::string_view Data;
  bool Has(size_t offset, size_t n) const { return offset <= Data.size() && n <= Data.size() - offset; }
  uint16_t U16(size_t offset) const {
    return static_cast<uint16_t>(static_cast<uint8_t>(Data[offset]) | static_cast<uint8_t>(Data[offset + 1]) << 8);
  }
};

size_t Align4(size_t n) { return (n + 3) & ~size_t{3}; }

// One node of the version-info tree: [Start, End) within the block, its key, and
// where its value and children begin.
struct TVersionNode {
  size_t Start = 0, End = 0;
  std::string Key;
  size_t ValueStart = 0;
  size_t ValueBytes = 0;
  size_t ChildrenStart = 0;
};

// The node at `offset` inside the parent range [offset, parentEnd), or nullopt when it
// is shorter than its 6-byte header or does not fit the parent.
std::optional<TVersionNode> ReadNode(const TBlockReader& r, size_t offset, size_t parentEnd) {
  if (!r.Has(offset, 6) || offset + 6 > parentEnd) return std::nullopt;
  const size_t length = r.U16(offset);
  if (length < 6 || length > parentEnd - offset) return std::nullopt;
  TVersionNode node;
  node.Start = offset;
  node.End = offset + length;
  const uint16_t valueLength = r.U16(offset + 2);
  const uint16_t type = r.U16(offset + 4);
  // The key: UTF-16 up to its zero character, inside the node.
  size_t p = offset + 6;
  std::string raw;
  while (p + 2 <= node.End && r.U16(p) != 0) {
    raw.append(r.Data.substr(p, 2));
    p += 2;
  }
  node.Key = Utf16LEToUtf8(raw);
  p += 2;  // the zero character
  node.ValueStart = std::min(Align4(p), node.End);
  // A text value's length counts UTF-16 characters, a binary one bytes.
  node.ValueBytes = std::min<size_t>(type == 1 ? size_t{valueLength} * 2 : valueLength, node.End - node.ValueStart);
  node.ChildrenStart = std::min(Align4(node.ValueStart + node.ValueBytes), node.End);
  return node;
}

std::string NodeText(const TBlockReader& r, const TVersionNode& node) {
  std::string_view value = r.Data.substr(node.ValueStart, node.ValueBytes & ~size_t{1});
  std::string raw;
  for (size_t i = 0; i + 1 < value.size(); i += 2) {
    if (value[i] == 0 && value[i + 1] == 0) break;
    raw.append(value.substr(i, 2));
  }
  return Utf16LEToUtf8(raw);
}

// Calls `visit` for each child of `parent`; stops at the first child that does not fit.
template <class F>
void ForEachChild(const TBlockReader& r, const TVersionNode& parent, F visit) {
  size_t offset = parent.ChildrenStart;
  while (offset < parent.End) {
    const std::optional<TVersionNode> child = ReadNode(r, offset, parent.End);
    if (!child) return;
    if (!visit(*child)) return;
    offset = Align4(child->End);
  }
}

// File offset of `rva` inside one of `sections` with `length` bytes available, or
// nullopt.
std::optional<uint64_t> RvaToOffset(const std::vector<TSection>& sections, uint32_t rva, uint64_t length) {
  for (const TSection& s : sections) {
    if (rva < s.VirtualAddress) continue;
    const uint64_t delta = rva - s.VirtualAddress;
    if (delta >= std::max(s.VirtualSize, s.RawSize)) continue;
    if (delta + length > s.RawSize) return std::nullopt;
    return uint64_t{s.RawOffset} + delta;
  }
  return std::nullopt;
}

// The first entry with `id` (or the first entry when id is 0) of the resource
// directory at `offset` inside the resource section window: the entry's data word.
std::optional<uint32_t> FindEntry(TStream& res, uint32_t offset, uint32_t id) {
  res.Seek(offset);
  res.Skip(12);  // characteristics, time stamp, version
  const uint16_t named = res.ReadU16LE();
  const uint16_t ids = res.ReadU16LE();
  const uint32_t count = uint32_t{named} + ids;
  if (count > kMaxDirectoryEntries) return std::nullopt;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t name = res.ReadU32LE();
    const uint32_t data = res.ReadU32LE();
    if (id == 0 || (!(name & 0x80000000u) && name == id)) return data;
  }
  return std::nullopt;
}

// The version resource's bytes, or empty.
std::string FindVersionResource(TStream& s) {
  char mz[2];
  if (s.Read(mz, 2) != 2 || mz[0] != 'M' || mz[1] != 'Z') return {};
  s.Seek(0x3C);
  const uint32_t peOffset = s.ReadU32LE();
  s.Seek(peOffset);
  char pe[4];
  if (s.Read(pe, 4) != 4 || std::memcmp(pe, "PE\0\0", 4) != 0) return {};
  s.Skip(2);  // machine
  const uint16_t sectionCount = s.ReadU16LE();
  s.Skip(12);  // time stamp, symbol table
  const uint16_t optionalSize = s.ReadU16LE();
  s.Skip(2);  // characteristics
  const uint64_t optionalStart = s.Position();
  const uint16_t magic = s.ReadU16LE();
  uint64_t directoryCountAt;
  if (magic == 0x10B) {
    directoryCountAt = 92;
  } else if (magic == 0x20B) {
    directoryCountAt = 108;
  } else {
    return {};
  }
  if (optionalSize < directoryCountAt + 4 + 8 * (kResourceDirectoryIndex + 1)) return {};
  s.Seek(optionalStart + directoryCountAt);
  if (s.ReadU32LE() <= kResourceDirectoryIndex) return {};
  s.Skip(8 * kResourceDirectoryIndex);
  const uint32_t resourceRva = s.ReadU32LE();
  const uint32_t resourceSize = s.ReadU32LE();
  if (resourceRva == 0 || resourceSize == 0) return {};

  if (sectionCount > kMaxSections) return {};
  s.Seek(optionalStart + optionalSize);
  std::vector<TSection> sections(sectionCount);
  for (TSection& section : sections) {
    s.Skip(8);  // name
    section.VirtualSize = s.ReadU32LE();
    section.VirtualAddress = s.ReadU32LE();
    section.RawSize = s.ReadU32LE();
    section.RawOffset = s.ReadU32LE();
    s.Skip(16);
  }
  // The resource directory as a window: every offset inside it is relative to it.
  const std::optional<uint64_t> resourceOffset = RvaToOffset(sections, resourceRva, 16);
  if (!resourceOffset) return {};
  uint64_t available = 0;
  for (const TSection& section : sections) {
    if (resourceRva >= section.VirtualAddress && resourceRva - section.VirtualAddress < section.RawSize)
      available = section.RawSize - (resourceRva - section.VirtualAddress);
  }
  TStream res = s.WindowClamped(*resourceOffset, std::min<uint64_t>(resourceSize, available));

  // Type (16), then the first name, then the first language: a data entry.
  std::optional<uint32_t> entry = FindEntry(res, 0, kVersionResourceType);
  for (int level = 0; level < 2; ++level) {
    if (!entry || !(*entry & 0x80000000u)) return {};
    entry = FindEntry(res, *entry & 0x7FFFFFFFu, 0);
  }
  if (!entry || (*entry & 0x80000000u)) return {};
  res.Seek(*entry);
  const uint32_t dataRva = res.ReadU32LE();
  const uint32_t dataSize = std::min(res.ReadU32LE(), kMaxVersionBlock);
  const std::optional<uint64_t> dataOffset = RvaToOffset(sections, dataRva, dataSize);
  if (!dataOffset) return {};
  s.Seek(*dataOffset);
  return s.ReadBytes(dataSize);
}

}  // namespace

std::map<std::string, std::string> ReadVersionStrings(std::string_view block) {
  std::map<std::string, std::string> strings;
  const TBlockReader r{block};
  const std::optional<TVersionNode> root = ReadNode(r, 0, block.size());
  if (!root || root->Key != "VS_VERSION_INFO") return strings;
  ForEachChild(r, *root, [&](const TVersionNode& info) {
    if (info.Key != "StringFileInfo") return true;
    // The first string table only.
    ForEachChild(r, info, [&](const TVersionNode& table) {
      ForEachChild(r, table, [&](const TVersionNode& entry) {
        strings.emplace(entry.Key, NodeText(r, entry));
        return true;
      });
      return false;
    });
    return false;
  });
  return strings;
}

void TExeMeta::ReadFromStream(TStream& stream) {
  const std::string block = FindVersionResource(stream);
  if (block.empty()) return;
  const std::map<std::string, std::string> strings = ReadVersionStrings(block);
  auto get = [&strings](const char* name) {
    auto it = strings.find(name);
    return it == strings.end() ? std::string() : it->second;
  };
  const std::string version = get("ProductVersion");
  AddValue("Product", get("ProductName"));
  AddValue("Version", version);
  const size_t dot = version.find('.');
  AddValue("VersionMajor", version.substr(0, dot));
  if (dot != std::string::npos) AddValue("VersionMinor", version.substr(dot + 1, version.find('.', dot + 1) - dot - 1));
  AddValue("FileVersion", get("FileVersion"));
  AddValue("Company", get("CompanyName"));
  AddValue("Description", get("FileDescription"));
}

}  // namespace vant
