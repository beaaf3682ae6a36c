#include "metadata/AiffMeta.h"

#include <algorithm>
#include <string_view>

#include "metadata/Id3.h"

namespace vant {

namespace {

// Sizes from 2^31 on belong to no chunk of a real file.
constexpr uint32_t kMaxChunkSize = 0x7FFFFFFF;

// The text chunks and the keys they are stored under.
constexpr std::pair<std::string_view, std::string_view> kTextChunks[] = {
    {"NAME", "Name"}, {"AUTH", "Author"}, {"(c) ", "Copyright"}};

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
      // Channel count; the frame count, sample size and rate after it are not used.
      AddIntValue("NumChannels", stream.ReadU16BE());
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
