#include "metadata/Id3.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>

#include "metadata/Id3Tables.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// The sizes users rely on; the generator checks them against its input as well.
static_assert(std::size(id3::kFrameNames) == 111);
static_assert(std::size(id3::kGenres) == 192);

using TFrameNames = std::unordered_map<std::string_view, std::string_view>;

const TFrameNames& FrameNames() {
  static const TFrameNames names = [] {
    TFrameNames map;
    map.reserve(std::size(id3::kFrameNames));
    for (const id3::TFrameName& f : id3::kFrameNames) map.emplace(f.Id, f.Name);
    return map;
  }();
  return names;
}

// Format flags of a frame header (second flag byte) that this reader acts on.
struct TFrameFlags {
  bool Skip = false;   // compressed or encrypted: the data cannot be read as text
  uint32_t Lead = 0;   // bytes before the data: grouping id, data length indicator
};

TFrameFlags DecodeFormatFlags(uint8_t major, uint8_t format) {
  TFrameFlags f;
  if (major == 3) {
    f.Skip = (format & 0xC0) != 0;        // compressed, encrypted
    if (format & 0x20) f.Lead += 1;       // grouping identity
  } else if (major == 4) {
    f.Skip = (format & 0x0C) != 0;        // compressed, encrypted
    if (format & 0x40) f.Lead += 1;       // grouping identity
    if (format & 0x01) f.Lead += 4;       // data length indicator, after the group id
  }
  return f;
}

// Frames the name table leaves out that users still name their files by: version 3
// writers put the year in "TYER" (version 2 has "TYE" -> "Year" in the table), and
// the original release year in "TORY" (version 2's "TOR" has that key name).
constexpr std::pair<std::string_view, std::string_view> kExtraFrameNames[] = {{"TYER", "Year"},
                                                                              {"TORY", "OriginalReleaseYear"}};

const std::string_view* FrameKeyName(std::string_view id) {
  if (const std::string_view* name = Id3FrameName(id)) return name;
  for (const auto& [frame, key] : kExtraFrameNames) {
    if (id == frame) return &key;
  }
  return nullptr;
}

// Version 4 text frames hold lists as texts separated by zero characters ("A\0B\0"):
// the items are joined by "/", as version 3 writers separate several artists. Zeros
// that end the text stay, as in every other frame; a byte-order mark that starts a
// later UTF-16 item is dropped.
std::string JoinTextList(std::string text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == '\0') --end;
  if (text.find('\0') >= end) return text;
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < end;) {
    if (text[i] != '\0') {
      out.push_back(text[i++]);
      continue;
    }
    while (i < end && text[i] == '\0') ++i;
    if (std::string_view(text).substr(i, kBom.size()) == kBom) i += kBom.size();
    out.push_back('/');
  }
  out.append(text, end, std::string::npos);
  return out;
}

uint32_t Synchsafe(const unsigned char b[4]) {
  return (uint32_t{b[0] & 0x7Fu} << 21) | (uint32_t{b[1] & 0x7Fu} << 14) | (uint32_t{b[2] & 0x7Fu} << 7) |
         (b[3] & 0x7Fu);
}

}  // namespace

const std::string_view* Id3FrameName(std::string_view id) {
  const TFrameNames& names = FrameNames();
  auto it = names.find(id);
  return it == names.end() ? nullptr : &it->second;
}

const std::string_view* Id3GenreName(int32_t number) {
  if (number < 0 || static_cast<size_t>(number) >= std::size(id3::kGenres)) return nullptr;
  return &id3::kGenres[number];
}

size_t Id3FrameNameCount() { return FrameNames().size(); }
size_t Id3GenreCount() { return std::size(id3::kGenres); }

uint32_t TID3::ReadSize(TStream& stream) {
  unsigned char b[4];
  stream.ReadExact(b, 4);
  if (MajorVersion == 4) return Synchsafe(b);
  return LoadU32BE(b);
}

uint32_t TID3::ReadFrameSize(TStream& stream) {
  if (MajorVersion > 2) return ReadSize(stream);
  unsigned char b[3];
  stream.ReadExact(b, 3);
  return (uint32_t{b[0]} << 16) | (uint32_t{b[1]} << 8) | b[2];
}

bool TID3::ReadHeader(TStream& stream, uint32_t& size) {
  if (stream.Remaining() < 10) return false;
  unsigned char h[10];
  stream.ReadExact(h, sizeof h);
  MajorVersion = h[3];
  if (std::memcmp(h, "ID3", 3) != 0 || MajorVersion < 1 || MajorVersion > 4) return false;
  Revision = h[4];
  // The tag size is synchsafe in every version, unlike the frame sizes of version 3.
  size = Synchsafe(h + 6);
  if (MajorVersion >= 3 && (h[5] & 0x40)) {
    // Version 4 counts the size field itself, version 3 only what follows it.
    const uint32_t extended = ReadSize(stream);
    const uint32_t rest = MajorVersion == 4 ? (extended > 4 ? extended - 4 : 0) : extended;
    SkipBytes(stream, rest);
  }
  // Unsynchronisation, experimental and footer flags change nothing: the data is read
  // as it stands.
  return true;
}

std::string TID3::ReadText(TStream& stream, uint32_t size) {
  if (size == 0) return {};
  const uint64_t start = stream.Position();
  uint8_t encoding = 0xFF;
  // A frame cut off by the end of the tag holds only the bytes that are there.
  const bool any = stream.Read(&encoding, 1) == 1;
  std::string text;
  if (any) text = DecodeFrameText(stream, encoding, std::min(size - 1, kMaxMetaSourceBytes));
  stream.Seek(start + size);
  return text;
}

std::string TID3::ReadComment(TStream& stream, uint32_t size, std::string* description) {
  if (size <= 4) return {};
  const uint64_t start = stream.Position();
  uint8_t encoding = 0xFF;
  std::string text;
  if (stream.Read(&encoding, 1) == 1) {
    stream.Skip(3);  // the language code ("eng")
    text = DecodeFrameText(stream, encoding, std::min(size - 4, kMaxMetaSourceBytes));
  }
  stream.Seek(start + size);
  // The short description and its terminator come first; the comment follows.
  const size_t zero = text.find('\0');
  if (zero == std::string::npos) return {};
  if (description != nullptr) description->assign(text, 0, zero);
  text.erase(0, zero + 1);
  if (encoding == 1 && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

std::string TID3::DecodeFrameText(TStream& stream, uint8_t encoding, uint32_t count) {
  std::string text;
  {
    switch (encoding) {
      case 0:
        text = ReadAnsiText(stream, count);
        break;
      case 1:
        text = ReadUTF16Text(stream, count);
        break;
      case 2:
        text = ReadUTF16BEText(stream, count);
        break;
      case 3:
        text = ReadRawText(stream, count);
        break;
      default:
        break;
    }
  }
  return text;
}

bool TID3::ReadFrame(TStream& stream) {
  const size_t idLength = MajorVersion <= 2 ? 3 : 4;
  char idBytes[4];
  stream.ReadExact(idBytes, idLength);
  if (idBytes[0] == 0) return false;  // padding: the frames are over
  const std::string_view id(idBytes, idLength);
  const uint32_t size = ReadFrameSize(stream);
  TFrameFlags flags;
  if (MajorVersion > 2) {
    unsigned char status[2];  // the first (status) byte never changes the reading
    stream.ReadExact(status, 2);
    flags = DecodeFormatFlags(MajorVersion, status[1]);
  }
  const uint64_t dataStart = stream.Position();
  // The frame ends at its data start + its size whatever the flags take from it, so
  // the walk moves on even when a flag claims more bytes than the frame has.
  const uint64_t end = dataStart + size;
  const uint32_t lead = std::min(flags.Lead, size);
  const std::string_view* name = FrameKeyName(id);
  const bool comment = id == "COMM" || id == "COM";
  // A later frame under a key already stored would be dropped: it is not decoded.
  // Comments are the exception: a later one may be the comment an earlier one is not.
  if (name && !flags.Skip && size > lead && (comment ? !commentFinal_ : !Values.Contains(*name))) {
    stream.Seek(dataStart + lead);
    if (comment) {
      std::string description;
      const std::string text = ReadComment(stream, size - lead, &description);
      AddComment(*name, description, text);
    } else {
      std::string text = ReadText(stream, size - lead);
      if (MajorVersion == 4 && id[0] == 'T') text = JoinTextList(std::move(text));
      if (id == "TCON") text = GenreText(text);
      AddValue(*name, text);
    }
  }
  stream.Seek(end);
  return true;
}

namespace {

// Descriptions under which players keep notes of their own in comment frames
// ("iTunNORM", "iTunes_CDDB_TrackNumber", "Songs-DB_Custom1", ...): data for the
// player, never the comment a user wrote.
constexpr std::string_view kPrivateCommentPrefixes[] = {"iTun", "Songs-DB", "MusicMatch"};

bool IsPrivateComment(std::string_view description) {
  description = MetaValueText(description);
  return std::ranges::any_of(kPrivateCommentPrefixes, [&](std::string_view prefix) {
    return description.size() >= prefix.size() &&
           utf8::EqualsIgnoreAsciiCase(description.substr(0, prefix.size()), prefix);
  });
}

}  // namespace

void TID3::AddComment(std::string_view name, std::string_view description, std::string_view text) {
  if (IsBlankMetaText(text) || IsPrivateComment(description)) return;
  if (!IsBlankMetaText(description)) {
    // A described comment stands in until a frame without a description comes.
    AddValue(name, text);
    return;
  }
  Values.ReplaceValue(name, text);
  commentFinal_ = true;
}

void TID3::ReadFromStream(TStream& stream) {
  TMetaData::ReadFromStream(stream);
  commentFinal_ = false;
  const uint64_t start = stream.Position();
  uint32_t size = 0;
  if (!ReadHeader(stream, size)) return;
  // The frames end where the tag ends (the extended header counts towards the tag
  // size), or at the end of the data when the tag claims more.
  const uint64_t tagEnd = start + 10 + size;
  const uint64_t from = stream.Position();
  if (from >= tagEnd) return;
  TStream frames = stream.WindowClamped(from, tagEnd - from);
  while (!frames.IsEnd() && ReadFrame(frames)) {
  }
}

std::string TID3::GenreText(std::string_view value) {
  // Version 3 and 4 writers also store the number alone ("13", often with its
  // terminating zero): a known number names its genre as "(13)" does.
  int32_t bare = 0;
  if (const std::string_view digits = MetaValueText(value);
      !digits.empty() && std::all_of(digits.begin(), digits.end(), IsAsciiDigit) && ParseMetaInt(digits, bare)) {
    const std::string_view* genre = Id3GenreName(bare);
    return genre ? std::string(*genre) : std::string(value);
  }
  // "(" first, ")" at the third character or later, a known genre number between.
  const size_t close = value.find(')');
  if (close == std::string_view::npos || close < 2 || value.front() != '(') return std::string(value);
  int32_t number = 0;
  if (!ParseMetaInt(value.substr(1, close - 1), number)) return std::string(value);
  const std::string_view* genre = Id3GenreName(number);
  return genre ? std::string(*genre) : std::string(value);
}

}  // namespace vant
