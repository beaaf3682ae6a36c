// SameName: the three ways this program decides that two names are the same, each with
// one name, so that a reader sees at every comparison which one it means.
//
// - Exactly (bytes): names on Linux are bytes, so this is the identity of a path: which
//   item an entry is, whether a target is the source itself, whether a name changes.
// - A to Z folded: the duplicate keys among a list's new names and the groups the
//   collision rules resolve ("A.txt" and "a.txt" meet; "Ä.txt" and "ä.txt" do not).
// - Folded (Unicode simple case folding, per code point): names that may be one entry on
//   a case-folding file system: the last check that no two items end on one target,
//   which item frees a target there, and whether a rename changes more than letter case.
//
// A key is the form a name is filed under in a hash map: two names are the same in a
// sense exactly when their keys for it are byte-equal. Invalid UTF-8 bytes pass through
// every key unchanged.
#pragma once

#include <string>
#include <string_view>

namespace vant {

inline bool SameNameExactly(std::string_view a, std::string_view b) { return a == b; }

// A to Z folded; a text the caller gives up (a temporary) is folded in place.
std::string AsciiFoldedName(std::string name);
bool SameNameAsciiFolded(std::string_view a, std::string_view b);

std::string FoldedName(std::string_view name);
// FoldedName into `key` (emptied first), whose memory is used again from name to name.
void FoldedNameInto(std::string_view name, std::string& key);
bool SameNameFolded(std::string_view a, std::string_view b);

}  // namespace vant
