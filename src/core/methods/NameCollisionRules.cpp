/*
 * Settles clashes between the new names of a list's items. A rule is given its items by
 * SetBatchList, and Resolve then renames or marks the item passed in and, for some rules, later
 * items of the same name. Equal names are found through an index built on first use, which the
 * SetNewName helpers keep in step, so a rule must rename through them. The manager at the end
 * lists the rules and creates them by identifier.
 */
#include "core/methods/NameCollisionRules.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/tags/TagParser.h"
#include "platform/Paths.h"
#include "platform/SameName.h"
#include "platform/Utf8.h"

namespace vant {

// --- base ------------------------------------------------------------------------------

void TNameCollisionRule::SetBatchList(const TBatchList* list) {
  // The index holds positions in the previous list, so it is dropped with it and rebuilt when next
  // needed.
  list_ = list;
  items_ = {};
  index_.clear();
  keys_.clear();
  indexed_ = false;
}

void TNameCollisionRule::SetBatchList(std::span<TRenInfo* const> items) {
  // A null list_ is what makes ItemCount and ItemAt read items_.
  list_ = nullptr;
  items_ = items;
  index_.clear();
  keys_.clear();
  indexed_ = false;
}

size_t TNameCollisionRule::ItemCount() const { return list_ != nullptr ? list_->Count() : items_.size(); }

TRenInfo* TNameCollisionRule::ItemAt(size_t index) const {
  return list_ != nullptr ? (*list_)[index] : items_[index];
}

// An item set aside by the ignore rule is excluded by its own test, so a later clash does not
// rename it again.
bool TNameCollisionRule::CanChange(const TRenInfo& item) {
  return item.Checked && IsOkCode(item.ErrorCode) && item.ErrorCode != scIgnoreOnDuplication;
}

std::string TNameCollisionRule::KeyOf(const TRenInfo& item) {
  return AsciiFoldedName(item.GetNewFullName());
}

// Only files are split: a folder "trip.2020" keeps its whole name as base. Callers join the pieces
// without adding a dot, so `ext` has to bring its own.
void TNameCollisionRule::SplitNewName(const TRenInfo& item, std::string& base, std::string& ext) {
  if (item.isFile) {
    TNameExt parts = SplitExt(item.NewName);
    base = std::move(parts.Name);
    ext = std::move(parts.Ext);
  } else {
    base = item.NewName;
    ext.clear();
  }
}

void TNameCollisionRule::EnsureIndex() {
  if (indexed_) return;
  const size_t count = ItemCount();
  index_.reserve(count);
  keys_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    keys_[i] = KeyOf(*ItemAt(i));
    // Positions are added in rising order, which keeps each list sorted for the binary searches in
    // ItemsNamed and Reindex.
    index_[keys_[i]].push_back(i);
  }
  indexed_ = true;
}

// Gives the positions from `from` on that hold this key now, in rising order. The result is a
// copy, so a rule can rename items while walking it, even though that changes the index.
std::vector<size_t> TNameCollisionRule::ItemsNamed(const std::string& key, size_t from) {
  EnsureIndex();
  auto it = index_.find(key);
  if (it == index_.end()) return {};
  const std::vector<size_t>& positions = it->second;
  std::vector<size_t> out;
  for (auto p = std::lower_bound(positions.begin(), positions.end(), from); p != positions.end(); ++p) {
    // Reindex leaves a renamed item's position in its old list. keys_ has the current key, so such
    // leftovers are passed over here.
    if (keys_[*p] == key && (out.empty() || out.back() != *p)) out.push_back(*p);
  }
  return out;
}

void TNameCollisionRule::Reindex(size_t index, const std::string& oldKey, const TRenInfo& item) {
  // An index that does not point at the item must not be entered, or another item would get its
  // key. SIZE_MAX, used by the append-number rule, ends at the size test before ItemAt is called.
  if (!indexed_ || index >= ItemCount() || ItemAt(index) != &item) return;
  std::string newKey = KeyOf(item);
  if (newKey == oldKey) return;
  auto& positions = index_[newKey];
  auto pos = std::lower_bound(positions.begin(), positions.end(), index);
  // The position may still be there from an earlier time the item had this name; it is not entered
  // twice.
  if (pos == positions.end() || *pos != index) positions.insert(pos, index);
  keys_[index] = std::move(newKey);
}

void TNameCollisionRule::SetNewName(TRenInfo& item, size_t index, std::string newName) {
  // Taken before the assignment, since the key is made from the new name. Without an index Reindex
  // returns at once, so no key is computed.
  std::string oldKey = indexed_ ? KeyOf(item) : std::string();
  item.NewName = std::move(newName);
  Reindex(index, oldKey, item);
}

void TNameCollisionRule::SetNewNameAndPath(TRenInfo& item, size_t index, std::string newName,
                                           std::string newPath) {
  std::string oldKey = indexed_ ? KeyOf(item) : std::string();
  item.NewName = std::move(newName);
  item.NewPath = std::move(newPath);
  Reindex(index, oldKey, item);
}

// With separator "_" and value "x", "photo.jpg" becomes "photo_x.jpg" when appending and "x.jpg"
// otherwise. An invalid pattern leaves both name and status as they were.
void TNameCollisionRule::ApplyPattern(TRenInfo& item, size_t index, bool append) {
  if (!CanChange(item)) return;
  std::string prepared = PrepareTags(Pattern);
  if (ValidateTags(prepared) != scOk) return;
  std::string value = ReplaceTags(prepared, static_cast<int>(index), item);
  std::string base, ext;
  SplitNewName(item, base, ext);
  SetNewName(item, index, append ? base + Separator + value + ext : value + ext);
  // A tag that failed while expanding has already set 116; keep that failure.
  if (IsOkCode(item.ErrorCode)) item.SetErrorCode(scCollisionRuleApplied);
}

// --- rules -----------------------------------------------------------------------------

void TNameCollisionRuleFail::Resolve(TRenInfo& item, size_t) {
  if (CanChange(item)) item.SetErrorCode(scDuplicateName);
}

void TNameCollisionRuleIgnore::Resolve(TRenInfo& item, size_t index) {
  // Starts after the item itself, which keeps its new name; the later ones go back to their
  // present name and folder.
  for (size_t i : ItemsNamed(KeyOf(item), index + 1)) {
    TRenInfo& other = *ItemAt(i);
    if (!CanChange(other)) continue;
    SetNewNameAndPath(other, i, ExtractFileName(other.Filename), other.Path);
    other.SetErrorCode(scIgnoreOnDuplication);
  }
}

// Numbers the item and all later ones of the same name: with separator "_", three items "a.jpg"
// become "a_001.jpg", "a_002.jpg" and "a_003.jpg". The key is looked up once, before the first
// renaming changes it.
void TNameCollisionRuleAppendNumber::Resolve(TRenInfo& item, size_t index) {
  int64_t counter = 1;
  std::vector<size_t> equal = ItemsNamed(KeyOf(item), index);
  // The resolved item comes first even when the caller's index does not point at it.
  if (equal.empty() || ItemAt(equal.front()) != &item) equal.insert(equal.begin(), SIZE_MAX);
  // Numbers tried per item at most, so a folder full of numbered names cannot hold a run.
  constexpr int kMaxTries = 1000;
  for (size_t i : equal) {
    TRenInfo& other = i == SIZE_MAX ? item : *ItemAt(i);
    // A skipped item uses up no number.
    if (!CanChange(other)) continue;
    std::string base, ext;
    SplitNewName(other, base, ext);
    // Three digits are the least, not the most: 7 gives "007" and 1000 gives "1000".
    auto numbered = [&] { return fmt::format("{}{}{:03d}{}", base, Separator, counter, ext); };
    std::string name = numbered();
    const size_t position = i == SIZE_MAX ? index : i;
    // Without a NameIsFree check the first number is taken. The counter is shared, so if 002 is
    // occupied the second item gets 003 and the third 004. Once the tries are used up, the last
    // number formed is taken unchecked.
    for (int tries = 1; NameIsFree && tries < kMaxTries && !NameIsFree(position, name); ++tries) {
      ++counter;
      name = numbered();
    }
    SetNewName(other, i, std::move(name));
    other.SetErrorCode(scCollisionRuleApplied);
    ++counter;
  }
}

void TNameCollisionRuleAppendImgSubsec::Resolve(TRenInfo& item, size_t index) {
  if (!CanChange(item)) return;
  // The tag's own name: "<imgsubsec>" would be a metadata look-up, always empty.
  std::string value = ReplaceTags(PrepareTags("<img subsec>"), static_cast<int>(index), item);
  std::string base, ext;
  SplitNewName(item, base, ext);
  SetNewName(item, index, base + Separator + value + ext);
}

void TNameCollisionRuleAppendPattern::Resolve(TRenInfo& item, size_t index) { ApplyPattern(item, index, true); }

// Only the pattern matters: the separator is joined as plain text and its tags are not expanded.
bool TNameCollisionRuleAppendPattern::ReadsFileInfo() const { return TagsReadFileInfo(Pattern); }

void TNameCollisionRuleNewName::Resolve(TRenInfo& item, size_t index) { ApplyPattern(item, index, false); }

bool TNameCollisionRuleNewName::ReadsFileInfo() const { return TagsReadFileInfo(Pattern); }

// --- manager ---------------------------------------------------------------------------

namespace {

template <class T>
std::unique_ptr<TNameCollisionRule> Make() {
  return std::make_unique<T>();
}

template <class T>
TNameCollisionRuleInfo Info(std::string caption, std::string_view id) {
  // Type information lives as long as the program, so keeping its address is sound.
  return TNameCollisionRuleInfo{std::move(caption), id, &typeid(T), &Make<T>};
}

}  // namespace

// The first entry is also the fallback of FindRuleByName and IndexOfRule, so "fail", which renames
// nothing, must stay in front.
TNameCollisionRuleManager::TNameCollisionRuleManager()
    : rules_{Info<TNameCollisionRuleFail>("Fail", "fail"),
             Info<TNameCollisionRuleIgnore>("Ignore", "ignore"),
             Info<TNameCollisionRuleAppendNumber>("Append number", "append_number"),
             Info<TNameCollisionRuleAppendImgSubsec>("Append image sub second", "append_imgsubsec"),
             Info<TNameCollisionRuleAppendPattern>("Append pattern", "append_pattern"),
             Info<TNameCollisionRuleNewName>("New name", "newname")} {}

// The new rule has no items yet; SetBatchList must be called before it resolves anything.
std::unique_ptr<TNameCollisionRule> TNameCollisionRuleManager::CreateRule(const TNameCollisionRuleInfo& info) const {
  std::unique_ptr<TNameCollisionRule> rule = info.Create();
  rule->Separator = Separator;
  rule->Pattern = Pattern;
  return rule;
}

const TNameCollisionRuleInfo& TNameCollisionRuleManager::FindRuleByName(std::string_view identifier) const {
  // The identifiers in the table are lower case, so "Append_Number" is found too.
  std::string id = utf8::LowerAscii(identifier);
  for (const auto& info : rules_)
    if (info.Id == id) return info;
  return rules_[0];
}

const TNameCollisionRuleInfo& TNameCollisionRuleManager::GetRuleInfoFor(const TNameCollisionRule& rule) const {
  return rules_[IndexOfRule(rule)];
}

size_t TNameCollisionRuleManager::IndexOfRule(const TNameCollisionRule& rule) const {
  for (size_t i = 0; i < rules_.size(); ++i)
    if (*rules_[i].RuleClass == typeid(rule)) return i;
  return 0;
}

// In table order, so a caption's position agrees with IndexOfRule.
std::vector<std::string> TNameCollisionRuleManager::GetCaptions() const {
  std::vector<std::string> captions;
  captions.reserve(rules_.size());
  for (const auto& info : rules_) captions.push_back(info.Caption);
  return captions;
}

}  // namespace vant
