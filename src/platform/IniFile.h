// IniFile: the INI codec for the few INI files the programs read and write
// ("globalsettings", "update", legacy method lists).
//
// Reading accepts any encoding TextDecode recognises. Section and key names compare
// case-insensitively (ASCII); keys and values are trimmed of blanks, quotes are kept.
// Lines before the first section belong to the section "". Writing produces UTF-8
// without a byte-order mark (or, for a file its readers know as UTF-16, UTF-16LE with
// one), CR LF free ("\n"), sections and keys in their first-seen order, and goes
// through the atomic writer. Sections and keys are found through
// indexes by their ASCII-folded names, so reading a file of many keys stays linear.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vant {

enum class TIniEncoding { Utf8, Utf16LE };

class TIniFile {
 public:
  TIniFile() = default;

  // Parses text bytes (any supported encoding).
  static TIniFile FromBytes(std::string_view bytes);
  // A missing or unreadable file gives an empty INI; `loaded` tells which.
  static TIniFile Load(const std::string& path, bool* loaded = nullptr);

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def = {}) const;
  // A value that is not a whole decimal integer gives `def`.
  int64_t ReadInteger(std::string_view section, std::string_view key, int64_t def) const;
  // A whole decimal number within 32 bits, else `def`; `*invalid` (when given) tells
  // whether the key was present with a value that is not such a number
  // ("4294967297" never wraps to 1).
  int32_t ReadInt32(std::string_view section, std::string_view key, int32_t def, bool* invalid = nullptr) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  bool SectionExists(std::string_view section) const;
  // Keys of a section in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  std::vector<std::string> Sections() const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int64_t value);

  std::string ToText() const;
  // Atomic; throws EFileError on failure. Utf16LE writes the byte-order mark first.
  void Save(const std::string& path, TIniEncoding encoding = TIniEncoding::Utf8) const;

 private:
  struct Section {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Values;
    std::unordered_map<std::string, size_t> Index;  // folded key -> position in Values
    const std::string* Find(std::string_view key) const;
  };
  const Section* Find(std::string_view section) const;
  Section& FindOrAdd(std::string_view section);

  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> sectionIndex_;  // folded name -> position
};

}  // namespace vant
