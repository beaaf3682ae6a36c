// PngBuilder: PNG files made of chunks (with correct CRCs, so external tools accept
// them) for tests. Image data is a stand-in; the readers never decode it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ByteWriter.h"

namespace vant::test {

inline uint32_t Crc32(std::string_view bytes, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

class PngBuilder {
 public:
  PngBuilder() { w_.Bytes(std::string_view("\x89PNG\r\n\x1A\n", 8)); }

  PngBuilder& Chunk(std::string_view type, std::string_view data) {
    std::string typed(type);
    typed += data;
    w_.U32(static_cast<uint32_t>(data.size())).Bytes(typed).U32(Crc32(typed));
    return *this;
  }
  PngBuilder& Ihdr(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colorType = 2,
                   uint8_t compression = 0, uint8_t filter = 0, uint8_t interlace = 0) {
    ByteWriter b(true);
    b.U32(width).U32(height).U8(depth).U8(colorType).U8(compression).U8(filter).U8(interlace);
    return Chunk("IHDR", b.Str());
  }
  // iTXt with a keyword, uncompressed unless `compressed`, empty language and
  // translated keyword.
  PngBuilder& ITxt(std::string_view keyword, std::string_view text, bool compressed = false) {
    std::string d(keyword);
    d.push_back('\0');
    d.push_back(compressed ? 1 : 0);
    d.push_back('\0');
    d.push_back('\0');
    d.push_back('\0');
    d += text;
    return Chunk("iTXt", d);
  }
  PngBuilder& Xmp(std::string_view packet) { return ITxt("XML:com.adobe.xmp", packet); }
  PngBuilder& Exif(std::string_view tiff) { return Chunk("eXIf", tiff); }
  // A stored (uncompressed) zlib stream of one black RGB row per line, valid for
  // small images, so decoders accept the file.
  PngBuilder& Idat(uint32_t width, uint32_t height) {
    std::string raw;
    for (uint32_t y = 0; y < height; ++y) {
      raw.push_back('\0');
      raw.append(size_t{width} * 3, '\0');
    }
    ByteWriter z(true);
    z.U8(0x78).U8(0x01).U8(1);
    z.U8(raw.size() & 0xFF).U8(raw.size() >> 8).U8(~raw.size() & 0xFF).U8((~raw.size() >> 8) & 0xFF);
    z.Bytes(raw);
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
      a = (a + c) % 65521;
      b = (b + a) % 65521;
    }
    z.U32((b << 16) | a);
    return Chunk("IDAT", z.Str());
  }
  PngBuilder& Iend() { return Chunk("IEND", ""); }
  PngBuilder& Raw(std::string_view bytes) {
    w_.Bytes(bytes);
    return *this;
  }
  std::string Build() const { return w_.Str(); }

 private:
  ByteWriter w_{true};
};

}  // namespace vant::test
