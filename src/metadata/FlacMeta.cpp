#include "metadata/FlacMeta.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

namespace vant {

namespace {

constexpr uint8_t kStreamInfo = 0;
constexpr uint8_t kVorbisComment = 4;

// Whole seconds, halves to the even neighbour.
uint64_t RoundedQuotient(uint64_t total, uint64_t divisor) {
  const uint64_t q = total / divisor;
  const uint64_t twice = 2 * (total % divisor);
  if (twice > divisor || (twice == divisor && (q & 1))) return q + 1;
  return q;
}

}  // namespace

void TFlacMeta::ReadFromStream(TStream& stream) {
  TMetaData::ReadFromStream(stream);
  if (!ReadSignature(stream)) return;
  while (ReadMetadataBlock(stream)) {
  }
}

bool TFlacMeta::ReadSignature(TStream& stream) {
  if (stream.Remaining() < 4) return false;
  char signature[4];
  stream.ReadExact(signature, 4);
  return std::memcmp(signature, "fLaC", 4) == 0;
}

bool TFlacMeta::ReadMetadataBlock(TStream& stream) {
  const uint8_t header = stream.ReadU8();
  const uint32_t length = uint32_t{stream.ReadU8()} << 16 | stream.ReadU16BE();
  const uint64_t start = stream.Position();
  TStream block = stream.WindowClamped(start, length);
  switch (header & 0x7F) {
    case kStreamInfo:
      ReadStreamInfo(block);
      break;
    case kVorbisComment:
      ReadComments(block);
      break;
    default:
      break;
  }
  stream.Seek(start + length);
  return (header & 0x80) == 0;
}

void TFlacMeta::AddCount(std::string_view name, uint64_t value) {
  if (value != 0) AddValue(name, std::to_string(value));
}

void TFlacMeta::ReadStreamInfo(TStream& block) {
  SkipBytes(block, 10);  // block and frame size limits
  // 20 bits sample rate, 3 bits channels - 1, 5 bits bits per sample - 1, 36 bits
  // total samples.
  const uint64_t packed = block.ReadU64BE();
  const uint64_t rate = packed >> 44;
  const uint64_t channels = ((packed >> 41) & 0x7) + 1;
  const uint64_t bits = ((packed >> 36) & 0x1F) + 1;
  const uint64_t total = packed & ((uint64_t{1} << 36) - 1);
  AddCount("SampleRate", rate);
  AddCount("TotalSamples", total);
  AddCount("Channels", channels);
  AddCount("BitsPerSample", bits);
  if (rate != 0 && total != 0) AddCount("Duration", RoundedQuotient(total, rate));
}

void TFlacMeta::ReadComments(TStream& block) {
  // Lengths here are little-endian, unlike the rest of the file.
  const uint32_t vendor = block.ReadU32LE();
  SkipBytes(block, vendor);
  const uint32_t count = block.ReadU32LE();
  // Names this block has stored: only these collect repeated values, so a second
  // comment block does not extend the first one's values.
  std::unordered_set<std::string> stored;
  // Every comment takes at least its 4-byte length, so the walk ends with its block
  // whatever the count claims.
  for (uint32_t i = 0; i < count && block.Remaining() >= 4; ++i) {
    const uint32_t length = block.ReadU32LE();
    const uint64_t next = block.Position() + length;
    // A comment longer than the block gives the bytes that are there; past the source
    // cap the bytes could only be cut off again.
    const std::string text = block.ReadUpTo(std::min<uint64_t>(length, kMaxMetaSourceBytes));
    block.Seek(next);
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq + 1 == text.size()) continue;
    // A name repeated (two ARTIST comments) lists its values: they are joined by ", ".
    const std::string name = CleanCommentName(std::string_view(text).substr(0, eq));
    const bool ours = stored.contains(name);
    if (!ours && Values.Contains(name)) continue;
    if (Values.AppendValue(name, ", ", std::string_view(text).substr(eq + 1)) && !ours) stored.insert(name);
  }
}

std::string TFlacMeta::CleanCommentName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  bool upper = true;  // the first character, and each one after "_"
  for (char c : name) {
    if (c == '_') {
      upper = true;
      continue;
    }
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    upper = false;
    out.push_back(c);
  }
  return out;
}

}  // namespace vant
