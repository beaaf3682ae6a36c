#include "platform/MoCatalog.h"

#include <cstdint>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/TextDecode.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;
constexpr size_t kHeaderSize = 28;  // magic, revision, count, two table offsets, hash size and offset

class TReader {
 public:
  TReader(std::string_view bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

  // REQUIRES: offset + 4 <= size (callers check first).
  uint32_t U32(uint64_t offset) const {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + offset);
    if (bigEndian_) return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    return (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  }

  // The string described by the table entry at `entry` (length, offset), or nullopt
  // when either lies outside the file.
  std::optional<std::string_view> String(uint64_t entry) const {
    if (entry + 8 > bytes_.size()) return std::nullopt;
    uint64_t length = U32(entry);
    uint64_t offset = U32(entry + 4);
    // Each string is followed by a NUL that its length does not count; a file cut
    // inside or just after its last string is refused.
    if (offset > bytes_.size() || length >= bytes_.size() - offset) return std::nullopt;
    if (bytes_[static_cast<size_t>(offset + length)] != '\0') return std::nullopt;
    return bytes_.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
  }

 private:
  std::string_view bytes_;
  bool bigEndian_;
};

// The value of "charset=" in the header's Content-Type line, lower-cased.
std::string HeaderCharset(std::string_view header) {
  size_t pos = 0;
  while (pos < header.size()) {
    size_t end = header.find('\n', pos);
    if (end == std::string_view::npos) end = header.size();
    std::string line = utf8::LowerAscii(header.substr(pos, end - pos));
    pos = end + 1;
    if (line.rfind("content-type:", 0) != 0) continue;
    size_t cs = line.find("charset=");
    if (cs == std::string::npos) return {};
    std::string value = line.substr(cs + 8);
    size_t stop = value.find_first_of(" \t\r;");
    if (stop != std::string::npos) value.resize(stop);
    return value;
  }
  return {};
}

enum class TCharset { Utf8, Latin1, Cp1252, Unknown };

TCharset CharsetKind(const std::string& name) {
  if (name.empty() || name == "utf-8" || name == "utf8" || name == "ascii" || name == "us-ascii" ||
      name == "ansi_x3.4-1968")
    return TCharset::Utf8;
  if (name == "iso-8859-1" || name == "iso8859-1" || name == "latin1" || name == "latin-1")
    return TCharset::Latin1;
  if (name == "windows-1252" || name == "cp1252") return TCharset::Cp1252;
  return TCharset::Unknown;
}

// `text` as UTF-8, or nullopt when it is not valid in its charset.
std::optional<std::string> ToUtf8(std::string_view text, TCharset charset) {
  switch (charset) {
    case TCharset::Utf8:
      if (!utf8::IsValid(text)) return std::nullopt;
      return std::string(text);
    case TCharset::Latin1: {
      std::string out;
      out.reserve(text.size());
      for (unsigned char c : text) utf8::Append(out, c);
      return out;
    }
    case TCharset::Cp1252:
      return Cp1252ToUtf8(text);
    case TCharset::Unknown:
      break;
  }
  return std::nullopt;
}

// The part of a key or translation before its first NUL (plural forms follow it).
std::string_view FirstForm(std::string_view s) {
  size_t nul = s.find('\0');
  return nul == std::string_view::npos ? s : s.substr(0, nul);
}

}  // namespace

std::optional<TMoCatalog> TMoCatalog::FromBytes(std::string_view bytes, std::string* error) {
  const auto fail = [error](std::string why) -> std::optional<TMoCatalog> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (bytes.size() > kMaxFileSize) return fail("it is larger than " + std::to_string(kMaxFileSize >> 20) + " MB");
  if (bytes.size() < kHeaderSize) return fail("it is not a language catalogue");
  bool bigEndian;
  if (TReader(bytes, false).U32(0) == kMagic) {
    bigEndian = false;
  } else if (TReader(bytes, false).U32(0) == kMagicSwapped) {
    bigEndian = true;
  } else {
    return fail("it is not a language catalogue");
  }
  TReader r(bytes, bigEndian);
  // Major revisions 0 and 1 share the layout of the tables read here.
  if ((r.U32(4) >> 16) > 1) return fail("its format revision is not supported");
  const uint64_t count = r.U32(8);
  const uint64_t originals = r.U32(12);
  const uint64_t translations = r.U32(16);
  const uint64_t size = bytes.size();
  if (originals > size || count * 8 > size - originals) return fail("its tables lie outside the file");
  if (translations > size || count * 8 > size - translations) return fail("its tables lie outside the file");

  // The header (the entry whose msgid is empty) names the charset of every other entry,
  // so it is found before anything is converted.
  std::vector<std::pair<std::string_view, std::string_view>> entries;
  entries.reserve(static_cast<size_t>(count));
  std::string charset;
  // Every text is copied out below. A sound catalogue stores each text once, so the
  // texts its entries name add up to less than the file; entries that name one text
  // over and over (a crafted file) would multiply it without bound.
  uint64_t named = 0;
  for (uint64_t i = 0; i < count; ++i) {
    auto key = r.String(originals + i * 8);
    auto value = r.String(translations + i * 8);
    if (!key || !value) return fail("a text lies outside the file");
    named += key->size() + value->size();
    if (named > size) return fail("its entries name more text than the file holds");
    if (key->empty()) {
      charset = HeaderCharset(*value);
      continue;
    }
    entries.emplace_back(*key, *value);
  }
  const TCharset kind = CharsetKind(charset);
  if (kind == TCharset::Unknown) return fail("its charset \"" + charset + "\" is not supported");

  TMoCatalog catalog;
  catalog.charset_ = std::move(charset);
  for (const auto& [rawKey, rawValue] : entries) {
    std::string_view value = FirstForm(rawValue);
    // An empty translation means "not translated"; the program keeps its own text.
    if (value.empty()) continue;
    auto text = ToUtf8(value, kind);
    auto key = ToUtf8(FirstForm(rawKey), kind);
    if (!text || !key) return fail("a text is not valid in its charset");
    size_t eot = key->find('\x04');
    // The first entry for a key wins (msgfmt never writes two).
    if (eot != std::string::npos) {
      catalog.byContext_.emplace(key->substr(0, eot), std::move(*text));
    } else {
      catalog.byMsgId_.emplace(std::move(*key), std::move(*text));
    }
  }
  return catalog;
}

std::optional<TMoCatalog> TMoCatalog::Load(const std::string& path, std::string* error) {
  std::string bytes;
  try {
    bytes = ReadFileBytes(path, kMaxFileSize);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  return FromBytes(bytes, error);
}

const std::string* TMoCatalog::FindContext(std::string_view context) const {
  auto it = byContext_.find(context);
  return it == byContext_.end() ? nullptr : &it->second;
}

const std::string* TMoCatalog::Find(std::string_view msgid) const {
  auto it = byMsgId_.find(msgid);
  return it == byMsgId_.end() ? nullptr : &it->second;
}

}  // namespace vant
