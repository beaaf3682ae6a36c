/*
 * Walks the objects of an ASF header and turns the ones it knows into named values. ReadFromStream
 * checks the leading GUID, cuts a window over the header's objects and passes each known object to
 * its reader as a window that starts just after the object's 24-byte header. The readers take
 * their fields strictly in file order, so each Skip must match the layout exactly or all later
 * fields shift.
 */
#include "metadata/AsfMeta.h"

#include <cstring>
#include <string>

#include "metadata/MediaValues.h"

namespace vant {

namespace {

// A GUID as ASF stores it: the first three fields little-endian, the last 8 bytes as
// written.
struct TGuid {
  unsigned char Bytes[16];
};

// The last field is shifted from its top byte down, so it keeps its written order while the others
// are reversed: 0x75B22630 is stored as 30 26 B2 75, but 0xA6D9... begins A6 D9.
constexpr TGuid MakeGuid(uint32_t a, uint16_t b, uint16_t c, uint64_t d) {
  TGuid g{};
  for (int i = 0; i < 4; ++i) g.Bytes[i] = static_cast<unsigned char>(a >> (8 * i));
  for (int i = 0; i < 2; ++i) g.Bytes[4 + i] = static_cast<unsigned char>(b >> (8 * i));
  for (int i = 0; i < 2; ++i) g.Bytes[6 + i] = static_cast<unsigned char>(c >> (8 * i));
  for (int i = 0; i < 8; ++i) g.Bytes[8 + i] = static_cast<unsigned char>(d >> (8 * (7 - i)));
  return g;
}

constexpr TGuid kHeaderObject = MakeGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
constexpr TGuid kFileProperties = MakeGuid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365);
constexpr TGuid kContentDescription = MakeGuid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
constexpr TGuid kExtendedContent = MakeGuid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850);
constexpr TGuid kStreamProperties = MakeGuid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE600C00C205365);
constexpr TGuid kAudioMedia = MakeGuid(0xF8699E40, 0x5B4D, 0x11CF, 0xA8FD00805F5C442B);
constexpr TGuid kVideoMedia = MakeGuid(0xBC19EFC0, 0x5B4D, 0x11CF, 0xA8FD00805F5C442B);

bool Is(const unsigned char (&bytes)[16], const TGuid& guid) { return std::memcmp(bytes, guid.Bytes, 16) == 0; }

constexpr uint64_t kTicksPerSecond = 10'000'000;  // ASF times count 100 ns

std::string Utf16Field(TStream& s, uint16_t length) {
  return std::string(TrimControl(ReadUTF16LEText(s, length)));
}

}  // namespace

void TAsfMeta::ReadFromStream(TStream& stream) {
  TMetaData::ReadFromStream(stream);
  unsigned char guid[16];
  if (stream.Read(guid, 16) != 16 || !Is(guid, kHeaderObject)) return;
  const uint64_t headerSize = stream.ReadU64LE();
  stream.Skip(6);  // object count and two reserved bytes
  // The size counts the 30 bytes read so far (16 + 8 + 6); without this test the subtraction below
  // could wrap to a huge length.
  if (headerSize <= 30) return;
  TStream header = stream.WindowClamped(stream.Position(), headerSize - 30);

  while (header.Remaining() >= 24) {
    const uint64_t start = header.Position();
    header.ReadExact(guid, 16);
    const uint64_t size = header.ReadU64LE();
    // Besides wrapping size - 24, a size of 0 would seek back to the same object again and again.
    if (size < 24) break;
    TStream object = header.WindowClamped(start + 24, size - 24);
    if (Is(guid, kFileProperties)) {
      ReadFileProperties(object);
    } else if (Is(guid, kContentDescription)) {
      ReadContentDescription(object);
    } else if (Is(guid, kExtendedContent)) {
      ReadExtendedContent(object);
    } else if (Is(guid, kStreamProperties)) {
      ReadStreamProperties(object);
    }
    // Counted from the object's start, so it does not matter how much its reader consumed. A size
    // past the window leaves nothing remaining and ends the loop.
    header.Seek(AddOrThrow(start, size));
  }
}

void TAsfMeta::ReadFileProperties(TStream& w) {
  w.Skip(24);  // file id and file size
  const uint64_t created = w.ReadU64LE();
  w.Skip(8);   // data packet count
  const uint64_t play = w.ReadU64LE();
  w.Skip(8);   // send duration
  // The play duration includes the preroll (milliseconds of buffering before the
  // first presentation time); without it a 10-second clip would last 13 seconds.
  const uint64_t preroll = w.ReadU64LE();
  uint64_t prerollTicks = 0;
  // A preroll too large to convert exceeds any play time, so the duration becomes 0. Normally 3000
  // ms gives 30,000,000 ticks, and a play time of 130,000,000 leaves 10 seconds.
  if (!CheckedMul(preroll, kTicksPerSecond / 1000, prerollTicks)) prerollTicks = play;
  const uint64_t duration = play > prerollTicks ? play - prerollTicks : 0;
  AddValue("Duration", std::to_string(DivRoundHalfEven(duration, kTicksPerSecond)));
  AddValue("CreationDate", EpochSecondsText(1601, DivRoundHalfEven(created, kTicksPerSecond)));
}

void TAsfMeta::ReadContentDescription(TStream& w) {
  // Five lengths first, then the five UTF-16 texts in the same order.
  static constexpr const char* kNames[] = {"Title", "Author", "Copyright", "Description", "Rating"};
  uint16_t lengths[5];
  for (uint16_t& length : lengths) length = w.ReadU16LE();
  for (size_t i = 0; i < 5; ++i) AddValue(kNames[i], Utf16Field(w, lengths[i]));
}

void TAsfMeta::ReadExtendedContent(TStream& w) {
  uint16_t count = w.ReadU16LE();
  // Six bytes are the smallest descriptor: name length, type and value length. The test ends the
  // loop when count promises more than the object holds.
  for (; count > 0 && w.Remaining() >= 6; --count) {
    std::string name = Utf16Field(w, w.ReadU16LE());
    const uint16_t type = w.ReadU16LE();
    const uint16_t length = w.ReadU16LE();
    TStream value = w.WindowClamped(w.Position(), length);
    // Moving past the whole value here keeps the next descriptor aligned, whatever the switch
    // reads from the separate window.
    w.Skip(length);
    std::string text;
    switch (type) {
      case 0:  // text
        text = Utf16Field(value, length);
        break;
      case 2:  // boolean (32 bits)
      case 3:  // 32-bit number
        // A number declared shorter than its type leaves the text empty instead of throwing.
        if (length >= 4) text = std::to_string(value.ReadU32LE());
        break;
      case 4:
        if (length >= 8) text = std::to_string(value.ReadU64LE());
        break;
      case 5:
        if (length >= 2) text = std::to_string(value.ReadU16LE());
        break;
      default:  // byte arrays (pictures, identifiers) are not texts
        break;
    }
    if (name.starts_with("WM/")) name.erase(0, 3);
    AddValue(name, text);
  }
}

void TAsfMeta::ReadStreamProperties(TStream& w) {
  unsigned char type[16];
  w.ReadExact(type, 16);
  w.Skip(24);  // error-correction type and time offset
  const uint32_t typeDataLength = w.ReadU32LE();
  w.Skip(4 + 6);  // error-correction data length, flags, reserved
  if (Is(type, kAudioMedia)) {
    AddValue("HasAudio", "1");
  } else if (Is(type, kVideoMedia) && typeDataLength >= 8) {
    // Both sizes are read before anything is stored, so a cut-off object throws without leaving
    // HasVideo behind.
    const uint32_t width = w.ReadU32LE();
    const uint32_t height = w.ReadU32LE();
    AddValue("HasVideo", "1");
    if (width != 0) AddValue("ImageWidth", std::to_string(width));
    if (height != 0) AddValue("ImageHeight", std::to_string(height));
  }
}

}  // namespace vant
