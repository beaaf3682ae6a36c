// JpegBuilder: JPEG files made of marker segments for tests.
//
// Only the structure the metadata readers walk is real: segments before the scan,
// a short stand-in for the entropy-coded data, the end marker and optional
// trailers. Identifier texts of application segments are given with their zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ByteWriter.h"

namespace vant::test {

constexpr std::string_view kJfifId{"JFIF\0", 5};
constexpr std::string_view kExifId{"Exif\0\0", 6};
constexpr std::string_view kXmpId{"http://ns.adobe.com/xap/1.0/\0", 29};
constexpr std::string_view kXmpExtId{"http://ns.adobe.com/xmp/extension/\0", 35};
constexpr std::string_view kPhotoshopId{"Photoshop 3.0\0", 14};

class JpegBuilder {
 public:
  JpegBuilder() { w_.U8(0xFF).U8(0xD8); }

  // A segment FF <marker>, 16-bit length (counting itself), payload.
  JpegBuilder& Segment(uint8_t marker, std::string_view payload) {
    w_.U8(0xFF).U8(marker).U16(static_cast<uint32_t>(payload.size() + 2)).Bytes(payload);
    return *this;
  }
  JpegBuilder& App(uint8_t n, std::string_view identifier, std::string_view body) {
    std::string p(identifier);
    p += body;
    return Segment(static_cast<uint8_t>(0xE0 + n), p);
  }
  JpegBuilder& Jfif(uint8_t major, uint8_t minor, uint8_t unit, uint16_t xd, uint16_t yd, uint8_t tw = 0,
                    uint8_t th = 0) {
    ByteWriter b(true);
    b.U8(major).U8(minor).U8(unit).U16(xd).U16(yd).U8(tw).U8(th).Fill(size_t{tw} * th * 3);
    return App(0, kJfifId, b.Str());
  }
  JpegBuilder& Exif(std::string_view tiff) { return App(1, kExifId, tiff); }
  JpegBuilder& Xmp(std::string_view packet) { return App(1, kXmpId, packet); }
  // One extended-XMP chunk: 32-digit GUID, full length, chunk offset, chunk bytes.
  JpegBuilder& XmpExtended(std::string_view guid, uint32_t fullLength, uint32_t offset, std::string_view chunk) {
    std::string body(guid);
    body += Be32(fullLength);
    body += Be32(offset);
    body += chunk;
    return App(1, kXmpExtId, body);
  }
  // APP13 with the given Photoshop image resources (see PhotoshopResource).
  JpegBuilder& Photoshop(std::string_view resources) { return App(13, kPhotoshopId, resources); }
  JpegBuilder& Comment(std::string_view text) { return Segment(0xFE, text); }
  // A quantisation table segment of the usual size.
  JpegBuilder& Dqt() {
    std::string p(1, '\0');
    p.append(64, '\x01');
    return Segment(0xDB, p);
  }
  // A small Huffman table segment.
  JpegBuilder& Dht() {
    std::string p(1, '\0');
    p.append(16, '\0');
    p[1] = 1;
    p.push_back('\0');
    return Segment(0xC4, p);
  }
  // Start of frame: precision, height, width, components (each 3 bytes).
  JpegBuilder& Sof(uint8_t marker, uint16_t width, uint16_t height, uint8_t components = 3,
                   uint8_t precision = 8) {
    ByteWriter b(true);
    b.U8(precision).U16(height).U16(width).U8(components);
    for (uint8_t c = 0; c < components; ++c) b.U8(c + 1).U8(0x11).U8(0);
    return Segment(marker, b.Str());
  }
  // Start of scan, a few bytes standing in for the image data, end of image.
  JpegBuilder& ScanAndEnd() {
    Segment(0xDA, std::string_view("\x01\x01\x00\x00\x3F\x00", 6));
    w_.Bytes(std::string_view("\x12\x34\xFF\x00\x56", 5));
    w_.U8(0xFF).U8(0xD9);
    return *this;
  }
  JpegBuilder& Raw(std::string_view bytes) {
    w_.Bytes(bytes);
    return *this;
  }
  // An "AXS!" trailer holding `data` (which starts with "IPTC" plus 8 bytes when
  // it is an IPTC trailer): data, then "AXS!", the data's offset minus 12, 4 bytes.
  JpegBuilder& AxsTrailer(std::string_view data) {
    uint32_t at = static_cast<uint32_t>(w_.Size());
    w_.Bytes(data).Bytes("AXS!").U32(at - 12).Fill(4);
    return *this;
  }

  std::string Build() const { return w_.Str(); }

 private:
  ByteWriter w_{true};
};

// The body of an "IPTC" trailer: identifier, 8 bytes, the dataset stream.
inline std::string IptcTrailerData(std::string_view datasets) {
  std::string s = "IPTC";
  s.append(8, '\0');
  s += datasets;
  return s;
}

}  // namespace vant::test
