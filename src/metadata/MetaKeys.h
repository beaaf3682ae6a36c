// MetaKeys: the kinds of file, and the process-wide registry of every metadata key
// name any reader has stored.
//
// The registry exists for pickers (tag palette, column picker, script completion):
// it remembers the spelling a key was first stored with ("ImageWidth" for the key
// "imagewidth") and the kinds of file it was seen in. It only grows; a file with an
// absurd number of distinct keys cannot make it grow without bound (it stops
// learning new keys past a cap, the values themselves are still stored).
// Main thread only; ResetMetaKeyRegistry exists for tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vant {

enum class TMetaFileType : uint8_t { mftUnknown, mftOther, mftImage, mftVideo, mftAudio, mftDocument };

// A set of TMetaFileType in one byte; bit n stands for ordinal n (Image = 4, Video = 8,
// Audio = 16, Video and Audio = 24).
class TMetaFileTypes {
 public:
  constexpr TMetaFileTypes() = default;
  constexpr TMetaFileTypes(std::initializer_list<TMetaFileType> types) {
    for (auto t : types) bits_ |= Bit(t);
  }
  static constexpr TMetaFileTypes FromBits(uint8_t bits) {
    TMetaFileTypes s;
    s.bits_ = bits;
    return s;
  }
  constexpr uint8_t Bits() const { return bits_; }
  constexpr bool Contains(TMetaFileType t) const { return (bits_ & Bit(t)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TMetaFileTypes& operator|=(TMetaFileTypes o) {
    bits_ |= o.bits_;
    return *this;
  }
  friend constexpr TMetaFileTypes operator|(TMetaFileTypes a, TMetaFileTypes b) { return a |= b; }
  friend constexpr bool operator==(TMetaFileTypes a, TMetaFileTypes b) = default;

 private:
  static constexpr uint8_t Bit(TMetaFileType t) { return static_cast<uint8_t>(1u << static_cast<unsigned>(t)); }
  uint8_t bits_ = 0;
};

struct TMetaKey {
  std::string Name;           // spelling of the first store
  TMetaFileTypes FileTypes;   // kinds of file the key was seen in
};

// Keys are lower-cased (ASCII A-Z only) by the caller. A new key is entered with
// `name` as its spelling; a known key keeps its spelling and gains `types`.
void RegisterKey(const std::string& key, std::string_view name, TMetaFileTypes types);
// The entry of a lower-cased key, or nullptr.
const TMetaKey* FindMetaKey(std::string_view key);
// Spellings of every registered key, sorted without regard to (ASCII) case.
std::vector<std::string> GetAllKeyNames();
// The same, only keys seen in files of kind `type`.
std::vector<std::string> GetKeyNamesForType(TMetaFileType type);
size_t MetaKeyCount();
void ResetMetaKeyRegistry();

// ASCII case-insensitive order with a byte tie-break, used for every sorted key list.
bool MetaKeyLess(std::string_view a, std::string_view b);
// Lower-cases ASCII A-Z only.
std::string LowerMetaKey(std::string_view name);

}  // namespace vant
