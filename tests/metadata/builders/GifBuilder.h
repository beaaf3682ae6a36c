// GifBuilder: GIF files block by block (little-endian), for the GIF reader's tests.
#pragma once

#include <string>
#include <string_view>

#include "metadata/builders/ByteWriter.h"

namespace vant::test {

class GifBuilder {
 public:
  // Header and logical screen descriptor; a global colour table of 3 x 2^(bits+1)
  // bytes when bits >= 0.
  GifBuilder(std::string_view version, uint16_t width, uint16_t height, int tableBits = -1) {
    w_.Bytes("GIF").Bytes(version).U16(width).U16(height);
    w_.U8(tableBits >= 0 ? 0x80 | tableBits : 0).U8(0).U8(0);
    if (tableBits >= 0) w_.Fill(3u << (tableBits + 1), '\x11');
  }
  GifBuilder& Gce(uint16_t delay, uint8_t blockSize = 4) {
    w_.U8(0x21).U8(0xF9).U8(blockSize).U8(0).U16(delay).U8(0);
    if (blockSize > 4) w_.Fill(blockSize - 4u);
    w_.U8(0);
    return *this;
  }
  // One frame: descriptor, optional local colour table, code size, two data sub-blocks.
  GifBuilder& Image(int tableBits = -1) {
    w_.U8(0x2C).U16(0).U16(0).U16(1).U16(1).U8(tableBits >= 0 ? 0x80 | tableBits : 0);
    if (tableBits >= 0) w_.Fill(3u << (tableBits + 1), '\x3B');
    w_.U8(2).U8(3).Bytes("\x2C\x21\xF9").U8(1).U8(0x3B).U8(0);
    return *this;
  }
  GifBuilder& Netscape() {
    w_.U8(0x21).U8(0xFF).U8(11).Bytes("NETSCAPE2.0").U8(3).U8(1).U16(0).U8(0);
    return *this;
  }
  GifBuilder& Comment(std::string_view text) {
    w_.U8(0x21).U8(0xFE).U8(static_cast<uint8_t>(text.size())).Bytes(text).U8(0);
    return *this;
  }
  // An XMP application extension: the packet raw, then the 258-byte "magic trailer"
  // (01, FF down to 00) that lets a sub-block walk land on the terminator.
  GifBuilder& Xmp(std::string_view packet) {
    w_.U8(0x21).U8(0xFF).U8(11).Bytes("XMP DataXMP").Bytes(packet).U8(1);
    for (int v = 0xFF; v >= 0; --v) w_.U8(v);
    w_.U8(0);
    return *this;
  }
  GifBuilder& Raw(std::string_view bytes) {
    w_.Bytes(bytes);
    return *this;
  }
  GifBuilder& Trailer() {
    w_.U8(0x3B);
    return *this;
  }
  std::string Build() const { return w_.Str(); }

 private:
  ByteWriter w_{false};
};

}  // namespace vant::test
