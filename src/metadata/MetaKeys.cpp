/*
 * Keeps one map from lower-cased key to first spelling and kinds of file. RegisterKey fills it,
 * and the list functions copy spellings out and sort them with MetaKeyLess, so the lists do not
 * depend on the map's hash order.
 */
#include "metadata/MetaKeys.h"

#include <algorithm>
#include <unordered_map>

#include "platform/Utf8.h"

namespace vant {

namespace {

// Past this many distinct keys the registry stops learning: only pickers read it, and a
// crafted file must not be able to grow process-wide state without bound.
constexpr size_t kMaxRegisteredKeys = 65536;

std::unordered_map<std::string, TMetaKey>& KeyRegistry() {
  static std::unordered_map<std::string, TMetaKey> registry;
  return registry;
}

// With `all` set, `type` is ignored; GetAllKeyNames passes mftUnknown merely to fill the
// parameter.
std::vector<std::string> SortedNames(bool all, TMetaFileType type) {
  std::vector<std::string> names;
  for (const auto& [key, entry] : KeyRegistry()) {
    if (all || entry.FileTypes.Contains(type)) names.push_back(entry.Name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return MetaKeyLess(a, b); });
  return names;
}

}  // namespace

std::string LowerMetaKey(std::string_view name) {
  return utf8::LowerAscii(name);
}

// The final byte compare keeps names that differ only in case from being equal: "AB" comes before
// "ab". A name that is a prefix of another comes first.
bool MetaKeyLess(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = utf8::LowerAsciiChar(a[i]), y = utf8::LowerAsciiChar(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

void RegisterKey(const std::string& key, std::string_view name, TMetaFileTypes types) {
  auto& reg = KeyRegistry();
  auto it = reg.find(key);
  if (it != reg.end()) {
    it->second.FileTypes |= types;
    return;
  }
  // Tested after the lookup, so a full registry still adds kinds to the keys it knows.
  if (reg.size() >= kMaxRegisteredKeys) return;
  reg.emplace(key, TMetaKey{std::string(name), types});
}

// The pointer survives later registrations, since a rehash does not move the map's elements, but
// not ResetMetaKeyRegistry.
const TMetaKey* FindMetaKey(std::string_view key) {
  auto& reg = KeyRegistry();
  auto it = reg.find(std::string(key));
  return it == reg.end() ? nullptr : &it->second;
}

std::vector<std::string> GetAllKeyNames() { return SortedNames(true, TMetaFileType::mftUnknown); }

std::vector<std::string> GetKeyNamesForType(TMetaFileType type) { return SortedNames(false, type); }

size_t MetaKeyCount() { return KeyRegistry().size(); }

void ResetMetaKeyRegistry() { KeyRegistry().clear(); }

}  // namespace vant
