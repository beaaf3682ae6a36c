#include "core/items/list/BatchList.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>
#include <utility>

#include "core/items/list/ItemNameMatcher.h"
#include "platform/FolderLookup.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// The group key of the item whose Filename is `filename`, written into `key`, whose
// memory is used again from item to item: the path without the extension (which starts
// at the last "." of the last component, a leading "." starting none), byte for byte.
// On Linux "IMG_1" and "img_1" are two names: files whose base names differ in case
// are not a pair.
const std::string& KeyInto(std::string& key, std::string_view filename) {
  std::string_view name = filename;
  const size_t slash = name.rfind('/');
  const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > start) name = name.substr(0, dot);
  key.assign(name);
  return key;
}

}  // namespace

std::string TBatchList::GroupKey(const TRenInfo& item) {
  std::string key;
  return KeyInto(key, item.Filename);
}

TGroupMembers::TGroupMembers(const TGroupMembers& other) {
  for (TRenInfo* item : other) push_back(item);
}

TGroupMembers::TGroupMembers(TGroupMembers&& other) noexcept
    : store_(std::exchange(other.store_, TStore{nullptr})),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 1)) {}

TGroupMembers& TGroupMembers::operator=(TGroupMembers other) noexcept {
  std::swap(store_, other.store_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
  return *this;
}

TGroupMembers::~TGroupMembers() {
  if (capacity_ > 1) delete[] store_.Many;
}

void TGroupMembers::insert(const_iterator at, TRenInfo* item) {
  const size_t index = static_cast<size_t>(at - begin());
  if (size_ == capacity_) {
    const uint32_t capacity = capacity_ * 2;
    auto* grown = new TRenInfo*[capacity];
    std::copy(begin(), end(), grown);
    if (capacity_ > 1) delete[] store_.Many;
    store_.Many = grown;
    capacity_ = capacity;
  }
  iterator first = begin();
  std::copy_backward(first + index, first + size_, first + size_ + 1);
  first[index] = item;
  ++size_;
}

void TGroupMembers::erase(const_iterator first, const_iterator last) {
  iterator data = begin();
  const auto from = static_cast<size_t>(first - data);
  const auto to = static_cast<size_t>(last - data);
  if (from == to) return;  // copying a range onto itself is not allowed
  std::copy(data + to, data + size_, data + from);
  size_ -= static_cast<uint32_t>(to - from);
}

size_t TBatchList::FindSlotOf(const TRenInfo& item) const {
  const uint64_t hash = HashKey(KeyInto(key_, item.Filename));
  return slots_.Find(hash, [&](size_t, uint32_t group) {
    if (groups_[group].KeyHash != hash) return false;
    const auto& members = groups_[group].Members;
    return std::find(members.begin(), members.end(), &item) != members.end();
  });
}

void TBatchList::RebuildSlots() {
  slots_.Clear();
  slots_.Reserve(groups_.size());
  for (size_t g = 0; g < groups_.size(); ++g) slots_.Insert(groups_[g].KeyHash, static_cast<uint32_t>(g));
}

void TBatchList::RemoveGroupAt(size_t slot) {
  const uint32_t group = slots_.NumberAt(slot);
  slots_.Erase(slot);
  const uint32_t last = static_cast<uint32_t>(groups_.size() - 1);
  if (group != last) {
    const size_t moved = slots_.Find(groups_[last].KeyHash, [&](size_t, uint32_t g) { return g == last; });
    slots_.SetNumberAt(moved, group);
    groups_[group] = std::move(groups_[last]);
  }
  groups_.pop_back();
}

void TBatchList::UpdateCompanions(TBatchGroup& group) {
  if (group.Members.empty()) return;
  bool lead = group.Members.front()->GetIsMedia();
  for (size_t i = 0; i < group.Members.size(); ++i) group.Members[i]->IsCompanion = i > 0 && lead;
}

TRenInfo* TBatchList::Add(std::unique_ptr<TRenInfo> item) {
  slots_.Reserve(groups_.size() + 1);
  const std::string& key = KeyInto(key_, item->Filename);
  const uint64_t hash = HashKey(key);
  // Groups with this key: one per set of files whose extensions differ in case only
  // ("IMG_1.JPG" and "IMG_1.jpg" are two files, not a pair). The new item joins the
  // newest group that lacks its extension (without case), or starts a group of its own.
  uint32_t chosen = kNoGroup;
  slots_.Find(hash, [&](size_t, uint32_t g) {
    const TBatchGroup& candidate = groups_[g];
    if (candidate.KeyHash != hash) return false;
    const auto& members = candidate.Members;
    if (GroupKey(*members.front()) != key) return false;
    bool hasExt = false;
    for (const TRenInfo* member : members) {
      if (member->Filename == item->Filename) throw EAlreadyInListException();
      hasExt = hasExt || member->LowerCaseExt == item->LowerCaseExt;
    }
    if (!hasExt && (chosen == kNoGroup || candidate.Serial > groups_[chosen].Serial)) chosen = g;
    return false;  // every group of the key is weighed
  });
  uint32_t group = chosen;
  if (chosen == kNoGroup) {
    group = static_cast<uint32_t>(groups_.size());
    groups_.push_back(TBatchGroup{{}, hash, nextSerial_++});
    slots_.Insert(hash, group);
  }
  TRenInfo* raw = item.get();
  auto& members = groups_[group].Members;
  // The leader is the group's video if any, else its audio file, else its first
  // image, else the first member added.
  bool front = false;
  if (!members.empty() && raw->isFile) {
    const TRenInfo* first = members.front();
    if (first->IsVideo) {
      front = false;
    } else if (raw->IsVideo) {
      front = true;
    } else if (first->IsAudio) {
      front = false;
    } else if (raw->IsAudio || raw->IsImage) {
      front = true;
    }
  }
  if (front) {
    members.insert(members.begin(), raw);
  } else {
    members.push_back(raw);
  }
  if (members.size() == 2) ++groupsOfSeveral_;
  UpdateCompanions(groups_[group]);
  items_.push_back(std::move(item));
  return raw;
}

int TBatchList::IndexOf(const TRenInfo* item) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item) return static_cast<int>(i);
  }
  return -1;
}

size_t TBatchList::CountChecked() const {
  return static_cast<size_t>(std::count_if(items_.begin(), items_.end(),
                                           [](const auto& item) { return item->Checked; }));
}

const TBatchGroup& TBatchList::GroupOf(const TRenInfo& item) const {
  const size_t slot = FindSlotOf(item);
  assert(slot != THashSlots::kNoSlot);
  return groups_[slots_.NumberAt(slot)];
}

TRenInfo* TBatchList::PairLeader(const TBatchGroup& group) {
  const auto& members = group.Members;
  TRenInfo* first = members.front();
  if (members.size() < 2 || !first->MetaLeftUnread()) return first;
  for (TRenInfo* member : members)
    if (member->MetaReadable()) return member;
  return first;
}

std::unique_ptr<TRenInfo> TBatchList::Remove(TRenInfo* item) {
  const size_t slot = FindSlotOf(*item);
  if (slot != THashSlots::kNoSlot) {
    TBatchGroup& group = groups_[slots_.NumberAt(slot)];
    auto& members = group.Members;
    const size_t before = members.size();
    members.erase(std::remove(members.begin(), members.end(), item), members.end());
    if (before >= 2 && members.size() < 2) --groupsOfSeveral_;
    if (members.empty()) {
      RemoveGroupAt(slot);
    } else {
      UpdateCompanions(group);
    }
  }
  item->IsCompanion = false;
  auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == item; });
  assert(it != items_.end());
  std::unique_ptr<TRenInfo> out = std::move(*it);
  items_.erase(it);
  return out;
}

std::vector<std::unique_ptr<TRenInfo>> TBatchList::TakeIf(const std::function<bool(const TRenInfo&)>& remove) {
  std::vector<bool> marked(items_.size(), false);
  size_t count = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (remove(*items_[i])) {
      marked[i] = true;
      ++count;
    }
  }
  std::vector<std::unique_ptr<TRenInfo>> taken;
  if (count == 0) return taken;
  if (count == items_.size()) {
    // Everything goes: no group keeps a member, nothing to look up.
    groups_.clear();
    slots_.Clear();
    groupsOfSeveral_ = 0;
    taken.swap(items_);
    return taken;
  }
  std::unordered_set<const TRenInfo*> doomed;
  doomed.reserve(count);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (marked[i]) doomed.insert(items_[i].get());
  }
  for (TBatchGroup& group : groups_) {
    auto& members = group.Members;
    const size_t before = members.size();
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [&](const TRenInfo* m) { return doomed.count(m) != 0; }),
                  members.end());
    if (before >= 2 && members.size() < 2) --groupsOfSeveral_;
    if (!members.empty() && members.size() != before) UpdateCompanions(group);
  }
  // The emptied groups go, and the index is built again over the others.
  std::erase_if(groups_, [](const TBatchGroup& group) { return group.Members.empty(); });
  RebuildSlots();
  taken.reserve(count);
  size_t kept = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (marked[i]) {
      taken.push_back(std::move(items_[i]));
    } else {
      items_[kept++] = std::move(items_[i]);
    }
  }
  items_.resize(kept);
  return taken;
}

void TBatchList::Clear() {
  groups_.clear();
  slots_.Clear();
  groupsOfSeveral_ = 0;
  items_.clear();
}

void TBatchList::Exchange(int a, int b) {
  int n = static_cast<int>(items_.size());
  if (a == b || a < 0 || b < 0 || a >= n || b >= n) return;
  std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

bool TBatchList::AllSameExtension() const {
  for (size_t i = 1; i < items_.size(); ++i) {
    if (items_[i]->Ext != items_[i - 1]->Ext) return false;
  }
  return true;
}

void TBatchList::CheckByMask(bool uncheck, bool invert, std::string_view mask, bool useRegex) {
  TItemNameMatcher matcher(mask, useRegex);
  for (auto& item : items_) {
    if (!uncheck && item->Checked) continue;
    bool match = matcher.Matches(*item);
    if (invert) match = !match;
    item->Checked = uncheck ? !match : match;
  }
}

void TBatchList::Permute(const std::vector<size_t>& order) {
  assert(order.size() == items_.size());
  std::vector<std::unique_ptr<TRenInfo>> sorted;
  sorted.reserve(items_.size());
  for (size_t from : order) sorted.push_back(std::move(items_[from]));
  items_ = std::move(sorted);
}

TRenInfo* TBatchList::AddPath(std::string_view path, bool isFolder) {
  TFileInfoBatch batch;
  return AddPath(std::string(path), isFolder, &batch);
}

TRenInfo* TBatchList::AddPath(std::string&& path, bool isFolder, TFileInfoBatch* batch) {
  if (!utf8::IsValid(path)) {
    throw EVantError("File name is not valid UTF-8: " + utf8::Repair(path));
  }
  // The system would see the path only up to the NUL: another file than the item's.
  if (path.find('\0') != std::string_view::npos) throw EVantError("File name holds a NUL character");
  // The item makes the path absolute and normal itself. Its metadata is read when
  // something asks for it.
  auto item = std::make_unique<TRenInfo>(std::move(path), !isFolder, TRenInfo::TMetaRead::OnFirstUse);
  if (batch == nullptr) {
    item->TakeListedEntry();
    return Add(std::move(item));
  }
  const TRenInfo* raw = item.get();
  batch->Read(*item);
  try {
    return Add(std::move(item));
  } catch (...) {
    batch->Forget(*raw);  // a refused item is freed: the batch must not read it
    throw;
  }
}

void TBatchList::Reserve(size_t more) {
  items_.reserve(items_.size() + more);
  groups_.reserve(groups_.size() + more);
  slots_.Reserve(groups_.size() + more);
}

bool TBatchList::AddPaths(std::vector<std::string>& lines, bool isFolder, TRunObserver* observer,
                          TFileInfoSource source) {
  // Loading only reads: the items' look-ups may go through their folders' descriptors.
  TFolderLookupScope lookups;
  Reserve(lines.size());
  if (observer != nullptr) observer->StageStarted(TRunStage::Loading, lines.size());
  // The formats only ExifTool reads are read together when the loop ends (also when it
  // stops early): one bridge for all, not one per file.
  TFileInfoBatch batch;
  std::string ahead;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (observer != nullptr && !observer->Progress(TRunStage::Loading, i)) return false;
    // A listed path is the item's Filename as it stands: its group's slot can be asked
    // for before the item is made.
    if (const size_t next = i + THashSlots::kPrefetchDistance; next < lines.size())
      slots_.Prefetch(HashKey(KeyInto(ahead, lines[next])));
    if (!lines[i].empty()) AddPath(std::move(lines[i]), isFolder, source == TFileInfoSource::Disk ? &batch : nullptr);
  }
  batch.Finish();
  if (observer != nullptr) observer->StageFinished(TRunStage::Loading);
  return true;
}

bool TBatchList::AddFiles(std::vector<std::string> lines, TRunObserver* observer, TFileInfoSource source) {
  return AddPaths(lines, false, observer, source);
}

bool TBatchList::AddFolders(std::vector<std::string> lines, TRunObserver* observer, TFileInfoSource source) {
  return AddPaths(lines, true, observer, source);
}

}  // namespace vant
