#include "platform/IniFile.h"

#include <charconv>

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
      std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
      current = &ini.FindOrAdd(name);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) continue;
    if (!current) current = &ini.FindOrAdd("");
    bool known = false;
    for (const auto& kv : current->Values) known = known || utf8::EqualsIgnoreAsciiCase(kv.first, key);
    // The first occurrence of a key wins, as a reader scanning from the top would see it.
    if (!known) current->Values.emplace_back(std::string(key), std::string(Trim(line.substr(eq + 1))));
  }
  return ini;
}

TIniFile TIniFile::Load(const std::string& path, bool* loaded) {
  try {
    TIniFile ini = FromBytes(ReadFileBytes(path, 16u << 20));
    if (loaded) *loaded = true;
    return ini;
  } catch (const EVantError&) {
    if (loaded) *loaded = false;
    return TIniFile();
  }
}

const TIniFile::Section* TIniFile::Find(std::string_view section) const {
  for (const auto& s : sections_) {
    if (utf8::EqualsIgnoreAsciiCase(s.Name, section)) return &s;
  }
  return nullptr;
}

TIniFile::Section& TIniFile::FindOrAdd(std::string_view section) {
  for (auto& s : sections_) {
    if (utf8::EqualsIgnoreAsciiCase(s.Name, section)) return s;
  }
  sections_.push_back({std::string(section), {}});
  return sections_.back();
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view def) const {
  if (const Section* s = Find(section)) {
    for (const auto& kv : s->Values) {
      if (utf8::EqualsIgnoreAsciiCase(kv.first, key)) return kv.second;
    }
  }
  return std::string(def);
}

int64_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int64_t def) const {
  if (!ValueExists(section, key)) return def;
  std::string v = ReadString(section, key);
  const char* b = v.data();
  const char* e = v.data() + v.size();
  if (b != e && *b == '+') ++b;
  int64_t out = 0;
  auto [p, ec] = std::from_chars(b, e, out);
  if (ec != std::errc() || p != e || b == e) return def;
  return out;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  if (const Section* s = Find(section)) {
    for (const auto& kv : s->Values) {
      if (utf8::EqualsIgnoreAsciiCase(kv.first, key)) return true;
    }
  }
  return false;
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
  for (auto& kv : s.Values) {
    if (utf8::EqualsIgnoreAsciiCase(kv.first, key)) {
      kv.second = std::string(value);
      return;
    }
  }
  s.Values.emplace_back(std::string(key), std::string(value));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  WriteString(section, key, std::to_string(value));
}

std::string TIniFile::ToText() const {
  std::string out;
  for (const auto& s : sections_) {
    if (!s.Name.empty() || !out.empty()) {
      if (!out.empty()) out += "\n";
      out += "[" + s.Name + "]\n";
    }
    for (const auto& kv : s.Values) out += kv.first + "=" + kv.second + "\n";
  }
  return out;
}

void TIniFile::Save(const std::string& path) const { WriteFileAtomic(path, ToText()); }

}  // namespace vant
