/*
 * Checks the two start bytes, then goes from marker to marker, cutting each application segment or
 * frame header out as its own window before decoding it. The walk therefore continues at the next
 * marker however much of the window a child reader consumed. Exceptions from child readers are not
 * caught here, so one ends the walk and also prevents the trailer search, which runs only after a
 * normal end with no child attached.
 */
#include "metadata/JpegMeta.h"

#include <cstring>
#include <string_view>

#include "metadata/Exif.h"
#include "metadata/Iptc.h"
#include "metadata/Jfif.h"
#include "metadata/Xmp.h"

namespace vant {

namespace {

// Identifiers of the application segments read, compared byte for byte.
constexpr std::string_view kJfif = "JFIF";
constexpr std::string_view kXmp = "http://ns.adobe.com/xap/1.0/";
constexpr std::string_view kXmpExtended = "http://ns.adobe.com/xmp/extension/";
constexpr std::string_view kExif = "Exif";
constexpr std::string_view kPhotoshop = "Photoshop 3.0";

// Longest identifier looked for, with its zero byte.
constexpr size_t kMaxIdentifier = 40;

// Gives an empty text for C4, C8 and CC, which the walk never passes on to ReadFrame.
const char* EncodingProcess(uint8_t marker) {
  switch (marker) {
    case 0xC0: return "Baseline DCT, Huffman coding";
    case 0xC1: return "Extended sequential DCT, Huffman coding";
    case 0xC2: return "Progressive DCT, Huffman coding";
    case 0xC3: return "Lossless, Huffman coding";
    case 0xC5: return "Sequential DCT, differential Huffman coding";
    case 0xC6: return "Progressive DCT, differential Huffman coding";
    case 0xC7: return "Lossless, Differential Huffman coding";
    case 0xC9: return "Extended sequential DCT, arithmetic coding";
    case 0xCA: return "Progressive DCT, arithmetic coding";
    case 0xCB: return "Lossless, arithmetic coding";
    case 0xCD: return "Sequential DCT, differential arithmetic coding";
    case 0xCE: return "Progressive DCT, differential arithmetic coding";
    case 0xCF: return "Lossless, differential arithmetic coding";
    default: return "";
  }
}

// The range includes C4, C8 and CC although they carry no frame header; IsWalked relies on that to
// let the walk step over them.
bool IsFrameGroup(uint8_t m) { return m >= 0xC0 && m <= 0xCF; }
bool IsApplication(uint8_t m) { return m >= 0xE0 && m <= 0xEF; }
// Segments the walk passes over; any other marker (scan, end, restart, unknown,
// fill bytes) ends it.
bool IsWalked(uint8_t m) { return IsFrameGroup(m) || IsApplication(m) || m == 0xDB || m == 0xDD || m == 0xFE; }

}  // namespace

void TJpegMeta::ReadFromStream(TStream& stream) {
  unsigned char soi[2];
  if (stream.Read(soi, 2) != 2 || soi[0] != 0xFF || soi[1] != 0xD8) return;

  for (;;) {
    unsigned char marker[2];
    stream.ReadExact(marker, 2);
    if (marker[0] != 0xFF) throw EMetaFormat("Invalid marker");
    if (!IsWalked(marker[1])) break;
    const uint16_t length = stream.ReadU16BE();  // counts its own two bytes
    // The length includes itself, so 2 means an empty segment; anything smaller would make the
    // subtractions below wrap or go negative.
    if (length < 2) throw EMetaFormat("Invalid marker");
    if (IsApplication(marker[1])) {
      TStream segment = stream.Take(length - 2u);
      ReadApplicationSegment(segment);
    } else if (IsFrameGroup(marker[1]) && length >= 8 && marker[1] != 0xC4 && marker[1] != 0xC8 &&
               marker[1] != 0xCC) {
      // ReadFrame needs 6 bytes (1 + 2 + 2 + 1), which with the two length bytes makes the minimum
      // of 8. Shorter segments and C4, C8 and CC are skipped below.
      TStream frame = stream.Take(length - 2u);
      ReadFrame(marker[1], frame);
    } else {
      stream.Skip(length - 2);
    }
  }
  // One child of any kind, even just JFIF, is enough to leave the trailer unread.
  if (Children.Count() == 0) ReadTrailer(stream);
}

void TJpegMeta::ReadApplicationSegment(TStream& segment) {
  char head[kMaxIdentifier];
  const size_t got = segment.Read(head, sizeof head);
  // Only the bytes really read are searched, since a segment may be shorter than the buffer.
  const void* zero = std::memchr(head, 0, got);
  if (!zero) return;  // no identifier this reader knows
  const std::string_view id(head, static_cast<size_t>(static_cast<const char*>(zero) - head));
  // The read above went past the identifier, so the position is set back to just behind its zero
  // byte: 5 for "Exif", and 6 after the extra skip below.
  segment.Seek(id.size() + 1);

  if (id == kExif) {
    segment.Skip(1);  // the second zero of the EXIF header
    Children.GetOrAddChild<TExif>(kPriorityExif).ReadFromStream(segment);
  } else if (id == kJfif) {
    Children.GetOrAddChild<TJFIF>(kPriorityJfif).ReadFromStream(segment);
  } else if (id == kXmp) {
    Children.GetOrAddChild<TXmp>(kPriorityXmp).ReadFromStream(segment);
  } else if (id == kXmpExtended) {
    Children.GetOrAddChild<TXmpExtended>(kPriorityXmpExtended).ReadFromStream(segment);
  } else if (id == kPhotoshop) {
    // ReadPhotoshopIptc seeks to 0 to start over, so it needs a stream whose beginning is the
    // first resource, not the identifier.
    TStream resources = segment.Rest();
    ReadPhotoshopIptc(*this, resources);
  }
}

// Height comes before width in the frame header. All fields are read before the first is stored.
void TJpegMeta::ReadFrame(uint8_t marker, TStream& frame) {
  const uint8_t precision = frame.ReadU8();
  const uint16_t height = frame.ReadU16BE();
  const uint16_t width = frame.ReadU16BE();
  const uint8_t components = frame.ReadU8();
  // Stored as read, so a 0 is stored as "0".
  Values.AddValue("ImageWidth", std::to_string(width));
  Values.AddValue("ImageHeight", std::to_string(height));
  Values.AddValue("EncodingProcess", EncodingProcess(marker));
  Values.AddValue("BitsPerSample", std::to_string(precision));
  Values.AddValue("ColorComponents", std::to_string(components));
}

// An "AXS!" trailer: the last 12 bytes are "AXS!", the trailer data's offset minus 12
// (32-bit big-endian) and 4 more bytes; data starting with "IPTC" holds an IPTC block
// after 8 more bytes.
void TJpegMeta::ReadTrailer(TStream& stream) {
  if (stream.Size() < 12) return;
  const uint64_t end = stream.Size() - 12;
  stream.Seek(end);
  char tag[4];
  if (stream.Read(tag, 4) != 4 || std::memcmp(tag, "AXS!", 4) != 0) return;
  // Widened to 64 bits before adding, so an offset near the 32-bit limit cannot wrap. In a
  // 5000-byte file a stored 1000 gives start 1012 and end 4988, a window of 3976 bytes.
  const uint64_t start = uint64_t{stream.ReadU32BE()} + 12;
  // Also keeps end - start from wrapping below.
  if (start >= end) return;
  TStream data = stream.Window(start, end - start);
  char id[4];
  if (data.Read(id, 4) != 4 || std::memcmp(id, "IPTC", 4) != 0) return;
  data.Skip(8);
  // Returns before a child is created when nothing follows the 8 skipped bytes.
  if (data.IsEnd()) return;
  Children.GetOrAddChild<TIptc>(kPriorityIptc).ReadFromStream(data);
}

}  // namespace vant
