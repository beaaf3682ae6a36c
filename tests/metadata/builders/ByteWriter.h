// ByteWriter: the small growable byte buffer every fixture builder writes into.
//
// Tests describe metadata files as sequences of integers and texts in a chosen
// byte order; this keeps that bookkeeping in one place so the builders read like
// the file layouts they produce. Header-only, test code only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vant::test {

class ByteWriter {
 public:
  explicit ByteWriter(bool bigEndian = true) : big_(bigEndian) {}

  ByteWriter& U8(uint32_t v) {
    out_.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  ByteWriter& U16(uint32_t v) {
    if (big_) {
      U8(v >> 8);
      U8(v);
    } else {
      U8(v);
      U8(v >> 8);
    }
    return *this;
  }
  ByteWriter& U32(uint32_t v) {
    if (big_) {
      U16(v >> 16);
      U16(v);
    } else {
      U16(v);
      U16(v >> 16);
    }
    return *this;
  }
  ByteWriter& Bytes(std::string_view s) {
    out_.append(s);
    return *this;
  }
  ByteWriter& Fill(size_t count, char c = 0) {
    out_.append(count, c);
    return *this;
  }
  // Overwrites a 16/32-bit value at `pos` (for patching lengths and offsets).
  void PutU16(size_t pos, uint32_t v) {
    ByteWriter w(big_);
    w.U16(v);
    out_.replace(pos, 2, w.Str());
  }
  void PutU32(size_t pos, uint32_t v) {
    ByteWriter w(big_);
    w.U32(v);
    out_.replace(pos, 4, w.Str());
  }

  size_t Size() const { return out_.size(); }
  const std::string& Str() const { return out_; }
  std::string Take() { return std::move(out_); }
  bool BigEndian() const { return big_; }

 private:
  bool big_;
  std::string out_;
};

// 16/32-bit big-endian texts, for builders that assemble headers inline.
inline std::string Be16(uint32_t v) { return ByteWriter(true).U16(v).Take(); }
inline std::string Be32(uint32_t v) { return ByteWriter(true).U32(v).Take(); }

}  // namespace vant::test
