// RunIndexes: the look-ups that keep a run's validation linear on large lists.
//
// Validation asks three questions of the whole list for every item: is another
// duplicate named like this one, which item is the entry on disk that is in this item's
// way, and does an earlier item already end on this target. Asked by scanning the list,
// each makes a run quadratic; these indexes answer them from hash maps instead. Each
// borrows the run's item vector (positions are list positions) and reads the items'
// current names, so a name changed by a collision rule is seen at the next question.
//
// The probe of the disk goes through the file-system seam (FileSystem.h), so tests can
// fail it like any other call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/items/list/HashSlots.h"
#include "platform/FolderNames.h"

namespace vant {

class TRenInfo;

// What a path names on disk right now: nothing, or one device and inode. A link is
// itself, never what it points to.
struct TEntryId {
  bool Exists = false;
  uint64_t Dev = 0;
  uint64_t Ino = 0;

  // Both exist and are one entry.
  bool SameEntry(const TEntryId& other) const {
    return Exists && other.Exists && Dev == other.Dev && Ino == other.Ino;
  }
};

// A failed look-up (missing entry, no permission, an injected fault) is "nothing there".
TEntryId ProbeEntry(const std::string& path);

// Whether an entry exists at a path, answered from one reading of its folder where the
// listing gives the look-up's own answer (FolderNames.h). A check of a large list looks
// up every source and target, and most targets are free: those look-ups fail one by one,
// and were the larger part of a test run's time. A folder is read only when it was
// announced for enough look-ups (a reading costs about what eight look-ups do), and its
// reading stops after eight names per announced look-up, so a huge folder with a few
// items in it is looked up name by name as before. The listings are a moment's picture:
// keep an object only for a pass that renames, creates and removes nothing.
class TKnownEntries {
 public:
  enum class TAnswer : uint8_t { Absent, Present, Unknown };

  // One look-up is to come in `folder` (with or without its trailing "/").
  void Expect(std::string_view folder);
  // Absent or Present where the folder's listing tells; Unknown where only a look-up of
  // the path does (an unannounced, unreadable or too large folder, a file system that
  // may find an entry under another spelling, a name "." or ".." or none).
  TAnswer Find(const std::string& path);
  void Clear();

  // Called between the pieces of a folder's reading (TReadGoesOn); false stops it, and
  // that folder's names are looked up one by one from then on. Unset: read in one piece.
  TReadGoesOn Between;

  // Folders announced fewer times than this are not read.
  static constexpr uint32_t kMinLookups = 8;
  // The most names read per announced look-up.
  static constexpr size_t kNamesPerLookup = 8;

 private:
  enum class TState : uint8_t { Unread, Read, NoneThere, LookUp };
  struct TFolder {
    uint32_t Expected = 0;
    TState State = TState::Unread;
    TFolderNames Names;
  };
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // By the folder's text up to and with its last "/".
  std::unordered_map<std::string, TFolder, THash, std::equal_to<>> folders_;
  TFolder* last_ = nullptr;  // the folder announced last: lists come folder by folder
  std::string lastKey_;
};

// Items whose IsDuplicate is set, by folded new full name (FoldedName). A bucket may
// hold stale positions (the item was renamed since); the current key of each position
// tells, and the scans drop what no longer belongs.
class TDuplicateIndex {
 public:
  explicit TDuplicateIndex(const std::vector<TRenInfo*>& items) : items_(items) {}

  // Files the item at `pos` under its current folded new full name.
  void Add(size_t pos);
  // True when an item other than `pos`, with IsDuplicate set, has the folded name `key`.
  bool OtherDuplicateNamed(const std::string& key, size_t pos);
  // After a collision rule resolved the item at `pos`, whose folded name was `oldKey`:
  // the item is filed again under its new name when it is a duplicate, and with
  // `othersToo` so are the later items that were filed under `oldKey` (rules that rename
  // more than the resolved item).
  void Reindex(size_t pos, const std::string& oldKey, bool othersToo);

 private:
  const std::vector<TRenInfo*>& items_;
  std::unordered_map<std::string, std::vector<uint32_t>> buckets_;
  std::vector<std::string> keys_;  // sized at the first duplicate: most runs have none
};

// Which item of the list is a given entry on disk, built on first use: only a target
// that exists on disk asks.
class TListPositions {
 public:
  explicit TListPositions(const std::vector<TRenInfo*>& items) : items_(items) {}

  // The first item at positions 0..pos that is the entry `target` names (`entry` is its
  // probe): a byte-equal path, else, as on a case-folding file system, a path that folds
  // alike and is the same device and inode.
  const TRenInfo* ItemAt(const std::string& target, const TEntryId& entry, size_t pos);

 private:
  const std::vector<TRenInfo*>& items_;
  std::unordered_map<std::string_view, uint32_t> byFilename_;  // first position per path
  std::unordered_map<std::string, std::vector<uint32_t>> byFoldedFilename_;
  bool indexed_ = false;
  bool foldedIndexed_ = false;
};

// Names -> the first item filed under each (the run's duplicate keys: A to Z folded
// new full names, KeyOfItem). A key keeps the text it was filed with, even when its item
// is renamed later. Until then a key is only its hash and its item's position: the
// text is the item's own name, folded again when a look-up meets that hash, so a run
// that renames nothing after filing keeps no copy of a single name. Before the first
// rename (KeepKeys) every key filed so far is copied into large blocks, and so is every
// later one: a node and a string per item made this table one of the slowest steps of a
// large run.
class TNameDictionary {
 public:
  using THash = uint64_t (*)(std::string_view);
  // `hash` stands in for the standard hash of a key (tests make keys collide with it).
  explicit TNameDictionary(const std::vector<TRenInfo*>& items, THash hash = nullptr) : items_(items), hash_(hash) {}

  // The key an item is filed under, into `key` (emptied first).
  static void KeyOfItem(const TRenInfo& item, std::string& key);
  // Room for `count` names.
  void Reserve(size_t count);
  // The item filed under `key`, filing the item at `pos` there first when there is none;
  // `second` tells whether it was filed now.
  // REQUIRES: `key` is the key of the item at `pos` as it is named now (KeyOfItem).
  std::pair<TRenInfo*, bool> TryEmplace(std::string_view key, size_t pos);
  // The item filed under `key`, or nullptr.
  TRenInfo* Find(std::string_view key) const;
  // Items filed may be renamed from now on: each keeps the key it was filed with, as text.
  void KeepKeys();
  // Starts loading the slot `key` will need (THashSlots::Prefetch).
  void Prefetch(std::string_view key) const { slots_.Prefetch(HashOf(key)); }
  // Forgets every name and frees the memory; keys are kept as hashes again.
  void Clear();

 private:
  // A slot's number is either a position in the list (kPositionBit set: the key is that
  // item's current key) or a record in a block: the item, the key's length and the key,
  // at an offset that is a multiple of 8. Blocks never move: one growing buffer would
  // hold its old and new copy at once while it grows, at the run's peak of memory.
  static constexpr uint32_t kPositionBit = 0x80000000u;
  uint64_t HashOf(std::string_view key) const;
  std::string_view KeyAt(uint32_t record) const;
  TRenInfo* ItemAt(uint32_t number) const;
  const char* RecordAt(uint32_t record) const;
  bool KeyIs(uint32_t number, std::string_view key) const;
  uint32_t AddRecord(std::string_view key, size_t pos);
  size_t SlotOf(std::string_view key, uint64_t hash) const;
  const std::vector<TRenInfo*>& items_;
  THash hash_;
  bool keepKeys_ = false;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t blockUsed_ = 0;  // bytes taken in the last block
  size_t count_ = 0;
  THashSlots slots_;  // hash of each key -> its position or record
  mutable std::string name_, itemKey_;  // buffers of the look-ups
};

// The last word on targets: no two items end on one folded new full name. Targets are
// filed by the hash of their folded text, not by a copy of it; where a hash is shared,
// the earlier item's target is folded again to compare.
class TTargetSet {
 public:
  explicit TTargetSet(const std::vector<TRenInfo*>& items);

  // Writes the key the target of the item at `pos` is filed under into `key`, and starts
  // loading the slot it will need: a loop makes keys a few items ahead of its claims.
  void KeyOf(size_t pos, std::string& key);
  // Claims the target of the item at `pos`, whose key `key` is (KeyOf); false when an
  // item claimed before holds it.
  bool Claim(size_t pos, const std::string& key);

 private:
  const std::vector<TRenInfo*>& items_;
  THashSlots targets_;  // hash of each claimed target -> the claiming item's position
  std::string name_;    // buffers kept between claims
  std::string earlierKey_;
};

}  // namespace vant
