/*
 * Turns INI text into sections held in vectors and back into text, with a hash index beside each
 * vector for lookup. Parsing and writing both go through FindOrAdd, which creates a section on
 * first use, while the readers use the two const Find functions and fall back to the caller's
 * default. An index holds positions in its vector, so an entry and its index slot must be added
 * together and neither vector may be reordered.
 */
#include "platform/IniFile.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/TextDecode.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// A whole decimal number ("+" allowed) within 64 bits; nothing else.
std::optional<int64_t> ParseInteger(std::string_view text) {
  // from_chars takes a leading "-" but not "+", so a plus is stepped over first. It also stops
  // quietly at the first character it can't use: "12abc" yields 12 with p short of e, which the
  // test below turns into nothing.
  const char* b = text.data();
  const char* e = text.data() + text.size();
  if (b != e && *b == '+') ++b;
  int64_t out = 0;
  auto [p, ec] = std::from_chars(b, e, out);
  if (ec != std::errc() || p != e || b == e) return std::nullopt;
  return out;
}

}  // namespace

TIniFile TIniFile::FromBytes(std::string_view bytes) {
  TIniFile ini;
  std::string text = DecodeTextBytes(bytes);
  std::string_view rest(text);
  Section* current = nullptr;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = Trim(rest.substr(0, nl));
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      // For "[abc]" close is 4 and three characters are taken; for "[abc" without a bracket the
      // rest of the line, also three, is the name. Text after the bracket is ignored.
      std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
      // FindOrAdd may grow sections_ and move its elements, so `current` is replaced at each
      // header and not kept across one.
      current = &ini.FindOrAdd(name);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) continue;
    // The section "" comes into being only when a key precedes the first header.
    if (!current) current = &ini.FindOrAdd("");
    // The first occurrence of a key wins, as a reader scanning from the top would see it.
    auto [it, added] = current->Index.emplace(utf8::LowerAscii(key), current->Values.size());
    if (added) current->Values.emplace_back(std::string(key), std::string(Trim(line.substr(eq + 1))));
  }
  return ini;
}

TIniFile TIniFile::Load(const std::string& path, bool* loaded) {
  try {
    TIniFile ini = FromBytes(ReadFileBytes(path, 16u << 20));
    if (loaded) *loaded = true;
    return ini;
  } catch (const EVantError&) {
    // Decoding runs inside the try as well, so an EVantError from it also counts as not loaded;
    // other exceptions pass through.
    if (loaded) *loaded = false;
    return TIniFile();
  }
}

// The pointer leads into Values, so adding a key to the section can invalidate it.
const std::string* TIniFile::Section::Find(std::string_view key) const {
  auto it = Index.find(utf8::LowerAscii(key));
  return it == Index.end() ? nullptr : &Values[it->second].second;
}

const TIniFile::Section* TIniFile::Find(std::string_view section) const {
  auto it = sectionIndex_.find(utf8::LowerAscii(section));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

TIniFile::Section& TIniFile::FindOrAdd(std::string_view section) {
  auto [it, added] = sectionIndex_.emplace(utf8::LowerAscii(section), sections_.size());
  if (added) sections_.push_back({std::string(section), {}, {}});
  return sections_[it->second];
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
  const Section* s = Find(section);
  const std::string* value = s ? s->Find(key) : nullptr;
  return value ? *value : std::string(def);
}

int64_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int64_t def) const {
  const Section* s = Find(section);
  const std::string* value = s ? s->Find(key) : nullptr;
  std::optional<int64_t> n = value ? ParseInteger(*value) : std::nullopt;
  return n ? *n : def;
}

int32_t TIniFile::ReadInt32(std::string_view section, std::string_view key, int32_t def, bool* invalid) const {
  const Section* s = Find(section);
  const std::string* value = s ? s->Find(key) : nullptr;
  std::optional<int64_t> n = value ? ParseInteger(*value) : std::nullopt;
  // 2147483648 parses as 64 bits but doesn't fit, so it gives `def` and sets `invalid`, as "abc"
  // does; an absent key gives `def` with `invalid` false.
  const bool fits = n && *n >= INT32_MIN && *n <= INT32_MAX;
  if (invalid) *invalid = value && !fits;
  return fits ? static_cast<int32_t>(*n) : def;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  return s && s->Find(key);
}

bool TIniFile::SectionExists(std::string_view section) const { return Find(section) != nullptr; }

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = Find(section)) {
    for (const auto& kv : s->Values) keys.push_back(kv.first);
  }
  return keys;
}

std::vector<std::string> TIniFile::Sections() const {
  std::vector<std::string> names;
  for (const auto& s : sections_) names.push_back(s.Name);
  return names;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = FindOrAdd(section);
  auto [it, added] = s.Index.emplace(utf8::LowerAscii(key), s.Values.size());
  if (added) {
    s.Values.emplace_back(std::string(key), std::string(value));
  } else {
    // An existing key keeps its place and first spelling; only the value changes.
    s.Values[it->second].second = std::string(value);
  }
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  WriteString(section, key, std::to_string(value));
}

std::string TIniFile::ToText() const {
  std::string out;
  for (const auto& s : sections_) {
    // Keys of a leading "" section are written without a header. Later in the file that section
    // needs "[]", or its keys would be read back into the section before it.
    if (!s.Name.empty() || !out.empty()) {
      if (!out.empty()) out += "\n";
      out += "[" + s.Name + "]\n";
    }
    for (const auto& kv : s.Values) out += kv.first + "=" + kv.second + "\n";
  }
  return out;
}

void TIniFile::Save(const std::string& path, TIniEncoding encoding) const {
  if (encoding == TIniEncoding::Utf16LE) {
    WriteFileAtomic(path, "\xFF\xFE" + Utf8ToUtf16LE(ToText()));
  } else {
    WriteFileAtomic(path, ToText());
  }
}

}  // namespace vant
