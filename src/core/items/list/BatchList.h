// BatchList: the ordered list of items a batch runs over, with its pairing groups.
//
// Beside the visible order (the order of adding, changed by Exchange and the sorts)
// the list keeps a table of pairing groups: items that share folder and base name
// (photo.jpg, photo.xmp, photo.wav) form one group whose first member leads and whose
// other members follow it when pair renaming is on. Linux file systems are
// case-sensitive, so names that differ in case are different names: base names pair
// byte for byte ("IMG_1.JPG" with "IMG_1.xmp", never with "img_1.xmp"), extensions
// without case, and identity of items is byte-equal paths. Files whose extensions
// differ in case only ("IMG_1.JPG", "IMG_1.jpg") are two real files, not companions of
// each other: a group holds each extension (without case) once.
//
// The list owns its items. Runners, tags and methods borrow them by pointer; a
// pointer stays valid until the item is removed or the list cleared. Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/items/list/HashSlots.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/RunObserver.h"
#include "platform/Errors.h"

namespace vant {

class EAlreadyInListException : public EVantError {
 public:
  EAlreadyInListException() : EVantError("File already in list") {}
};

// The members of a pairing group, in order. Nearly every group has one member: that one
// is held in place, so a list of lone files makes no allocation per group (one per
// group was a tenth of the memory of a large list).
class TGroupMembers {
 public:
  using value_type = TRenInfo*;
  using iterator = TRenInfo**;
  using const_iterator = TRenInfo* const*;

  TGroupMembers() = default;
  TGroupMembers(const TGroupMembers& other);
  TGroupMembers(TGroupMembers&& other) noexcept;
  TGroupMembers& operator=(TGroupMembers other) noexcept;
  ~TGroupMembers();

  iterator begin() { return capacity_ <= 1 ? &store_.One : store_.Many; }
  iterator end() { return begin() + size_; }
  const_iterator begin() const { return capacity_ <= 1 ? &store_.One : store_.Many; }
  const_iterator end() const { return begin() + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  TRenInfo* front() const { return *begin(); }
  TRenInfo* operator[](size_t i) const { return begin()[i]; }

  void push_back(TRenInfo* item) { insert(end(), item); }
  void insert(const_iterator at, TRenInfo* item);
  // Drops [first, last), the later members moving up.
  void erase(const_iterator first, const_iterator last);

  friend bool operator==(const TGroupMembers& a, const std::vector<TRenInfo*>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  union TStore {
    TRenInfo* One;    // capacity_ <= 1
    TRenInfo** Many;  // capacity_ > 1
  };
  TStore store_{nullptr};
  uint32_t size_ = 0;
  uint32_t capacity_ = 1;
};

// Members of one pairing group; Members[0] leads.
struct TBatchGroup {
  TGroupMembers Members;
  // The list's own bookkeeping: the hash of the members' key, and when the group was
  // made (among groups of one key, the newest is asked first).
  uint64_t KeyHash = 0;
  uint64_t Serial = 0;
};

class TBatchList {
 public:
  TBatchList() = default;
  ~TBatchList() = default;
  TBatchList(const TBatchList&) = delete;
  TBatchList& operator=(const TBatchList&) = delete;

  // Takes the item into the list and its group. Throws EAlreadyInListException when
  // an item with the byte-equal Filename is listed; the refused item is then freed
  // and nothing changes. Returns the item.
  TRenInfo* Add(std::unique_ptr<TRenInfo> item);

  size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  // REQUIRES: index < Count().
  TRenInfo* GetItem(size_t index) const { return items_[index].get(); }
  TRenInfo* operator[](size_t index) const { return items_[index].get(); }
  // Position of an item, or -1 when it is not in the list. Linear.
  int IndexOf(const TRenInfo* item) const;
  size_t CountChecked() const;

  // Takes the item out of its group and the list and hands it back.
  // REQUIRES: the item belongs to the list.
  std::unique_ptr<TRenInfo> Remove(TRenInfo* item);
  void RemoveAndFree(TRenInfo* item) { Remove(item); }
  // Removes and frees every item `remove` answers true for; the others keep their
  // order. One pass over the list and the groups, so clearing thousands of items is
  // not quadratic. Returns how many were removed. When `remove` throws, nothing has
  // changed.
  size_t RemoveAndFreeIf(const std::function<bool(const TRenInfo&)>& remove) { return TakeIf(remove).size(); }
  // As RemoveAndFreeIf, but hands the removed items back in their list order instead of
  // freeing them (freeing 100,000 items is a large part of removing them: the desktop
  // program frees them bit by bit).
  std::vector<std::unique_ptr<TRenInfo>> TakeIf(const std::function<bool(const TRenInfo&)>& remove);
  // Frees every item and every group.
  void Clear();

  // Swaps two positions; nothing when either is out of range or both are equal.
  void Exchange(int a, int b);
  // True with fewer than two items or when every Ext equals its predecessor's exactly.
  bool AllSameExtension() const;

  // Marks items by file name. Checking only adds marks; unchecking re-marks every
  // item (matching ones end unchecked, the others checked). Without a regular
  // expression a mask without "*" becomes "*mask*" and a name without "." is
  // compared with a "." appended. The expression matches case-sensitively and
  // raises its compile error when invalid.
  void CheckByMask(bool uncheck, bool invert, std::string_view mask, bool useRegex);

  // Groups in no particular order (the runner walks them to build its work list and
  // pairs, then orders the work list by list position). One key (GroupKey) can have
  // several groups (files whose extensions differ in case only).
  using TGroups = std::vector<TBatchGroup>;
  const TGroups& Groups() const { return groups_; }
  // The group of an item. REQUIRES: the item belongs to the list.
  const TBatchGroup& GroupOf(const TRenInfo& item) const;
  // The member a group's names come from when pairs are renamed together: its first
  // member, unless that one's metadata only exiftool reads and exiftool gave it nothing
  // (the console never runs it; the desktop program's may be missing or silent) while
  // another file of the group is read (a camera's JPEG beside its RAF): then the first
  // such file. Asked at every run, so it follows what was read.
  static TRenInfo* PairLeader(const TBatchGroup& group);
  // The pairing key of an item: its path without the extension, byte for byte.
  static std::string GroupKey(const TRenInfo& item);
  // True when some group has two members or more (the runner has pairs to look for).
  bool HasGroupOfSeveral() const { return groupsOfSeveral_ > 0; }

  // Reorders the items: `order[i]` is the old position of the item that goes to i.
  // REQUIRES: `order` is a permutation of 0..Count()-1.
  void Permute(const std::vector<size_t>& order);

  // Adding helpers of the console program. The path is made absolute; an empty
  // entry is skipped; a path that is not valid UTF-8 is refused with EVantError.
  // The item's file information is loaded before it is added; a refusal
  // (EAlreadyInListException) propagates.
  TRenInfo* AddPath(std::string_view path, bool isFolder);
  TRenInfo* AddFile(std::string_view path) { return AddPath(path, false); }
  TRenInfo* AddFolder(std::string_view path) { return AddPath(path, true); }
  // Where the adding helpers take an item's file information from: the disk
  // (LoadFileInfo), or nowhere for entries their caller has just listed in a batch that
  // reads none (TRenInfo::TakeListedEntry).
  enum class TFileInfoSource : uint8_t { Disk, Listing };
  // Adds every line in order and reports the Loading stage to `observer` when given
  // (total: the number of lines; progress before each line). Returns false when the
  // observer cancelled: the lines before stay added, the rest are not.
  // The items take their paths over from `lines` (pass it moved: no copy is made).
  bool AddFiles(std::vector<std::string> lines, TRunObserver* observer = nullptr,
                TFileInfoSource source = TFileInfoSource::Disk);
  bool AddFolders(std::vector<std::string> lines, TRunObserver* observer = nullptr,
                  TFileInfoSource source = TFileInfoSource::Disk);
  // Makes room for `more` items (and as many groups) so adding them reallocates nothing.
  void Reserve(size_t more);

 private:
  bool AddPaths(std::vector<std::string>& lines, bool isFolder, TRunObserver* observer, TFileInfoSource source);
  // AddPath with the item's ExifTool-only reading left to `batch`, or with no reading at
  // all when `batch` is nullptr (TFileInfoSource::Listing). The item takes `path` over.
  TRenInfo* AddPath(std::string&& path, bool isFolder, TFileInfoBatch* batch);
  // Companion flags of a group after it changed: the leader never follows; the
  // others follow when the leader is a media item.
  static void UpdateCompanions(TBatchGroup& group);

  // The slot of the group the item belongs to, or THashSlots::kNoSlot.
  size_t FindSlotOf(const TRenInfo& item) const;
  static uint64_t HashKey(const std::string& key) { return std::hash<std::string>{}(key); }
  // Files every group again (after groups were dropped).
  void RebuildSlots();
  // Takes the group of a slot out of the index and the store (the last group moves
  // into its place).
  void RemoveGroupAt(size_t slot);

  std::vector<std::unique_ptr<TRenInfo>> items_;
  // Keys of one folder share long prefixes, so groups are found by the hash of their
  // key: an index of open addressing (linear probing) holds each group's hash and
  // position in the store. Keys are not stored: one per item, they cost as much memory
  // as the item's own path; a leader's key is computed again where two groups share a
  // hash. Flat arrays instead of a node per group: adding a folder of files spent its
  // time in the cache misses of a node-based table.
  static constexpr uint32_t kNoGroup = UINT32_MAX;
  TGroups groups_;
  THashSlots slots_;  // each group's KeyHash -> its position in groups_
  uint64_t nextSerial_ = 0;
  // The key of the item being added or looked for (a buffer kept between calls).
  mutable std::string key_;
  // How many groups have two members or more.
  size_t groupsOfSeveral_ = 0;
};

}  // namespace vant
