// QtffAtoms: what the QuickTime/ISO reader's files share (QtffMeta.cpp, the walk and the
// movie, and QtffItems.cpp, the HEIF items): the caps on lists taken from a file, the
// atom header and the ways of walking atoms, and the lists one "meta" atom gathers.
// Private to the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "metadata/QtffMeta.h"

namespace vant {

// Entries of one list taken from a file (keys, item-list pairs, HEIF items, extents).
// Real files hold a few dozen; the cap only bounds what a crafted file can make us keep.
inline constexpr size_t kMaxListEntries = 4096;
inline constexpr size_t kMaxExtentsPerItem = 256;
// Bytes copied per file to join HEIF items stored in several extents.
inline constexpr uint64_t kMaxItemBytesCopied = uint64_t{64} << 20;

// One atom header at the stream's position.
struct TAtomHeader {
  uint64_t Start = 0;
  uint64_t Size = 0;  // header included
  char Type[4] = {};
  std::string_view Kind() const { return {Type, 4}; }
  uint64_t End() const { return AddOrThrow(Start, Size); }
};

// A plain 32-bit header; false when fewer than 8 bytes are left or the size is smaller
// than the header (the walk ends there).
inline bool ReadHeader32(TStream& s, TAtomHeader& atom) {
  if (s.Remaining() < 8) return false;
  atom.Start = s.Position();
  atom.Size = s.ReadU32BE();
  s.ReadExact(atom.Type, 4);
  return atom.Size >= 8;
}

// The content of an atom whose 8-byte header was just read, cut to what the input holds.
inline TStream Content(const TStream& s, const TAtomHeader& atom, uint64_t header = 8) {
  return s.WindowClamped(AddOrThrow(atom.Start, header), atom.Size - header);
}

// The children of a "meta"-like atom: a size of 0 moves on by the 4 bytes of the size
// alone (so the version and flags that begin an ISO "meta" box are passed over), a
// size of 8 is an empty child, a size below 8 ends the walk.
template <class TVisit>
void WalkChildren(TStream& w, TVisit&& visit) {
  while (w.Remaining() >= 4) {
    TAtomHeader atom;
    atom.Start = w.Position();
    atom.Size = w.ReadU32BE();
    if (atom.Size == 0) continue;
    if (atom.Size < 8) break;
    if (atom.Size > 8 && w.Remaining() >= 4) {
      w.ReadExact(atom.Type, 4);
      TStream content = Content(w, atom);
      visit(atom.Kind(), content);
    }
    w.Seek(atom.End());
  }
}

// Big-endian number of 0, 4 or 8 bytes (any other size reads nothing and gives 0).
inline uint64_t ReadSized(TStream& s, unsigned size) {
  if (size == 4) return s.ReadU32BE();
  if (size == 8) return s.ReadU64BE();
  return 0;
}

struct TQtffMeta::TMetaLists {
  struct TPair {
    std::string Name;    // 4 raw bytes of the item's type, or empty for an index
    uint32_t Index = 0;  // 1-based index into Keys
    std::string Value;
  };
  std::vector<std::string> Keys;
  std::vector<TPair> Pairs;
  std::vector<TQtffInformation> Infos;
  std::vector<TQtffItemLocation> Locations;
  // HEIF item properties: the primary item, the size each property gives (0 x 0 for
  // properties that are not sizes) and the properties of each item (1-based).
  std::optional<uint32_t> Primary;
  std::vector<std::pair<uint32_t, uint32_t>> PropertySizes;
  std::vector<std::pair<uint32_t, std::vector<uint16_t>>> Associations;
};

}  // namespace vant
