#include "metadata/RiffMeta.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "metadata/Exif.h"
#include "metadata/Id3.h"
#include "metadata/MediaValues.h"
#include "metadata/Xmp.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// Lists inside lists; real files nest two or three deep.
constexpr int kMaxListDepth = 16;
// Longest text read for one value: the dictionary keeps no more.

struct TInfoName {
  char Id[5];
  const char* Name;
};
// ICMT is the comment players show beside the title; ITRK the track number ("2" or
// "2/10").
constexpr TInfoName kRiffInfoNames[] = {
    {"IGNR", "Genre"},  {"IART", "Artist"},  {"ICOP", "Copyright"}, {"etim", "TimeCreated"}, {"ICRD", "DateCreated"},
    {"INAM", "Title"},  {"IPRD", "Product"}, {"ISBJ", "Subject"},   {"ecor", "Make"},        {"ISFT", "Software"},
    {"ISRC", "Source"}, {"TITL", "Title"},   {"emdl", "Model"},     {"ICMT", "Comment"},     {"ITRK", "TrackNumber"},
};

const char* InfoName(std::string_view id) {
  for (const TInfoName& entry : kRiffInfoNames) {
    if (std::memcmp(entry.Id, id.data(), 4) == 0) return entry.Name;
  }
  return nullptr;
}

constexpr uint64_t kNoDuration = ~uint64_t{0};

// The play time of a WAVE file in whole seconds (halves to even): the size of its
// "data" chunk (as far as the file holds it) at the byte rate of its "fmt " chunk;
// kNoDuration without both. Both chunks sit at the top level, after the form type.
uint64_t WaveDuration(TStream top) {
  uint32_t byteRate = 0;
  uint64_t dataSize = 0;
  bool data = false;
  while (top.Remaining() >= 8 && !(data && byteRate != 0)) {
    char id[4];
    top.ReadExact(id, 4);
    const uint32_t size = top.ReadU32LE();
    const uint64_t start = top.Position();
    if (std::memcmp(id, "fmt ", 4) == 0 && size >= 12) {
      top.Skip(8);  // format tag, channels, sample rate
      byteRate = top.ReadU32LE();
    } else if (std::memcmp(id, "data", 4) == 0) {
      dataSize = std::min<uint64_t>(size, top.Remaining());
      data = true;
    }
    top.Seek(std::min(top.Size(), AddOrThrow(start, uint64_t{size} + (size & 1))));
  }
  if (!data || byteRate == 0) return kNoDuration;
  return DivRoundHalfEven(dataSize, byteRate);
}

// The date of a camera's "IDIT" chunk as "yyyy:mm:dd hh:mm:ss": the C library's form
// ("Mon Mar 10 15:04:43 2003", a line break and zeros after it) or the digits of
// "2009/10/27 12:14:34" (also with "-" or ":" between the parts of the day). Empty for
// anything else.
std::string AviDateText(std::string_view text) {
  text = TrimControl(MetaValueText(text));
  std::vector<std::string_view> words;
  for (size_t i = 0; i < text.size() && words.size() < 6;) {
    const size_t end = std::min(text.find(' ', i), text.size());
    if (end > i) words.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  auto digits = [](std::string_view w, size_t min, size_t max) {
    return w.size() >= min && w.size() <= max && std::all_of(w.begin(), w.end(), IsAsciiDigit);
  };
  auto timeOk = [&](std::string_view t) {
    return t.size() == 8 && digits(t.substr(0, 2), 2, 2) && t[2] == ':' && digits(t.substr(3, 2), 2, 2) &&
           t[5] == ':' && digits(t.substr(6, 2), 2, 2);
  };
  constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
  if (words.size() == 5 && words[1].size() == 3 && digits(words[2], 1, 2) && timeOk(words[3]) &&
      digits(words[4], 4, 4)) {
    for (size_t m = 0; m < std::size(kMonths); ++m) {
      if (!utf8::EqualsIgnoreAsciiCase(words[1], kMonths[m])) continue;
      return fmt::format("{}:{:02}:{:0>2} {}", words[4], m + 1, words[2], words[3]);
    }
    return {};
  }
  if (words.size() == 2 && words[0].size() == 10 && timeOk(words[1])) {
    const std::string_view day = words[0];
    const bool separators = (day[4] == '/' || day[4] == '-' || day[4] == ':') && day[7] == day[4];
    if (separators && digits(day.substr(0, 4), 4, 4) && digits(day.substr(5, 2), 2, 2) &&
        digits(day.substr(8, 2), 2, 2)) {
      return fmt::format("{}:{}:{} {}", day.substr(0, 4), day.substr(5, 2), day.substr(8, 2), words[1]);
    }
  }
  return {};
}

uint32_t ReadU24LE(TStream& s) {
  const uint32_t low = s.ReadU16LE();
  return low | (uint32_t{s.ReadU8()} << 16);
}

}  // namespace

void TRiffMeta::ReadFromStream(TStream& stream) {
  TMetaData::ReadFromStream(stream);
  char riff[4], form[4];
  if (stream.Read(riff, 4) != 4 || std::memcmp(riff, "RIFF", 4) != 0) return;
  stream.Skip(4);  // the file size
  if (stream.Read(form, 4) != 4) return;
  const std::string_view kind = TrimControl(std::string_view(form, 4));
  if (kind != "AVI" && kind != "WAVE" && kind != "WEBP") return;
  const uint64_t chunks = stream.Position();
  while (stream.Remaining() >= 8) ReadChunk(stream, 0);
  if (kind == "WAVE") {
    const uint64_t seconds =
        WaveDuration(stream.WindowClamped(chunks, stream.Size() - std::min(chunks, stream.Size())));
    if (seconds != kNoDuration) AddValue("Duration", std::to_string(seconds));
  }
}

void TRiffMeta::ReadChunk(TStream& s, int depth) {
  char idBytes[4];
  s.ReadExact(idBytes, 4);
  const std::string_view id(idBytes, 4);
  const uint32_t size = s.ReadU32LE();
  const uint64_t start = s.Position();
  TStream data = s.WindowClamped(start, size);

  if (const char* name = InfoName(id)) {
    // The text keeps what the chunk holds, a terminating zero byte included. Recent
    // writers store UTF-8 here, older ones the Windows code page.
    AddValue(name, ReadUtf8OrAnsiText(data, std::min<uint32_t>(size, kMaxMetaTextRead)));
  } else if (id == "LIST") {
    ReadList(data, depth);
  } else if (id == "avih") {
    ReadAviHeader(data);
  } else if (id == "strh") {
    ReadStreamHeader(data);
  } else if (id == "_PMX" || id == "XMP " || id == "XMP_" || id == "aXML" || id == "iXML") {
    Children.GetOrAddChild<TXmp>(kPriorityXmp).ReadFromStream(data);
  } else if (id == "EXIF") {
    Children.GetOrAddChild<TExif>(kPriorityExif).ReadFromStream(data);
  } else if (id == "id3 " || id == "ID3 ") {
    // A WAVE file's ID3 tag: its song texts, track number and genre.
    Children.GetOrAddChild<TID3>(kPriorityId3).ReadFromStream(data);
  } else if (id == "IDIT") {
    // The time a camera recorded the clip.
    AddValue("DateTimeOriginal", AviDateText(ReadAnsiText(data, std::min<uint32_t>(size, 64))));
  } else if (id == "VP8X") {
    ReadExtendedWebPHeader(data);
  } else if (id == "VP8 ") {
    ReadLossyWebPFrame(data);
  } else if (id == "VP8L") {
    ReadLosslessWebPFrame(data);
  }
  // Past the end of the input the caller's loop simply ends.
  s.Seek(AddOrThrow(start, uint64_t{size} + (size & 1)));
}

void TRiffMeta::ReadList(TStream& w, int depth) {
  if (w.Size() <= 4) return;
  char type[4];
  w.ReadExact(type, 4);
  if (std::memcmp(type, "movi", 4) == 0 || depth >= kMaxListDepth) return;
  while (w.Remaining() >= 8) ReadChunk(w, depth + 1);
}

void TRiffMeta::ReadAviHeader(TStream& w) {
  if (w.Size() < 40) return;
  w.Skip(32);
  const uint32_t width = w.ReadU32LE();
  const uint32_t height = w.ReadU32LE();
  if (width != 0) AddValue("ImageWidth", std::to_string(width));
  if (height != 0) AddValue("ImageHeight", std::to_string(height));
}

void TRiffMeta::ReadStreamHeader(TStream& w) {
  if (w.Size() <= 55) return;
  char type[4], handler[4];
  w.ReadExact(type, 4);
  if (std::memcmp(type, "vids", 4) != 0) return;
  w.ReadExact(handler, 4);
  w.Skip(12);  // flags, priority, language, initial frames
  const uint32_t scale = w.ReadU32LE();
  const uint32_t rate = w.ReadU32LE();
  w.Skip(4);  // start
  const uint32_t length = w.ReadU32LE();
  AddValue("Codec", AnsiToUtf8(std::string_view(handler, 4)));  // as written, not trimmed
  if (scale == 0) return;
  const uint64_t frameRate = DivRoundHalfEven(rate, scale);
  if (frameRate == 0) return;
  AddValue("FrameRate", std::to_string(frameRate));
  // The exact rate as well, to three decimals: NTSC's 30000 / 1001 is 29.97, not 30.
  AddValue("VideoFrameRate", ThousandthsText(DivRoundHalfEven(uint64_t{rate} * 1000, scale)));
  // The play time from the exact rate: length frames of scale / rate seconds each.
  if (rate != 0) AddValue("Duration", std::to_string(DivRoundHalfEven(uint64_t{length} * scale, rate)));
}

void TRiffMeta::ReadExtendedWebPHeader(TStream& w) {
  if (w.Size() < 10) return;
  w.Skip(4);  // flags and reserved bits
  const uint32_t width = 1 + ReadU24LE(w);
  const uint32_t height = 1 + ReadU24LE(w);
  AddValue("ImageWidth", std::to_string(width));
  AddValue("ImageHeight", std::to_string(height));
}

void TRiffMeta::ReadLossyWebPFrame(TStream& w) {
  if (w.Size() < 10) return;
  w.Skip(3);  // frame tag
  unsigned char start[3];
  w.ReadExact(start, 3);
  if (start[0] != 0x9D || start[1] != 0x01 || start[2] != 0x2A) return;  // not a key frame
  const uint32_t width = w.ReadU16LE() & 0x3FFF;
  const uint32_t height = w.ReadU16LE() & 0x3FFF;
  AddValue("ImageWidth", std::to_string(width));
  AddValue("ImageHeight", std::to_string(height));
}

// A lossless frame starts with the signature byte 0x2F and then packs width - 1 and
// height - 1 into 14 bits each, least significant bit first.
void TRiffMeta::ReadLosslessWebPFrame(TStream& w) {
  if (w.Size() < 5) return;
  if (w.ReadU8() != 0x2F) return;
  const uint32_t bits = w.ReadU32LE();
  AddValue("ImageWidth", std::to_string((bits & 0x3FFF) + 1));
  AddValue("ImageHeight", std::to_string(((bits >> 14) & 0x3FFF) + 1));
}

}  // namespace vant
