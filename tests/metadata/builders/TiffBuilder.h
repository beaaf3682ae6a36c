// TiffBuilder: writes TIFF-structured blocks (EXIF blocks and whole TIFF files) for
// tests, in either byte order.
//
// A block is a list of directories. Each entry is given with its values; the builder
// decides whether they fit the 4-byte value field or go to an area after the
// directory, and fills in the offsets, including the pointers to sub-directories.
// Directories are laid out in the order they were added, so IFD0 is always first.
// For malformed blocks, build a sound one and patch bytes (Put16/Put32 at offsets
// taken from EntryOffset/IfdOffset).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ByteWriter.h"

namespace vant::test {

enum TiffType : uint16_t {
  kTiffByte = 1,
  kTiffAscii = 2,
  kTiffShort = 3,
  kTiffLong = 4,
  kTiffRational = 5,
  kTiffSByte = 6,
  kTiffUndefined = 7,
  kTiffSShort = 8,
  kTiffSLong = 9,
  kTiffSRational = 10,
  kTiffFloat = 11,
  kTiffDouble = 12,
  kTiffUtf8 = 129,
};

class TiffBuilder {
 public:
  explicit TiffBuilder(bool bigEndian = false, uint16_t magic = 42) : big_(bigEndian), magic_(magic) {
    ifds_.emplace_back();  // IFD0
  }

  // Adds a directory and returns its index (IFD0 is 0). Link it with Next() or Pointer().
  int AddIfd() {
    ifds_.emplace_back();
    return static_cast<int>(ifds_.size()) - 1;
  }
  // The directory written as "next" after `ifd` (IFD1 after IFD0).
  TiffBuilder& Next(int ifd, int next) {
    ifds_[ifd].next = next;
    return *this;
  }

  TiffBuilder& Ascii(int ifd, uint16_t tag, std::string_view text, bool zero = true) {
    std::string v(text);
    if (zero) v.push_back('\0');
    return Raw(ifd, tag, kTiffAscii, static_cast<uint32_t>(v.size()), v);
  }
  TiffBuilder& Utf8(int ifd, uint16_t tag, std::string_view text) {
    std::string v(text);
    v.push_back('\0');
    return Raw(ifd, tag, kTiffUtf8, static_cast<uint32_t>(v.size()), v);
  }
  TiffBuilder& Undefined(int ifd, uint16_t tag, std::string_view bytes) {
    return Raw(ifd, tag, kTiffUndefined, static_cast<uint32_t>(bytes.size()), std::string(bytes));
  }
  TiffBuilder& Byte(int ifd, uint16_t tag, std::vector<uint8_t> values) {
    std::string v(values.begin(), values.end());
    return Raw(ifd, tag, kTiffByte, static_cast<uint32_t>(values.size()), v);
  }
  TiffBuilder& Short(int ifd, uint16_t tag, std::vector<uint16_t> values) {
    ByteWriter w(big_);
    for (uint16_t x : values) w.U16(x);
    return Raw(ifd, tag, kTiffShort, static_cast<uint32_t>(values.size()), w.Take());
  }
  TiffBuilder& Long(int ifd, uint16_t tag, std::vector<uint32_t> values, uint16_t type = kTiffLong) {
    ByteWriter w(big_);
    for (uint32_t x : values) w.U32(x);
    return Raw(ifd, tag, type, static_cast<uint32_t>(values.size()), w.Take());
  }
  TiffBuilder& SLong(int ifd, uint16_t tag, int32_t value) {
    return Long(ifd, tag, {static_cast<uint32_t>(value)}, kTiffSLong);
  }
  TiffBuilder& Rational(int ifd, uint16_t tag, std::vector<std::pair<uint32_t, uint32_t>> values,
                        uint16_t type = kTiffRational) {
    ByteWriter w(big_);
    for (auto [n, d] : values) w.U32(n).U32(d);
    return Raw(ifd, tag, type, static_cast<uint32_t>(values.size()), w.Take());
  }
  TiffBuilder& SRational(int ifd, uint16_t tag, int32_t num, int32_t den) {
    return Rational(ifd, tag, {{static_cast<uint32_t>(num), static_cast<uint32_t>(den)}}, kTiffSRational);
  }
  // Pointer entry (34665 EXIF, 34853 GPS) to another directory of this block.
  TiffBuilder& Pointer(int ifd, uint16_t tag, int target) {
    Entry e{tag, kTiffLong, 1, {}, target};
    ifds_[ifd].entries.push_back(std::move(e));
    return *this;
  }
  // An entry of several LONG offsets to directories of this block (330 SubIFDs).
  TiffBuilder& Pointers(int ifd, uint16_t tag, std::vector<int> targets) {
    if (targets.size() == 1) return Pointer(ifd, tag, targets[0]);
    Entry e{tag, kTiffLong, static_cast<uint32_t>(targets.size()), std::string(4 * targets.size(), '\0'), -1};
    e.targets = std::move(targets);
    ifds_[ifd].entries.push_back(std::move(e));
    return *this;
  }
  // Bytes between the 8-byte header and IFD0 (a CR2 file's "CR", version and raw
  // directory offset); IFD0 then follows them.
  TiffBuilder& AfterHeader(std::string bytes) {
    afterHeader_ = std::move(bytes);
    return *this;
  }
  // Any entry with the given type, count and value bytes (already in block order).
  // Values of more than 4 bytes are placed after the directory.
  TiffBuilder& Raw(int ifd, uint16_t tag, uint16_t type, uint32_t count, std::string value) {
    ifds_[ifd].entries.push_back(Entry{tag, type, count, std::move(value), -1});
    return *this;
  }

  std::string Build() {
    // Pass 1: place the directories and their value areas.
    std::vector<uint32_t> start(ifds_.size());
    uint32_t pos = 8 + Even(afterHeader_.size());
    for (size_t i = 0; i < ifds_.size(); ++i) {
      start[i] = pos;
      pos += 2 + 12 * static_cast<uint32_t>(ifds_[i].entries.size()) + 4;
      for (const Entry& e : ifds_[i].entries)
        if (e.target < 0 && e.value.size() > 4) pos += Even(e.value.size());
    }
    ifdStart_ = start;
    // Pass 2: write.
    ByteWriter w(big_);
    w.Bytes(big_ ? "MM" : "II").U16(magic_).U32(8 + Even(afterHeader_.size())).Bytes(afterHeader_);
    if (afterHeader_.size() % 2) w.U8(0);
    entryStart_.assign(ifds_.size(), {});
    for (size_t i = 0; i < ifds_.size(); ++i) {
      const Ifd& d = ifds_[i];
      uint32_t area = start[i] + 2 + 12 * static_cast<uint32_t>(d.entries.size()) + 4;
      std::string areaBytes;
      w.U16(static_cast<uint32_t>(d.entries.size()));
      for (const Entry& e : d.entries) {
        entryStart_[i].push_back(static_cast<uint32_t>(w.Size()));
        w.U16(e.tag).U16(e.type).U32(e.count);
        if (e.target >= 0) {
          w.U32(start[e.target]);
        } else if (!e.targets.empty()) {
          ByteWriter offsets(big_);
          for (int target : e.targets) offsets.U32(start[target]);
          w.U32(area + static_cast<uint32_t>(areaBytes.size()));
          areaBytes += offsets.Take();
        } else if (e.value.size() <= 4) {
          std::string v = e.value;
          v.resize(4, '\0');
          w.Bytes(v);
        } else {
          w.U32(area + static_cast<uint32_t>(areaBytes.size()));
          areaBytes += e.value;
          areaBytes.resize(Even(areaBytes.size()), '\0');
        }
      }
      w.U32(d.next >= 0 ? start[d.next] : 0);
      w.Bytes(areaBytes);
    }
    return w.Take();
  }

  // Offsets inside the last Build() result, for patching malformed variants.
  uint32_t IfdOffset(int ifd) const { return ifdStart_[ifd]; }
  uint32_t EntryOffset(int ifd, size_t index) const { return entryStart_[ifd][index]; }
  bool BigEndian() const { return big_; }

 private:
  struct Entry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    std::string value;
    int target;  // directory index for pointer entries, else -1
    std::vector<int> targets = {};  // directory indices of an entry of several offsets
  };
  struct Ifd {
    std::vector<Entry> entries;
    int next = -1;
  };
  static uint32_t Even(size_t n) { return static_cast<uint32_t>((n + 1) & ~size_t{1}); }

  bool big_;
  uint16_t magic_;
  std::string afterHeader_;
  std::vector<Ifd> ifds_;
  std::vector<uint32_t> ifdStart_;
  std::vector<std::vector<uint32_t>> entryStart_;
};

// Patches a 16/32-bit value in a built block, in the block's byte order.
inline void Put16(std::string& block, size_t pos, uint32_t v, bool big) {
  ByteWriter w(big);
  w.U16(v);
  block.replace(pos, 2, w.Str());
}
inline void Put32(std::string& block, size_t pos, uint32_t v, bool big) {
  ByteWriter w(big);
  w.U32(v);
  block.replace(pos, 4, w.Str());
}

}  // namespace vant::test
