// NameCollisionRules: what happens to an item whose new full name collides with an
// existing entry or with another item's new full name.
//
// A rule is a strategy the runner asks for one colliding item at a time. Rules only
// propose names: the runner checks the item again afterwards and fails it when it still
// collides, so a rule need not guarantee uniqueness. Rules touch only items that take
// part in the run and are still on their way to success (checked, status a success
// other than 127): a failed item is never turned back into a success by a rule.
//
// Full names are compared with only the letters A to Z folded. To keep a run with many
// collisions linear, a rule indexes the run's items by that key on its first Resolve and
// keeps the index current for every name it changes itself.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace vant {

class TBatchList;
class TRenInfo;

// What a rule does besides proposing a name for the item it resolves. The runner and
// the window ask the rule for these instead of testing its class, so a new rule states
// them once, beside its Resolve. The defaults are the cautious answers for a rule that
// does not say: it may rename other items, and it shows the separator.
struct TNameCollisionRuleTraits {
  // Resolving one item may change other items' new names (the runner then re-keys
  // those items among the run's duplicates).
  bool RenamesOthers = true;
  // The rule reads Separator, and Pattern: the window shows an edit for each it reads.
  bool UsesSeparator = true;
  bool UsesPattern = false;
};

class TNameCollisionRule {
 public:
  TNameCollisionRule() = default;
  virtual ~TNameCollisionRule() = default;
  TNameCollisionRule(const TNameCollisionRule&) = delete;
  TNameCollisionRule& operator=(const TNameCollisionRule&) = delete;

  // Placed between the name and an appended part.
  std::string Separator = "_";
  // Tag pattern of the two pattern rules.
  std::string Pattern;
  // Whether the item at `index` may take `newName` in its new folder (nothing in its
  // way, nor in the way of the files that move with it). Set by the runner for a run;
  // empty: every name is free. The number rule passes over numbers whose names are not.
  std::function<bool(size_t index, const std::string& newName)> NameIsFree;

  // The run's items in list order (borrowed; nullptr for none). The runner sets it
  // before every run. REQUIRES: from here to the run's last Resolve, new names and
  // folders of these items change only through this rule (the runner's validation
  // pass holds to that), and the list keeps its items and order.
  void SetBatchList(const TBatchList* list);
  // The same over a plain sequence of items (tests, callers without a TBatchList).
  void SetBatchList(std::span<TRenInfo* const> items);
  const TBatchList* BatchList() const { return list_; }
  size_t ItemCount() const;
  // REQUIRES: index < ItemCount().
  TRenInfo* ItemAt(size_t index) const;

  // Resolves `item`, which stands at `index` of BatchList.
  virtual void Resolve(TRenInfo& item, size_t index) = 0;
  // Whether resolving may read an item's file information or metadata (TagsReadFileInfo);
  // a rule that does not say is taken to.
  virtual bool ReadsFileInfo() const { return true; }
  virtual TNameCollisionRuleTraits Traits() const { return {}; }

 protected:
  // Checked, and a success status other than 127.
  static bool CanChange(const TRenInfo& item);
  // Positions (ascending) of the items whose current full-name key is `key`, from
  // position `from` on.
  std::vector<size_t> ItemsNamed(const std::string& key, size_t from);
  // Sets an item's new name (and folder) and keeps the index current.
  void SetNewName(TRenInfo& item, size_t index, std::string newName);
  void SetNewNameAndPath(TRenInfo& item, size_t index, std::string newName, std::string newPath);

  // The A to Z folded new full name: the rules group duplicates the way the runner
  // keys them (AsciiFoldedName).
  static std::string KeyOf(const TRenInfo& item);
  // The new name split for appending: a folder's whole name has no extension.
  static void SplitNewName(const TRenInfo& item, std::string& base, std::string& ext);
  // The two pattern rules' step: Pattern expanded for `item` (at `index`) becomes the
  // new name's base (or is appended to it after Separator when `append`), the extension
  // kept; status 130 unless expanding failed the item already. Nothing when the item
  // may not change or Pattern is unbalanced.
  void ApplyPattern(TRenInfo& item, size_t index, bool append);

 private:
  void EnsureIndex();
  void Reindex(size_t index, const std::string& oldKey, const TRenInfo& item);

  const TBatchList* list_ = nullptr;
  std::span<TRenInfo* const> items_;
  // Key -> positions, ascending. A position stays listed under an item's former keys
  // (erasing from a long sorted list on every rename made a batch in which every item
  // collides quadratic); keys_ tells which listing is current.
  std::unordered_map<std::string, std::vector<size_t>> index_;
  std::vector<std::string> keys_;  // current key of every position
  bool indexed_ = false;
};

// Status 109 for the item.
class TNameCollisionRuleFail : public TNameCollisionRule {
 public:
  void Resolve(TRenInfo& item, size_t index) override;
  TNameCollisionRuleTraits Traits() const override { return {.RenamesOthers = false, .UsesSeparator = false}; }
  bool ReadsFileInfo() const override { return false; }
};

// Every later item with the same full name keeps its current name and folder (127).
class TNameCollisionRuleIgnore : public TNameCollisionRule {
 public:
  void Resolve(TRenInfo& item, size_t index) override;
  TNameCollisionRuleTraits Traits() const override { return {.UsesSeparator = false}; }
  bool ReadsFileInfo() const override { return false; }
};

// The item and every later item with its full name get Separator and a counter of at
// least three digits appended to the name (130); a number whose name NameIsFree refuses
// is passed over (up to a bound), so a pair gets one number free for all its files.
class TNameCollisionRuleAppendNumber : public TNameCollisionRule {
 public:
  void Resolve(TRenInfo& item, size_t index) override;
  TNameCollisionRuleTraits Traits() const override { return {}; }
  bool ReadsFileInfo() const override { return false; }
};

// Separator and the image's sub-second tag value appended; status unchanged.
class TNameCollisionRuleAppendImgSubsec : public TNameCollisionRule {
 public:
  void Resolve(TRenInfo& item, size_t index) override;
  TNameCollisionRuleTraits Traits() const override { return {.RenamesOthers = false}; }
};

// Separator and the expanded Pattern appended (130); nothing when Pattern is unbalanced.
class TNameCollisionRuleAppendPattern : public TNameCollisionRule {
 public:
  void Resolve(TRenInfo& item, size_t index) override;
  TNameCollisionRuleTraits Traits() const override { return {.RenamesOthers = false, .UsesPattern = true}; }
  bool ReadsFileInfo() const override;
};

// The expanded Pattern plus the new name's extension (130); nothing when unbalanced.
class TNameCollisionRuleNewName : public TNameCollisionRule {
 public:
  void Resolve(TRenInfo& item, size_t index) override;
  TNameCollisionRuleTraits Traits() const override {
    return {.RenamesOthers = false, .UsesSeparator = false, .UsesPattern = true};
  }
  bool ReadsFileInfo() const override;
};

struct TNameCollisionRuleInfo {
  std::string Caption;
  std::string_view Id;
  const std::type_info* RuleClass = nullptr;
  std::unique_ptr<TNameCollisionRule> (*Create)() = nullptr;
};

// The six rules by index: fail, ignore, append_number, append_imgsubsec,
// append_pattern, newname.
class TNameCollisionRuleManager {
 public:
  static constexpr size_t kRuleCount = 6;

  TNameCollisionRuleManager();

  // Values that new rules receive; empty after construction.
  std::string Separator;
  std::string Pattern;

  // A new rule of info's class with the manager's Separator and Pattern.
  std::unique_ptr<TNameCollisionRule> CreateRule(const TNameCollisionRuleInfo& info) const;
  // The entry whose Id equals the ASCII-lower-cased identifier; "fail" when none does.
  const TNameCollisionRuleInfo& FindRuleByName(std::string_view identifier) const;
  // REQUIRES: index < kRuleCount.
  const TNameCollisionRuleInfo& GetRuleInfo(size_t index) const { return rules_[index]; }
  // The entry of the rule's exact class; "fail" when none is.
  const TNameCollisionRuleInfo& GetRuleInfoFor(const TNameCollisionRule& rule) const;
  size_t IndexOfRule(const TNameCollisionRule& rule) const;
  std::vector<std::string> GetCaptions() const;

 private:
  std::vector<TNameCollisionRuleInfo> rules_;
};

}  // namespace vant
