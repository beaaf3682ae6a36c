#include "core/methods/RunIndexes.h"

#include <functional>

#include "core/items/RenInfo.h"
#include "platform/FileSystem.h"
#include "platform/SameName.h"

namespace vant {

TEntryId ProbeEntry(const std::string& path) {
  TFileStat st;
  if (CurrentFileSystem().Stat(path, st, false) != 0) return {};
  return TEntryId{true, st.Dev, st.Ino};
}

// ---- TDuplicateIndex ---------------------------------------------------------------

void TDuplicateIndex::Add(size_t pos) {
  if (keys_.empty()) keys_.resize(items_.size());
  std::string key = FoldedName(items_[pos]->GetNewFullName());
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
  for (uint32_t p : positions)
    if (p > pos && keys_[p] == oldKey) Add(p);
}

// ---- TListPositions ----------------------------------------------------------------

const TRenInfo* TListPositions::ItemAt(const std::string& target, const TEntryId& entry, size_t pos) {
  if (!indexed_) {
    indexed_ = true;
    byFilename_.reserve(items_.size());
    for (size_t i = 0; i < items_.size(); ++i) byFilename_.emplace(items_[i]->Filename, static_cast<uint32_t>(i));
  }
  auto exact = byFilename_.find(target);
  if (exact != byFilename_.end()) return exact->second <= pos ? items_[exact->second] : nullptr;
  if (!foldedIndexed_) {
    foldedIndexed_ = true;
    for (size_t i = 0; i < items_.size(); ++i)
      byFoldedFilename_[FoldedName(items_[i]->Filename)].push_back(static_cast<uint32_t>(i));
  }
  auto it = byFoldedFilename_.find(FoldedName(target));
  if (it == byFoldedFilename_.end()) return nullptr;
  for (uint32_t p : it->second) {
    if (p > pos) break;
    if (ProbeEntry(items_[p]->Filename).SameEntry(entry)) return items_[p];
  }
  return nullptr;
}

// ---- TTargetSet --------------------------------------------------------------------

TTargetSet::TTargetSet(const std::vector<TRenInfo*>& items) : items_(items) { targets_.Reserve(items.size()); }

bool TTargetSet::Claim(size_t pos) {
  const std::string key = FoldedName(items_[pos]->GetNewFullName());
  const uint64_t hash = std::hash<std::string>{}(key);
  const size_t held = targets_.Find(hash, [&](size_t, uint32_t earlier) {
    return FoldedName(items_[earlier]->GetNewFullName()) == key;
  });
  if (held != THashSlots::kNoSlot) return false;
  targets_.Insert(hash, static_cast<uint32_t>(pos));
  return true;
}

// ---- TNameDictionary ---------------------------------------------------------------

void TNameDictionary::Reserve(size_t count) {
  entries_.reserve(count);
  slots_.Reserve(count);
}

size_t TNameDictionary::SlotOf(std::string_view key, uint64_t hash) const {
  return slots_.Find(hash, [&](size_t, uint32_t n) {
    const TEntry& entry = entries_[n];
    return std::string_view(text_).substr(entry.Offset, entry.Length) == key;
  });
}

std::pair<TRenInfo*, bool> TNameDictionary::TryEmplace(std::string_view key, TRenInfo* item) {
  const uint64_t hash = std::hash<std::string_view>{}(key);
  const size_t slot = SlotOf(key, hash);
  if (slot != THashSlots::kNoSlot) return {entries_[slots_.NumberAt(slot)].Item, false};
  slots_.Reserve(entries_.size() + 1);
  slots_.Insert(hash, static_cast<uint32_t>(entries_.size()));
  entries_.push_back(TEntry{text_.size(), key.size(), item});
  text_ += key;
  return {item, true};
}

TRenInfo* TNameDictionary::Find(std::string_view key) const {
  const size_t slot = SlotOf(key, std::hash<std::string_view>{}(key));
  return slot == THashSlots::kNoSlot ? nullptr : entries_[slots_.NumberAt(slot)].Item;
}

void TNameDictionary::Clear() {
  text_ = {};
  entries_ = {};
  slots_.Clear();
}

}  // namespace vant
