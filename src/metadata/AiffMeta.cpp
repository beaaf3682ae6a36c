#include "metadata/AiffMeta.h"

#include <algorithm>
#include <string_view>

#include "metadata/Id3.h"
#include "metadata/MediaValues.h"

namespace vant {

namespace {

// Sizes from 2^31 on belong to no chunk of a real file.
constexpr uint32_t kMaxChunkSize = 0x7FFFFFFF;

// The text chunks and the keys they are stored under.
constexpr std::pair<std::string_view, std::string_view> kTextChunks[] = {
    {"NAME", "Name"}, {"AUTH", "Author"}, {"(c) ", "Copyright"}};

// The whole part of an 80-bit extended float (sign, 15-bit exponent, 64-bit mantissa
// with its leading one), as AIFF writes its sample rate; 0 for a value below 1, a
// negative one, or one beyond 2^63.
uint64_t ExtendedToInteger(const unsigned char (&b)[10]) {
  if (b[0] & 0x80) return 0;
  const int exponent = ((b[0] & 0x7F) << 8 | b[1]) - 16383;
  if (exponent < 0 || exponent > 62) return 0;
  uint64_t mantissa = 0;
  for (int i = 2; i < 10; ++i) mantissa = mantissa << 8 | b[i];
  return mantissa >> (63 - exponent);
}

}  // namespace

void TAiffMeta::ReadFromStream(TStream& stream) {
  TMetaData::ReadFromStream(stream);
  while (!stream.IsEnd() && ReadForm(stream)) {
  }
}

bool TAiffMeta::ReadForm(TStream& stream) {
  char id[4];
  stream.ReadExact(id, 4);
  const uint32_t size = stream.ReadU32BE();
  const uint64_t typeAt = stream.Position();
  char type[4];
  stream.ReadExact(type, 4);
  const std::string_view kind(type, 4);
  if (std::string_view(id, 4) != "FORM" || (kind != "AIFF" && kind != "AIFC")) return false;
  const uint64_t end = typeAt + size;
  while (!stream.IsEnd() && stream.Position() < end && ReadChunk(stream)) {
  }
  return true;
}

bool TAiffMeta::ReadChunk(TStream& stream) {
  char idBytes[4];
  stream.ReadExact(idBytes, 4);
  const std::string_view id(idBytes, 4);
  const uint32_t size = stream.ReadU32BE();
  if (size > kMaxChunkSize) return false;
  const uint64_t start = stream.Position();
  if (size > 0) {
    if (id == "COMM") {
      AddIntValue("NumChannels", stream.ReadU16BE());
      // The play time: the frame count at the sample rate (sample size not used).
      const uint32_t frames = stream.ReadU32BE();
      stream.Skip(2);
      unsigned char rate[10];
      stream.ReadExact(rate, sizeof rate);
      if (const uint64_t hz = ExtendedToInteger(rate))
        AddValue("Duration", std::to_string(DivRoundHalfEven(frames, hz)));
    } else if (id == "ID3 ") {
      TStream tag = stream.WindowClamped(start, size);
      Children.GetOrAddChild<TID3>(kPriorityId3).ReadFromStream(tag);
    } else {
      for (const auto& [chunk, key] : kTextChunks) {
        if (id == chunk) AddValue(key, ReadMacRomanText(stream, std::min(size, kMaxMetaSourceBytes)));
      }
    }
  }
  stream.Seek(start + size + (size & 1));
  return true;
}

}  // namespace vant
