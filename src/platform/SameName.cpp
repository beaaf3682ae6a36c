/*
 * Forwards to utf8, so a key and its comparison rest on the same folding: AsciiFoldedName lowers
 * its own copy byte by byte, while FoldedName and SameNameFolded work per code point.
 */
#include "platform/SameName.h"

#include "platform/Utf8.h"

namespace vant {

std::string AsciiFoldedName(std::string name) {
  for (char& c : name) c = utf8::LowerAsciiChar(c);
  return name;
}

bool SameNameAsciiFolded(std::string_view a, std::string_view b) { return utf8::EqualsIgnoreAsciiCase(a, b); }

std::string FoldedName(std::string_view name) { return utf8::Fold(name); }

void FoldedNameInto(std::string_view name, std::string& key) { utf8::FoldInto(name, key); }

bool SameNameFolded(std::string_view a, std::string_view b) { return utf8::EqualsIgnoreCase(a, b); }

}  // namespace vant
