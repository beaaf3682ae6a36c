// FolderNames: the names of one folder, read in one pass, to answer "is there an entry
// of this name here" for many names without a look-up per name.
//
// A check of thousands of paths in a few folders (every source and target of a test
// run) spends most of its time in look-ups, half of which fail. Reading the folder
// once answers them all, but only where the answer is provably the one a look-up of
// the name would give:
// - the file system compares names byte for byte. Where it may find an entry under
//   another spelling (a case-folding folder of ext4, f2fs or tmpfs, vfat, network and
//   fuse file systems, any file system not known here), the folder is not read;
// - we may search the folder: without that permission a look-up finds nothing even
//   for a listed name;
// - the folder exists: where opening it says there is none (ENOENT, ENOTDIR), the
//   walk of a path through it stops at the same place, so nothing is there by any name.
// A listing is a moment's picture: it holds while nothing renames, creates or removes
// entries, as a look-up does. Callers keep it only for a pass that changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vant {

class TFolderNames {
 public:
  // An entry named exactly `name` ("." and ".." are never held).
  bool Contains(std::string_view name) const;
  size_t Count() const { return index_.size(); }
  void Clear();

  // Filing, then Seal once before the first Contains.
  void Add(std::string_view name);
  void Seal();

 private:
  std::string bytes_;                               // each name followed by a '\0'
  std::vector<std::pair<uint64_t, uint32_t>> index_;  // hash of a name, its offset; sorted
};

// Called between two pieces of a reading (every kNamesPerPiece names): a folder of a
// hundred thousand names takes a tenth of a second to read, longer than a desktop
// program may keep its window waiting. False stops the reading.
using TReadGoesOn = std::function<bool()>;
inline constexpr size_t kNamesPerPiece = 1024;

// Reads the names of `folder` into `out` (emptied first), where its listing answers
// for look-ups as described above. Returns 0; ENOTSUP where the file system or the
// folder's permissions do not allow it; E2BIG once the folder holds more than `limit`
// names (the reading stops there, so a huge folder costs little); ENOENT or ENOTDIR
// where there is no folder; ECANCELED where `goOn` (when set) stopped the reading; else
// the errno of opening or reading it. `out` holds names only when 0 is returned.
int ReadFolderNamesFromDisk(const std::string& folder, size_t limit, TFolderNames& out,
                            const TReadGoesOn& goOn = {});

}  // namespace vant
