// Mp3Meta: the MP3 file around its ID3 tag: the ID3 version 1 block at the end of the
// file and the play time from the audio frames.
//
// The play time is worked out as media players do, from the cheapest source that is
// exact: the frame count of the encoder's Xing, Info or VBRI header in the first
// frame, else the tag's length frame, else (a file of constant bit rate) the audio's
// size at the first frame's bit rate. Only the first frame is looked for, within a
// bounded stretch after the tag, and one more frame header must follow it where its
// length says, so stray bytes that look like a frame start are not taken for one.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "metadata/Id3.h"
#include "metadata/MediaValues.h"

namespace vant {

namespace {

constexpr uint64_t kId3v1Size = 128;
// How far after the tag the first frame is looked for; encoders put it right there.
constexpr uint64_t kFrameSearch = 64 * 1024;
// Bytes read at a time while looking for it.
constexpr uint64_t kSearchBlock = 2048;
// Candidate frame starts checked against their successor before giving up.
constexpr int kMaxFrameTries = 64;

// What the first frame header says.
struct TMpegFrame {
  uint32_t BitRate = 0;     // bits a second
  uint32_t SampleRate = 0;  // Hz
  uint32_t Length = 0;      // bytes of the frame, header included
  uint32_t Samples = 0;     // samples a frame
  uint32_t SideInfo = 0;    // bytes of layer III side information after the header
  bool Layer3 = false;
};

// Kilobits a second by bit-rate index 1 to 14: MPEG-1 layers I, II, III, then
// MPEG-2 and 2.5 layer I, then their layers II and III.
constexpr uint16_t kBitRates[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};
// Hz by version (MPEG-2.5, reserved, MPEG-2, MPEG-1) and index 0 to 2.
constexpr uint32_t kSampleRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

bool DecodeFrameHeader(const unsigned char* h, TMpegFrame& f) {
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
  const unsigned version = (h[1] >> 3) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
  const unsigned layer = (h[1] >> 1) & 3;    // 1: III, 2: II, 3: I
  const unsigned rateIndex = h[2] >> 4;
  const unsigned srIndex = (h[2] >> 2) & 3;
  if (version == 1 || layer == 0 || rateIndex == 0 || rateIndex == 15 || srIndex == 3) return false;
  const bool mpeg1 = version == 3;
  const unsigned table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
  f.BitRate = uint32_t{kBitRates[table][rateIndex - 1]} * 1000;
  f.SampleRate = kSampleRates[version][srIndex];
  const uint32_t padding = (h[2] >> 1) & 1;
  f.Layer3 = layer == 1;
  if (layer == 3) {
    f.Samples = 384;
    f.Length = (12 * f.BitRate / f.SampleRate + padding) * 4;
  } else {
    f.Samples = (layer == 1 && !mpeg1) ? 576 : 1152;
    f.Length = f.Samples / 8 * f.BitRate / f.SampleRate + padding;
  }
  const bool mono = (h[3] >> 6) == 3;
  f.SideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  return f.Length >= 4;
}

// The frame count of an encoder header in the first frame's bytes, or 0.
uint32_t HeaderFrameCount(const unsigned char* frame, size_t n, const TMpegFrame& f) {
  const size_t xing = 4 + f.SideInfo;
  if (f.Layer3 && n >= xing + 12 &&
      (std::memcmp(frame + xing, "Xing", 4) == 0 || std::memcmp(frame + xing, "Info", 4) == 0)) {
    if (LoadU32BE(frame + xing + 4) & 1) return LoadU32BE(frame + xing + 8);
    return 0;
  }
  constexpr size_t kVbri = 4 + 32;
  if (n >= kVbri + 18 && std::memcmp(frame + kVbri, "VBRI", 4) == 0) return LoadU32BE(frame + kVbri + 14);
  return 0;
}

// The first frame at or after `from` whose successor header (or a version 1 block)
// follows where its length says, or that ends the file; its offset, or `end` when there is none. The bytes
// are read a small block at a time: the frame nearly always starts right at `from`.
uint64_t FindFirstFrame(TStream& stream, uint64_t from, uint64_t end, TMpegFrame& frame) {
  const uint64_t stop = std::min(end, from + kFrameSearch);
  int tries = kMaxFrameTries;
  for (uint64_t block = from; block < stop && tries > 0; block += kSearchBlock) {
    stream.Seek(block);
    // 3 bytes more than the block, so a header across its end is seen whole.
    const std::string window = stream.ReadUpTo(std::min<uint64_t>(kSearchBlock, stop - block) + 3);
    const auto* bytes = reinterpret_cast<const unsigned char*>(window.data());
    for (size_t i = 0; i + 4 <= window.size() && i < kSearchBlock && tries > 0; ++i) {
      if (bytes[i] != 0xFF || !DecodeFrameHeader(bytes + i, frame)) continue;
      --tries;
      const uint64_t at = block + i;
      const uint64_t next = at + frame.Length;
      // A frame that reaches the last 128 bytes may end where a version 1 block starts.
      if (next + 4 + kId3v1Size > end) return at;
      unsigned char h[4];
      TMpegFrame following;
      stream.Seek(next);
      // The next frame, or the version 1 block that ends the audio.
      if (stream.Read(h, 4) == 4 && (DecodeFrameHeader(h, following) || std::memcmp(h, "TAG", 3) == 0)) return at;
    }
  }
  return end;
}

// Where the ID3 version 2 tag at the start of the stream ends (0 without one).
uint64_t TagEnd(TStream& stream) {
  unsigned char h[10];
  stream.Seek(0);
  if (stream.Read(h, 10) != 10 || std::memcmp(h, "ID3", 3) != 0) return 0;
  const uint64_t size =
      (uint64_t{h[6] & 0x7Fu} << 21) | (uint64_t{h[7] & 0x7Fu} << 14) | (uint64_t{h[8] & 0x7Fu} << 7) | (h[9] & 0x7Fu);
  const uint64_t footer = (h[3] == 4 && (h[5] & 0x10)) ? 10 : 0;
  return 10 + size + footer;
}

uint64_t MillisecondsOf(const std::string& text) {
  const std::string_view digits = TrimControl(MetaValueText(text));
  uint64_t ms = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
  return ec == std::errc() && ptr == digits.data() + digits.size() ? ms : 0;
}

// A version 1 text field: Windows-1252, padded with zeros or blanks.
std::string Id3v1Text(TStream& block, uint64_t offset, uint32_t length) {
  TStream field = block.WindowClamped(offset, length);
  std::string text = ReadAnsiText(field, length);
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

bool ReadId3v1(TStream& stream, TMetaData& tag) {
  if (stream.Size() < kId3v1Size) return false;
  TStream block = stream.WindowClamped(stream.Size() - kId3v1Size, kId3v1Size);
  unsigned char b[kId3v1Size];
  block.ReadExact(b, kId3v1Size);
  if (std::memcmp(b, "TAG", 3) != 0) return false;
  tag.AddValue("Title", Id3v1Text(block, 3, 30));
  tag.AddValue("Lead performer", Id3v1Text(block, 33, 30));
  tag.AddValue("Album", Id3v1Text(block, 63, 30));
  tag.AddValue("Year", Id3v1Text(block, 93, 4));
  // Version 1.1 keeps the track number in the comment's last byte, after a zero.
  const bool hasTrack = b[125] == 0 && b[126] != 0;
  tag.AddValue("Comments", Id3v1Text(block, 97, hasTrack ? 28 : 30));
  if (hasTrack) tag.AddValue("Track number", std::to_string(b[126]));
  if (const std::string_view* genre = Id3GenreName(b[127])) tag.AddValue("Genre", *genre);
  return true;
}

void TMp3Meta::ReadFromStream(TStream& stream) {
  TMetaData::ReadFromStream(stream);
  const uint64_t start = stream.Position();
  TID3& tag = Children.GetOrAddChild<TID3>(kPriorityId3);
  // A broken tag ends the tag's reading, not the file's: the play time and the
  // version 1 block do not depend on it.
  try {
    tag.ReadFromStream(stream);
  } catch (const EMetaFormat&) {
  }
  TStream file = stream.WindowClamped(start, stream.Size() - std::min(start, stream.Size()));
  // The first frame and its encoder header follow the tag, in the bytes just read;
  // the end of the file, which may hold the version 1 block, is read after them.
  TMpegFrame frame;
  uint64_t first = FindFirstFrame(file, TagEnd(file), file.Size(), frame);
  uint32_t frames = 0;
  if (first < file.Size()) {
    file.Seek(first);
    const std::string bytes = file.ReadUpTo(std::min<uint64_t>(frame.Length, 4 + 32 + 18));
    frames = HeaderFrameCount(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), frame);
  }
  const bool v1 = ReadId3v1(file, tag);
  const uint64_t audioEnd = file.Size() - (v1 ? kId3v1Size : 0);
  if (first >= audioEnd) first = audioEnd;  // a "frame" inside the version 1 block is none

  uint64_t seconds = 0;
  bool known = false;
  if (frames != 0 && first < audioEnd) {
    seconds = DivRoundHalfEven(uint64_t{frames} * frame.Samples, frame.SampleRate);
    known = true;
  }
  if (!known) {
    if (const uint64_t ms = MillisecondsOf(tag.GetValue("Length"))) {
      seconds = DivRoundHalfEven(ms, 1000);
      known = true;
    }
  }
  if (!known && first < audioEnd) {
    seconds = DivRoundHalfEven((audioEnd - first) * 8, frame.BitRate);
    known = true;
  }
  if (known) AddValue("Duration", std::to_string(seconds));
}

}  // namespace vant
