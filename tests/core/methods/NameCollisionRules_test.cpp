/*
 * Checks how the name collision rules settle items that want the same new name. The tests prepare
 * items with NewPath and NewName already filled in, obtain a rule through the manager, hand it the
 * list with SetBatchList, and call Resolve with an item and its index. The rule changes the items
 * in place, so results are read from their NewName, NewPath and ErrorCode. SetBatchList must come
 * before Resolve, and again when names were changed outside the rule. The last test covers the
 * manager, which finds rules by name and passes its separator and pattern on to those it creates.
 */
#include "core/methods/NameCollisionRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "support/CaseNames.h"

namespace vant {
namespace {

// Items of one folder whose new names the test sets, as the methods would have.
class Items {
 public:
  // Current and new folder are both "/d/", so the items differ from their targets by name alone
  // unless a test changes NewPath.
  Items(std::initializer_list<std::pair<const char*, const char*>> files, bool isFile = true) {
    for (const auto& [current, newName] : files) {
      owned_.push_back(std::make_unique<TRenInfo>(std::string("/d/") + current, isFile));
      owned_.back()->NewPath = "/d/";
      owned_.back()->NewName = newName;
      ptrs_.push_back(owned_.back().get());
    }
  }
  TRenInfo& operator[](size_t i) { return *ptrs_[i]; }
  // A view into ptrs_, valid only while this object lives. Const covers the list, not the items: a
  // rule can still change them through it.
  std::span<TRenInfo* const> List() const { return ptrs_; }
  std::vector<std::string> NewNames() const {
    std::vector<std::string> names;
    for (auto* item : ptrs_) names.push_back(item->NewName);
    return names;
  }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (auto* item : ptrs_) codes.push_back(item->ErrorCode);
    return codes;
  }

 private:
  // Holds the items by pointer so that their addresses stay the same while the vector grows; ptrs_
  // lists the same items in the same order, as the plain pointers a rule takes.
  std::vector<std::unique_ptr<TRenInfo>> owned_;
  std::vector<TRenInfo*> ptrs_;
};

// Separator and pattern are set before CreateRule because the rule takes them from the manager
// then; the manager is gone when this returns. An unknown id yields the "fail" rule and no error,
// so a misspelt id shows up only in the results.
std::unique_ptr<TNameCollisionRule> MakeRule(std::string_view id, std::string separator = "_",
                                             std::string pattern = "") {
  TNameCollisionRuleManager manager;
  manager.Separator = std::move(separator);
  manager.Pattern = std::move(pattern);
  return manager.CreateRule(manager.FindRuleByName(id));
}

struct RuleCase {
  const char* label;
  const char* rule;
  const char* pattern;
  std::vector<std::string> names;  // after resolving item 0
  // Status per item afterwards: 100 is the untouched state, 109 is set by "fail", 127 marks an
  // item given its current name back, and 130 one given a new name by the rule.
  std::vector<int> codes;
};

class ThreeCollidingItemsTest : public ::testing::TestWithParam<RuleCase> {};

// Three checked items that all want a.jpg (letter case of A-Z ignored); item 0 is
// resolved as the runner would resolve the first collision.
TEST_P(ThreeCollidingItemsTest, ResolveFirst) {
  const RuleCase& c = GetParam();
  Items items({{"x1.jpg", "a.jpg"}, {"x2.png", "A.jpg"}, {"x3.gif", "a.JPG"}});
  auto rule = MakeRule(c.rule, "_", c.pattern);
  rule->SetBatchList(items.List());
  rule->Resolve(items[0], 0);
  EXPECT_EQ(items.NewNames(), c.names);
  EXPECT_EQ(items.Codes(), c.codes);
}

// "ignore" lets item 0 have the name and gives the others their current names back.
// "append_number" renames the whole group in list order from 001, and each item keeps its own
// letter case. The pattern rules rename item 0 only, as that already ends its collision. A pattern
// with an unbalanced "<" or ">" changes neither name nor status.
INSTANTIATE_TEST_SUITE_P(
    Rules, ThreeCollidingItemsTest,
    ::testing::Values(
        RuleCase{"Fail", "fail", "", {"a.jpg", "A.jpg", "a.JPG"}, {109, 100, 100}},
        RuleCase{"Ignore", "ignore", "", {"a.jpg", "x2.png", "x3.gif"}, {100, 127, 127}},
        RuleCase{"AppendNumber", "append_number", "", {"a_001.jpg", "A_002.jpg", "a_003.JPG"}, {130, 130, 130}},
        RuleCase{"AppendPattern", "append_pattern", "v2", {"a_v2.jpg", "A.jpg", "a.JPG"}, {130, 100, 100}},
        RuleCase{"AppendPatternUnbalanced", "append_pattern", "v<2", {"a.jpg", "A.jpg", "a.JPG"}, {100, 100, 100}},
        RuleCase{"NewName", "newname", "plain", {"plain.jpg", "A.jpg", "a.JPG"}, {130, 100, 100}},
        RuleCase{"NewNameUnbalanced", "newname", "x>", {"a.jpg", "A.jpg", "a.JPG"}, {100, 100, 100}}),
    CaseLabel());

TEST(CollisionRuleTest, IgnoreRestoresCurrentFolderToo) {
  Items items({{"x1.jpg", "a.jpg"}, {"x2.jpg", "a.jpg"}});
  // With a target folder other than the current one, restoring the name alone would give
  // "/out/x2.jpg" and still move the file.
  items[0].NewPath = items[1].NewPath = "/out/";
  auto rule = MakeRule("ignore");
  rule->SetBatchList(items.List());
  rule->Resolve(items[0], 0);
  EXPECT_EQ(items[0].GetNewFullName(), "/out/a.jpg");
  EXPECT_EQ(items[1].GetNewFullName(), "/d/x2.jpg");
}

TEST(CollisionRuleTest, AppendNumberKeepsTheExtensionOfEachNewName) {
  // The current names have no extension, so the one kept can only come from each NewName: "a.JPG"
  // becomes "a-001.JPG", not "a.JPG-001".
  Items items({{"x1", "a.JPG"}, {"x2", "A.jpg"}});
  auto rule = MakeRule("append_number", "-");
  rule->SetBatchList(items.List());
  rule->Resolve(items[0], 0);
  EXPECT_EQ(items.NewNames(), (std::vector<std::string>{"a-001.JPG", "A-002.jpg"}));
}

TEST(CollisionRuleTest, AppendNumberGrowsPastThreeDigits) {
  std::vector<std::unique_ptr<TRenInfo>> owned;
  std::vector<TRenInfo*> list;
  // Item i gets number i + 1, so 1001 items run from 001 past 999; three digits are a minimum
  // width, not a limit.
  for (int i = 0; i < 1001; ++i) {
    owned.push_back(std::make_unique<TRenInfo>("/d/f" + std::to_string(i), true));
    owned.back()->NewPath = "/d/";
    owned.back()->NewName = "a.jpg";
    list.push_back(owned.back().get());
  }
  auto rule = MakeRule("append_number");
  rule->SetBatchList(list);
  rule->Resolve(*list[0], 0);
  EXPECT_EQ(list[998]->NewName, "a_999.jpg");
  EXPECT_EQ(list[999]->NewName, "a_1000.jpg");
  EXPECT_EQ(list[1000]->NewName, "a_1001.jpg");
}

TEST(CollisionRuleTest, OnlyItemsOnTheirWayToSuccessAreChanged) {
  Items items({{"x1", "a.jpg"}, {"x2", "a.jpg"}, {"x3", "a.jpg"}, {"x4", "a.jpg"}, {"x5", "a.jpg"}});
  // Items 1 to 3 drop out for three different reasons: not checked, an error code, already
  // ignored. They also use up no number, so item 4 becomes "a_002.jpg", not "a_005.jpg".
  items[1].Checked = false;
  items[2].SetErrorCode(scInvalidTag);
  items[3].SetErrorCode(scIgnoreOnDuplication);
  auto rule = MakeRule("append_number");
  rule->SetBatchList(items.List());
  rule->Resolve(items[0], 0);
  EXPECT_EQ(items.NewNames(), (std::vector<std::string>{"a_001.jpg", "a.jpg", "a.jpg", "a.jpg", "a_002.jpg"}));
  EXPECT_EQ(items.Codes(), (std::vector<int>{130, 100, 116, 127, 130}));

  auto fail = MakeRule("fail");
  fail->SetBatchList(items.List());
  // Even when called directly on an item that already has an error, "fail" must not replace the
  // first code with its own 109.
  fail->Resolve(items[2], 2);
  EXPECT_EQ(items[2].ErrorCode, scInvalidTag);
}

TEST(CollisionRuleTest, OnlyAsciiLettersAreFolded) {
  // "Ä" and "ä" count as different letters, but "jpg" and "JPG" as equal. So the first and third
  // items form the group and are numbered 001 and 002, and the second stays out.
  Items items({{"x1", "Ä.jpg"}, {"x2", "ä.jpg"}, {"x3", "Ä.JPG"}});
  auto rule = MakeRule("append_number");
  rule->SetBatchList(items.List());
  rule->Resolve(items[0], 0);
  EXPECT_EQ(items.NewNames(), (std::vector<std::string>{"Ä_001.jpg", "ä.jpg", "Ä_002.JPG"}));
}

TEST(CollisionRuleTest, FoldersAreOneWholeName) {
  // A file of this name would have its number put before ".photos"; for a folder the dot means
  // nothing and the number goes at the very end.
  Items items({{"p1", "my.photos"}, {"p2", "my.photos"}}, /*isFile=*/false);
  auto rule = MakeRule("append_number");
  rule->SetBatchList(items.List());
  rule->Resolve(items[0], 0);
  EXPECT_EQ(items.NewNames(), (std::vector<std::string>{"my.photos_001", "my.photos_002"}));
}

TEST(CollisionRuleTest, ImageSubsecAppendsAndKeepsStatus) {
  // A single item: the rule appends on request and does not ask whether another item shares the
  // name.
  Items items({{"x1.jpg", "a.jpg"}});
  auto rule = MakeRule("append_imgsubsec", "~");
  rule->SetBatchList(items.List());
  rule->Resolve(items[0], 0);
  // The sub-second text itself is left open; only the separator before it and the extension after
  // it are checked.
  EXPECT_TRUE(items[0].NewName.starts_with("a~")) << items[0].NewName;
  EXPECT_TRUE(items[0].NewName.ends_with(".jpg")) << items[0].NewName;
  // Unlike "append_number", "append_pattern" and "newname", this rule leaves the status at 100
  // after a rename.
  EXPECT_EQ(items[0].ErrorCode, 100);
}

// Later resolves see the names earlier resolves gave: an item renamed by the rule is
// found under its new name, and no longer under its old one.
TEST(CollisionRuleTest, LaterResolvesSeeNamesTheRuleGave) {
  Items items({{"x0", "a_001.jpg"}, {"x1", "a.jpg"}, {"x2", "a.jpg"}, {"x3", "b.jpg"}});
  auto rule = MakeRule("append_number");
  rule->SetBatchList(items.List());
  // Items 1 and 2 are the group under "a.jpg". Numbering starts at 001 without regard to item 0,
  // which already has "a_001.jpg", so this resolve creates a new collision for the next one to
  // settle.
  rule->Resolve(items[1], 1);
  EXPECT_EQ(items.NewNames(), (std::vector<std::string>{"a_001.jpg", "a_001.jpg", "a_002.jpg", "b.jpg"}));
  // Item 1 must be found under the name it was just given; if the rule still went by the names
  // from SetBatchList, item 0 would be numbered alone and item 1 would keep "a_001.jpg".
  rule->Resolve(items[0], 0);
  EXPECT_EQ(items.NewNames(), (std::vector<std::string>{"a_001_001.jpg", "a_001_002.jpg", "a_002.jpg", "b.jpg"}));
  // Nothing is left under a.jpg: an item renamed to it now stands alone.
  items[3].NewName = "a.jpg";
  rule->SetBatchList(items.List());  // names changed outside the rule: start a new run
  rule->Resolve(items[3], 3);
  // Numbered 001 because each resolve counts from the start, not on from the 002 given earlier; a
  // stale entry for "a.jpg" would have pulled items 1 and 2 in again.
  EXPECT_EQ(items[3].NewName, "a_001.jpg");
}

TEST(CollisionRuleTest, WorksOverTheItemList) {
  TBatchList list;
  for (const char* name : {"/d/x1.jpg", "/d/x2.jpg", "/d/x3.jpg"}) {
    // The list takes ownership and hands back a plain pointer through which the new name is set.
    TRenInfo* item = list.Add(std::make_unique<TRenInfo>(name, true));
    item->NewPath = "/d/";
    item->NewName = "a.jpg";
  }
  auto rule = MakeRule("ignore");
  rule->SetBatchList(&list);
  // Starts at the middle item on purpose: item 0 wants "a.jpg" too but comes earlier and is left
  // alone, so only item 2 gets its current name back.
  rule->Resolve(*list[1], 1);
  EXPECT_EQ(list[0]->NewName, "a.jpg");
  EXPECT_EQ(list[1]->NewName, "a.jpg");
  EXPECT_EQ(list[2]->NewName, "x3.jpg");
  EXPECT_EQ(list[2]->ErrorCode, scIgnoreOnDuplication);
}

// The traits the runner and the window go by must say what the rule really does: each
// rule resolves three colliding items with a marked separator and pattern, and its
// traits are read off the names it gave.
TEST(CollisionRuleTest, TraitsSayWhatEachRuleDoes) {
  struct Case {
    const char* Id;
    TNameCollisionRuleTraits Traits;
  };
  const Case cases[] = {
      {"fail", {.RenamesOthers = false, .UsesSeparator = false, .UsesPattern = false}},
      {"ignore", {.RenamesOthers = true, .UsesSeparator = false, .UsesPattern = false}},
      {"append_number", {.RenamesOthers = true, .UsesSeparator = true, .UsesPattern = false}},
      {"append_imgsubsec", {.RenamesOthers = false, .UsesSeparator = true, .UsesPattern = false}},
      {"append_pattern", {.RenamesOthers = false, .UsesSeparator = true, .UsesPattern = true}},
      {"newname", {.RenamesOthers = false, .UsesSeparator = false, .UsesPattern = true}},
  };
  // A rule added to the manager without a row here stops the build, so its traits cannot go
  // unchecked.
  static_assert(std::size(cases) == TNameCollisionRuleManager::kRuleCount);
  for (const Case& c : cases) {
    Items items({{"x1.jpg", "a.jpg"}, {"x2.jpg", "a.jpg"}, {"x3.jpg", "a.jpg"}});
    // Neither marker occurs in the names the items start with, so finding one in a result proves
    // that the rule put it there.
    auto rule = MakeRule(c.Id, "~sep~", "pat");
    rule->SetBatchList(items.List());
    rule->Resolve(items[0], 0);
    const std::vector<std::string> names = items.NewNames();
    // Three items are used so that a rule that renames just one of the others is noticed as well.
    const bool othersRenamed = names[1] != "a.jpg" || names[2] != "a.jpg";
    const bool separatorUsed = names[0].find("~sep~") != std::string::npos;
    const bool patternUsed = names[0].find("pat") != std::string::npos;
    const TNameCollisionRuleTraits traits = rule->Traits();
    // The table is held against the behaviour seen first and against the declared traits after
    // that; only when both agree with it do the traits match what the rule does.
    EXPECT_EQ(othersRenamed, c.Traits.RenamesOthers) << c.Id;
    EXPECT_EQ(separatorUsed, c.Traits.UsesSeparator) << c.Id;
    EXPECT_EQ(patternUsed, c.Traits.UsesPattern) << c.Id;
    EXPECT_EQ(traits.RenamesOthers, c.Traits.RenamesOthers) << c.Id;
    EXPECT_EQ(traits.UsesSeparator, c.Traits.UsesSeparator) << c.Id;
    EXPECT_EQ(traits.UsesPattern, c.Traits.UsesPattern) << c.Id;
  }
  // A rule that does not say is taken to rename others and to use the separator.
  const TNameCollisionRuleTraits unknown;
  EXPECT_TRUE(unknown.RenamesOthers);
  EXPECT_TRUE(unknown.UsesSeparator);
  EXPECT_FALSE(unknown.UsesPattern);
}

TEST(CollisionRuleManagerTest, LooksUpRules) {
  TNameCollisionRuleManager manager;
  // Lookup ignores letter case, and an unknown or empty name falls back to "fail", the rule that
  // leaves names as they are.
  EXPECT_EQ(manager.FindRuleByName("Append_Number").Id, "append_number");
  EXPECT_EQ(manager.FindRuleByName("nonsense").Id, "fail");
  EXPECT_EQ(manager.FindRuleByName("").Id, "fail");
  EXPECT_EQ(manager.GetCaptions(), (std::vector<std::string>{"Fail", "Ignore", "Append number",
                                                               "Append image sub second", "Append pattern",
                                                               "New name"}));
  manager.Separator = "-";
  manager.Pattern = "<name>";
  // Goes from index to rule and back, so the position of a rule must be recoverable from the
  // object alone.
  for (size_t i = 0; i < TNameCollisionRuleManager::kRuleCount; ++i) {
    auto rule = manager.CreateRule(manager.GetRuleInfo(i));
    EXPECT_EQ(manager.IndexOfRule(*rule), i);
    EXPECT_EQ(manager.GetRuleInfoFor(*rule).Id, manager.GetRuleInfo(i).Id);
    EXPECT_EQ(rule->Separator, "-");
    // The pattern arrives as written; its "<name>" is not expanded when the rule is created.
    EXPECT_EQ(rule->Pattern, "<name>");
  }
  // A fresh rule object has "_" as separator; the manager starts empty.
  EXPECT_EQ(TNameCollisionRuleFail().Separator, "_");
  EXPECT_EQ(TNameCollisionRuleManager().Separator, "");
}

}  // namespace
}  // namespace vant
