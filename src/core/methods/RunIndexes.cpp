/*
 * Answers a run's whole-list questions about names from hash maps and folder listings instead of
 * repeated scans. Expected look-ups are counted per folder first, because the first Find in a
 * folder decides from that count whether to read its listing. The duplicate, position and target
 * indexes borrow the item vector and work with list positions, reading an item's name when a
 * question needs it. The name dictionary files hashes with positions until KeepKeys copies the key
 * texts into blocks, which has to happen before a filed item is renamed, since the text is
 * otherwise rebuilt from the item's current name.
 */
#include "core/methods/RunIndexes.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

#include "core/items/list/RenInfo.h"
#include "platform/FileSystem.h"
#include "platform/SameName.h"

namespace vant {

TEntryId ProbeEntry(const std::string& path) {
  TFileStat st;
  // Any failure of Stat gives a default TEntryId, which SameEntry never matches, not even against
  // another failed probe.
  if (CurrentFileSystem().Stat(path, st, false) != 0) return {};
  return TEntryId{true, st.Dev, st.Ino};
}

// ---- TKnownEntries -----------------------------------------------------------------

void TKnownEntries::Expect(std::string_view folder) {
  if (folder.empty()) return;
  const bool slashed = folder.back() == '/';
  const size_t size = folder.size() + (slashed ? 0 : 1);
  // lastKey_ ends in "/", so equal sizes and an equal prefix mean the same folder: "/a" and "/a/"
  // both match "/a/", while "/a/b" needs size 5 and does not.
  if (last_ == nullptr || lastKey_.size() != size || lastKey_.compare(0, folder.size(), folder) != 0) {
    lastKey_.assign(folder);
    if (!slashed) lastKey_.push_back('/');
    auto it = folders_.find(std::string_view(lastKey_));
    if (it == folders_.end()) it = folders_.emplace(lastKey_, TFolder{}).first;
    // The pointer outlives later insertions, because a rehash of unordered_map does not move its
    // elements.
    last_ = &it->second;
  }
  ++last_->Expected;
}

TKnownEntries::TAnswer TKnownEntries::Find(const std::string& path) {
  const size_t slash = path.rfind('/');
  // A path without "/", one that ends in "/", or one of PATH_MAX bytes or more is left to a real
  // look-up.
  if (slash == std::string::npos || slash + 1 >= path.size() || path.size() >= PATH_MAX) return TAnswer::Unknown;
  const std::string_view name = std::string_view(path).substr(slash + 1);
  if (name == "." || name == "..") return TAnswer::Unknown;
  auto it = folders_.find(std::string_view(path).substr(0, slash + 1));
  if (it == folders_.end()) return TAnswer::Unknown;
  TFolder& folder = it->second;
  if (folder.State == TState::Unread) {
    // Set before the reading, so a folder with too few announcements or a failed reading stays on
    // single look-ups and is not tried again. Announcements made after this point change nothing.
    folder.State = TState::LookUp;
    if (folder.Expected >= kMinLookups) {
      // The limit grows with the announcements: 8 expected look-ups allow 64 names, 100 allow 800.
      const int err = CurrentFileSystem().ReadFolderNames(it->first, folder.Expected * kNamesPerLookup, folder.Names,
                                                          Between);
      if (err == 0) folder.State = TState::Read;
      // A path through a folder that is not there finds nothing, by any name.
      if (err == ENOENT || err == ENOTDIR) folder.State = TState::NoneThere;
    }
  }
  switch (folder.State) {
    case TState::Read: return folder.Names.Contains(name) ? TAnswer::Present : TAnswer::Absent;
    case TState::NoneThere: return TAnswer::Absent;
    default: return TAnswer::Unknown;
  }
}

void TKnownEntries::Clear() {
  folders_.clear();
  // Expect would otherwise reuse a pointer into the emptied map.
  last_ = nullptr;
  lastKey_.clear();
}

// ---- TDuplicateIndex ---------------------------------------------------------------

void TDuplicateIndex::Add(size_t pos) {
  if (keys_.empty()) keys_.resize(items_.size());
  std::string key = FoldedName(items_[pos]->GetNewFullName());
  // An unchanged key is not listed twice in a row. After a rename the old listing stays in its
  // bucket, and keys_ marks it stale.
  if (keys_[pos] == key) return;
  keys_[pos] = key;
  buckets_[std::move(key)].push_back(static_cast<uint32_t>(pos));
}

bool TDuplicateIndex::OtherDuplicateNamed(const std::string& key, size_t pos) {
  auto it = buckets_.find(key);
  if (it == buckets_.end()) return false;
  auto& bucket = it->second;
  for (size_t k = 0; k < bucket.size();) {
    const uint32_t p = bucket[k];
    if (keys_[p] != key) {
      // The last position fills the gap and k stays put, so the moved one is tested next. Buckets
      // therefore do not keep list order.
      bucket[k] = bucket.back();
      bucket.pop_back();
      continue;
    }
    if (p != pos && items_[p]->IsDuplicate) return true;
    ++k;
  }
  return false;
}

void TDuplicateIndex::Reindex(size_t pos, const std::string& oldKey, bool othersToo) {
  if (items_[pos]->IsDuplicate) Add(pos);
  if (!othersToo) return;
  auto it = buckets_.find(oldKey);
  if (it == buckets_.end()) return;
  const std::vector<uint32_t> positions = it->second;  // Add may rehash the map
  // Positions whose key has moved on are skipped, and so are items before the resolved one.
  for (uint32_t p : positions)
    if (p > pos && keys_[p] == oldKey) Add(p);
}

// ---- TListPositions ----------------------------------------------------------------

const TRenInfo* TListPositions::ItemAt(const std::string& target, const TEntryId& entry, size_t pos) {
  if (!indexed_) {
    indexed_ = true;
    byFilename_.reserve(items_.size());
    // emplace keeps the first position when a path occurs twice. The map's keys are views into the
    // items' Filename strings, so those must stay unchanged while this index is used.
    for (size_t i = 0; i < items_.size(); ++i) byFilename_.emplace(items_[i]->Filename, static_cast<uint32_t>(i));
  }
  auto exact = byFilename_.find(target);
  // An exact match later than pos ends the search with nullptr; the folded paths are not tried.
  if (exact != byFilename_.end()) return exact->second <= pos ? items_[exact->second] : nullptr;
  if (!foldedIndexed_) {
    foldedIndexed_ = true;
    for (size_t i = 0; i < items_.size(); ++i)
      byFoldedFilename_[FoldedName(items_[i]->Filename)].push_back(static_cast<uint32_t>(i));
  }
  auto it = byFoldedFilename_.find(FoldedName(target));
  if (it == byFoldedFilename_.end()) return nullptr;
  for (uint32_t p : it->second) {
    // Positions were added in ascending order, so the rest are past pos too.
    if (p > pos) break;
    if (ProbeEntry(items_[p]->Filename).SameEntry(entry)) return items_[p];
  }
  return nullptr;
}

// ---- TTargetSet --------------------------------------------------------------------

TTargetSet::TTargetSet(const std::vector<TRenInfo*>& items) : items_(items) { targets_.Reserve(items.size()); }

void TTargetSet::KeyOf(size_t pos, std::string& key) {
  items_[pos]->NewFullNameInto(name_);
  FoldedNameInto(name_, key);
  targets_.Prefetch(std::hash<std::string>{}(key));
}

bool TTargetSet::Claim(size_t pos, const std::string& key) {
  const uint64_t hash = std::hash<std::string>{}(key);
  // The earlier key is folded again from that item's current name, so claimed items must keep
  // their names until the claims are done.
  const size_t held = targets_.Find(hash, [&](size_t, uint32_t earlier) {
    items_[earlier]->NewFullNameInto(name_);
    FoldedNameInto(name_, earlierKey_);
    return earlierKey_ == key;
  });
  if (held != THashSlots::kNoSlot) return false;
  targets_.Insert(hash, static_cast<uint32_t>(pos));
  return true;
}

// ---- TNameDictionary ---------------------------------------------------------------

namespace {

constexpr size_t kBlockBytes = 64 * 1024;
// 64 KiB in units of 8 bytes is 8192 offsets, which is 13 bits. That leaves 18 of the 31 usable
// bits for the block, so 262144 blocks.
constexpr unsigned kOffsetBits = 13;  // offsets in a block, in units of 8 bytes
// Record numbers leave the top bit to positions.
constexpr size_t kMaxBlocks = size_t{1} << (31 - kOffsetBits);
constexpr size_t kRecordHeader = 2 * sizeof(uint32_t);  // the item's position, the key's length

}  // namespace

void TNameDictionary::KeyOfItem(const TRenInfo& item, std::string& key) {
  item.NewFullNameInto(key);
  key = AsciiFoldedName(std::move(key));  // the buffer goes in and comes back
}

void TNameDictionary::Reserve(size_t count) { slots_.Reserve(count); }

uint64_t TNameDictionary::HashOf(std::string_view key) const {
  return hash_ != nullptr ? hash_(key) : std::hash<std::string_view>{}(key);
}

const char* TNameDictionary::RecordAt(uint32_t record) const {
  // Record 8195 is block 1, unit 3, hence byte 24 of that block.
  const size_t offset = size_t{record & ((1u << kOffsetBits) - 1)} * 8;
  return blocks_[record >> kOffsetBits].get() + offset;
}

std::string_view TNameDictionary::KeyAt(uint32_t record) const {
  const char* at = RecordAt(record);
  uint32_t length = 0;
  std::memcpy(&length, at + sizeof(uint32_t), sizeof length);
  return {at + kRecordHeader, length};
}

TRenInfo* TNameDictionary::ItemAt(uint32_t number) const {
  uint32_t pos = number & ~kPositionBit;
  // A number with the top bit set is itself the position; otherwise the position is the record's
  // first field.
  if ((number & kPositionBit) == 0) std::memcpy(&pos, RecordAt(number), sizeof pos);
  return items_[pos];
}

bool TNameDictionary::KeyIs(uint32_t number, std::string_view key) const {
  if ((number & kPositionBit) == 0) return KeyAt(number) == key;
  // The hashes agree: mostly the same name, now and then only the same hash.
  KeyOfItem(*items_[number & ~kPositionBit], itemKey_);
  return itemKey_ == key;
}

size_t TNameDictionary::SlotOf(std::string_view key, uint64_t hash) const {
  return slots_.Find(hash, [&](size_t, uint32_t number) { return KeyIs(number, key); });
}

uint32_t TNameDictionary::AddRecord(std::string_view key, size_t pos) {
  // Rounded up to a multiple of 8 so that the next offset can be stored in units: a 5-byte key
  // takes 8 + 5 = 13 bytes, rounded to 16.
  const size_t size = (kRecordHeader + key.size() + 7) / 8 * 8;
  if (blocks_.empty() || blockUsed_ + size > kBlockBytes) {
    if (blocks_.size() >= kMaxBlocks) throw std::length_error("Too many names in one run");
    // A key too long for a block gets one of its own, which nothing follows.
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(std::max(kBlockBytes, size)));
    blockUsed_ = 0;
  }
  char* at = blocks_.back().get() + blockUsed_;
  const auto position = static_cast<uint32_t>(pos);
  const auto length = static_cast<uint32_t>(key.size());
  std::memcpy(at, &position, sizeof position);
  std::memcpy(at + sizeof position, &length, sizeof length);
  std::memcpy(at + kRecordHeader, key.data(), key.size());
  // Built before blockUsed_ moves on, so it names the start of this record.
  const auto record = static_cast<uint32_t>(((blocks_.size() - 1) << kOffsetBits) | (blockUsed_ / 8));
  blockUsed_ += size;
  return record;
}

std::pair<TRenInfo*, bool> TNameDictionary::TryEmplace(std::string_view key, size_t pos) {
  const uint64_t hash = HashOf(key);
  const size_t slot = SlotOf(key, hash);
  if (slot != THashSlots::kNoSlot) return {ItemAt(slots_.NumberAt(slot)), false};
  // The highest position accepted is 0x7FFFFFFE, so a position with its top bit set never becomes
  // 0xFFFFFFFF.
  if (pos >= kPositionBit - 1) throw std::length_error("Too many names in one run");
  const uint32_t number = keepKeys_ ? AddRecord(key, pos) : static_cast<uint32_t>(pos) | kPositionBit;
  // Room is made before the insert, and count_ rises only once AddRecord can no longer throw.
  slots_.Reserve(++count_);
  slots_.Insert(hash, number);
  return {items_[pos], true};
}

TRenInfo* TNameDictionary::Find(std::string_view key) const {
  const size_t slot = SlotOf(key, HashOf(key));
  return slot == THashSlots::kNoSlot ? nullptr : ItemAt(slots_.NumberAt(slot));
}

void TNameDictionary::KeepKeys() {
  if (keepKeys_) return;
  keepKeys_ = true;
  std::string key;
  // Only the number in each slot changes. The hash stays valid because the copied text is the key
  // it was computed from, provided no filed item has been renamed yet.
  slots_.ForEach([&](size_t slot, uint32_t number) {
    if ((number & kPositionBit) == 0) return;
    const uint32_t pos = number & ~kPositionBit;
    KeyOfItem(*items_[pos], key);
    slots_.SetNumberAt(slot, AddRecord(key, pos));
  });
}

void TNameDictionary::Clear() {
  // Assigning a new vector also releases the old one's capacity, which clear() would keep.
  blocks_ = std::vector<std::unique_ptr<char[]>>();
  blockUsed_ = 0;
  count_ = 0;
  keepKeys_ = false;
  slots_.Clear();
}

}  // namespace vant
