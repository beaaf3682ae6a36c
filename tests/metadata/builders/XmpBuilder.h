// XmpBuilder: XMP packets for tests, with or without the packet wrapper, and
// their UTF-16 forms.
#pragma once

#include <string>
#include <string_view>

namespace vant::test {

constexpr std::string_view kXmpNamespaces =
    " xmlns:dc='http://purl.org/dc/elements/1.1/'"
    " xmlns:xmp='http://ns.adobe.com/xap/1.0/'"
    " xmlns:tiff='http://ns.adobe.com/tiff/1.0/'"
    " xmlns:exif='http://ns.adobe.com/exif/1.0/'"
    " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'";

// The x:xmpmeta element around one rdf:Description with the given attributes
// (e.g. "tiff:Orientation='1'") and child elements.
inline std::string XmpMeta(std::string_view attributes, std::string_view elements) {
  std::string s = "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                  "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                  "<rdf:Description rdf:about=''";
  s += kXmpNamespaces;
  if (!attributes.empty()) {
    s += ' ';
    s += attributes;
  }
  s += ">\n";
  s += elements;
  s += "\n</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n";
  return s;
}

// The complete packet: header with a UTF-8 byte-order mark, body, trailer.
inline std::string XmpPacket(std::string_view body) {
  std::string s = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n";
  s += body;
  s += "<?xpacket end='w'?>";
  return s;
}

// UTF-16 form of a UTF-8 text (BMP code points only, which is all tests need).
// The byte-order mark U+FEFF in the input becomes the 2-byte mark of that order.
inline std::string ToUtf16(std::string_view utf8, bool bigEndian) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    if (c < 0x80) {
      cp = c;
      i += 1;
    } else if ((c >> 5) == 6 && i + 1 < utf8.size()) {
      cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
      i += 2;
    } else if (i + 2 < utf8.size()) {
      cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
      i += 3;
    } else {
      cp = 0xFFFD;
      i += 1;
    }
    char hi = static_cast<char>(cp >> 8), lo = static_cast<char>(cp & 0xFF);
    if (bigEndian) {
      out += hi;
      out += lo;
    } else {
      out += lo;
      out += hi;
    }
  }
  return out;
}

}  // namespace vant::test
