// New name and List: names set outright from a tag mask or from lines of a text, written
// into the part ApplyTo selects; their persistence and registration.
#include "core/methods/MethodNewName.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/tags/BatchValues.h"
#include "core/methods/MethodList.h"
#include "core/methods/MethodTestSupport.h"
#include "support/CaseNames.h"

namespace vant {
namespace {

using test::TItems;

using TNames = std::vector<std::string>;

// Settings are shared by the whole process. They are reset before each test so that a value
// changed by an earlier one cannot influence the names.
class NameMethodTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetConfig(); }
};

// ---- New name ------------------------------------------------------------------------------

struct NewNameCase {
  const char* label;
  const char* mask;
  TApplyTo applyTo;
  TNames expected;  // for the items a.jpg, b.png, dir (a folder)
};

class NewNameTest : public NameMethodTest, public ::testing::WithParamInterface<NewNameCase> {};

TEST_P(NewNameTest, SetsTheSelectedPart) {
  const NewNameCase& c = GetParam();
  TItems items{"a.jpg", "b.png"};
  // A folder is added by hand because its name has no extension to split off, which is where the
  // three ApplyTo choices differ most from files.
  TRenInfo folder("/data/dir", false);
  folder.NewName = "dir";
  TWorkList list = items.List();
  // The work list holds pointers, so the folder and the items must outlive the Execute call.
  list.push_back(&folder);
  TBatchMethodNewName method;
  method.Mask = c.mask;
  method.ApplyTo = c.applyTo;
  method.Execute(list, true);
  EXPECT_EQ((TNames{items[0].NewName, items[1].NewName, folder.NewName}), c.expected);
}

// For the folder the whole name counts as the name part, and an extension mask replaces it without
// adding a dot: "txt" gives "a.txt" for the file but plain "txt" for "dir". The counter tag
// follows the position in the list, hence 01, 02 and 03. An empty mask leaves names alone and does
// not blank them.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewNameTest,
    ::testing::Values(
        NewNameCase{"Name", "photo", TApplyTo::Name, {"photo.jpg", "photo.png", "photo"}},
        NewNameCase{"NameAndExtension", "photo", TApplyTo::NameAndExtension, {"photo", "photo", "photo"}},
        NewNameCase{"Extension", "txt", TApplyTo::Extension, {"a.txt", "b.txt", "txt"}},
        NewNameCase{"EmptyMaskChangesNothing", "", TApplyTo::NameAndExtension, {"a.jpg", "b.png", "dir"}},
        NewNameCase{"TagsPerItem", "<Name>_<Inc Nr:01>", TApplyTo::Name, {"a_01.jpg", "b_02.png", "dir_03"}}),
    CaseLabel());

// The negated condition selects items whose name is not "b". The first item passes it and gets
// 116, the second is skipped, and the third passes but keeps its earlier 117.
TEST_F(NameMethodTest, NewNameUnbalancedMaskMarksMatchingItemsOnly) {
  TItems items{"a.jpg", "b.jpg", "c.jpg"};
  items[2].SetErrorCode(117);
  TBatchMethodNewName method;
  method.Mask = "x<Name";
  // The pattern is compared with the name without its extension: "b" has to equal the whole of it
  // for "b.jpg" to be left out.
  method.Condition.SetPattern("b");
  method.Condition.SetMatchType(TConditionMatchType::Equals);
  method.Condition.NotMatching = true;
  method.Condition.SetActive(true);
  method.Execute(items.List(), true);
  EXPECT_EQ(items[0].ErrorCode, 116);
  EXPECT_EQ(items[1].ErrorCode, 100);  // fails the condition: untouched
  EXPECT_EQ(items[2].ErrorCode, 117);  // an earlier error stays
  EXPECT_EQ(items.NewNames(), (TNames{"a.jpg", "b.jpg", "c.jpg"}));
}

// ---- List ------------------------------------------------------------------------------------

struct ListCase {
  const char* label;
  TNames lines;
  TApplyTo applyTo;
  TNames expected;  // for the items a.jpg, b.png, c.gif
};

class ListTest : public NameMethodTest, public ::testing::WithParamInterface<ListCase> {};

// Line and item are paired by position: the first line goes to the first item, and so on.
TEST_P(ListTest, TakesLinesInWorkListOrder) {
  const ListCase& c = GetParam();
  TItems items{"a.jpg", "b.png", "c.gif"};
  TBatchMethodList method;
  method.NewNames = c.lines;
  method.ApplyTo = c.applyTo;
  method.Execute(items.List(), true);
  EXPECT_EQ(items.NewNames(), c.expected);
}

// Items beyond the last line keep their names, and surplus lines are ignored. An empty line is
// still a line: it uses up its item and sets an empty name, unlike an empty mask in New name. The
// counter follows the item, so its first use, on the second line, gives 02. Tag names match in
// either case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListTest,
    ::testing::Values(
        ListCase{"FewerLinesThanItems", {"x", "y"}, TApplyTo::Name, {"x.jpg", "y.png", "c.gif"}},
        ListCase{"MoreLinesThanItems", {"x", "y", "z", "w"}, TApplyTo::NameAndExtension, {"x", "y", "z"}},
        ListCase{"Extension", {"txt"}, TApplyTo::Extension, {"a.txt", "b.png", "c.gif"}},
        ListCase{"EmptyLine", {"", "y"}, TApplyTo::NameAndExtension, {"", "y", "c.gif"}},
        ListCase{"Tags", {"<Name>1", "<INC NR:01>"}, TApplyTo::Name, {"a1.jpg", "02.png", "c.gif"}}),
    CaseLabel());

TEST_F(NameMethodTest, ListSetsEachItemsStatusFromItsLine) {
  TItems items{"a.jpg", "b.jpg", "c.jpg"};
  // Every item starts with an error, so a status of 100 with an empty message can only come from
  // the method clearing it.
  for (size_t i = 0; i < 3; ++i) {
    items[i].SetErrorCode(117);
    items[i].ErrorMessage = "earlier";
  }
  TBatchMethodList method;
  // Two lines for three items: the first is fine, the second has an open bracket and gives 116
  // without touching the name.
  method.NewNames = {"x", "y<"};
  method.Condition.SetPattern("nothing matches this");
  method.Condition.SetActive(true);  // List has no condition
  method.Execute(items.List(), true);
  EXPECT_EQ(items[0].ErrorCode, 100);
  EXPECT_EQ(items[0].ErrorMessage, "");
  EXPECT_EQ(items[1].ErrorCode, 116);
  EXPECT_EQ(items[2].ErrorCode, 117);  // no line: untouched
  EXPECT_EQ(items.NewNames(), (TNames{"x.jpg", "b.jpg", "c.jpg"}));
}

// ---- Persistence and registration ---------------------------------------------------------------

TEST(NameMethodsPersistTest, JsonKeysInOrderAndRoundTrip) {
  TBatchMethodNewName newName;
  newName.Mask = "<Name>_x";
  newName.TagPage = 3;
  newName.ApplyTo = TApplyTo::NameAndExtension;
  newName.Description = "note";
  TBatchMethodList list;
  // The empty line in the middle must survive. Each line is saved with a break after it, the last
  // one too, so the final break ends "three" and does not start a fourth line.
  list.NewNames = {"one", "", "three"};
  list.ApplyTo = TApplyTo::Extension;

  const TJson savedNewName = newName.SaveToJSON();
  // Comparing the dumped text checks the order of the keys as well as their values. The
  // description appears after the method name, and only when it is filled, as the list below
  // shows.
  EXPECT_EQ(savedNewName.dump(),
            R"({"methodname":"newname","description":"note","active":true,"mask":"<Name>_x","tagpage":3,)"
            R"("applyto":"nameandextension"})");
  const TJson savedList = list.SaveToJSON();
  EXPECT_EQ(savedList.dump(),
            R"({"methodname":"list","active":true,"applyto":"extension","newnames":"one\r\n\r\nthree\r\n"})");

  TBatchMethodNewName newNameBack;
  newNameBack.LoadFromJSON(savedNewName);
  EXPECT_EQ(newNameBack.SaveToJSON(), savedNewName);
  TBatchMethodList listBack;
  listBack.LoadFromJSON(savedList);
  EXPECT_EQ(listBack.NewNames, list.NewNames);
  EXPECT_EQ(listBack.GetSummary(), "one\r\n\r\nthree\r\n");

  listBack.LoadFromJSON(TJson{{"newnames", "a\nb"}});  // any line break splits
  EXPECT_EQ(listBack.NewNames, (TNames{"a", "b"}));
  // The key is missing from this object, so the part goes back to the default and does not stay at
  // the extension loaded before.
  EXPECT_EQ(listBack.ApplyTo, TApplyTo::Name);
}

TEST(NameMethodsPersistTest, LegacyLines) {
  TBatchMethodNewName newName;
  // In the legacy form numbers and flags are quoted texts as well, so "2" and "0" have to be
  // converted.
  newName.LoadLegacy(R"(methodname:"newname";mask:"<Name>";tagpage:"2";applyto:"extension";active:"0";)");
  EXPECT_EQ(newName.Mask, "<Name>");
  EXPECT_EQ(newName.TagPage, 2);
  EXPECT_EQ(newName.ApplyTo, TApplyTo::Extension);
  EXPECT_FALSE(newName.Active);

  TBatchMethodList list;
  // Line breaks inside a value are encoded first, because the legacy form uses one line per
  // method.
  list.LoadLegacy(EscapeLineBreaks("methodname:\"list\";newnames:\"x\r\ny\r\n\";"));
  EXPECT_EQ(list.NewNames, (TNames{"x", "y"}));
}

TEST(NameMethodsPersistTest, CreatedByIdentifierLegacyNameOrCaption) {
  // A local table with just these two classes keeps the test independent of what else is
  // registered.
  TBatchMethodTable table;
  table.Register(TBatchMethodNewName::kClass);
  table.Register(TBatchMethodList::kClass);
  // Each row holds the identifier, the legacy class name and the caption. Whichever of them is
  // used to create the method, it reports the first as its name and the third as its caption.
  const char* names[][3] = {{"newname", "TRenMethod_NewName", "New Name"}, {"list", "TRenMethod_List", "List"}};
  for (const auto& row : names) {
    for (const char* name : row) {
      std::unique_ptr<TBatchMethod> method = table.Create(name);
      ASSERT_NE(method, nullptr) << name;
      EXPECT_EQ(method->GetMethodName(), row[0]);
      EXPECT_EQ(method->GetCaption(), row[2]);
    }
  }
}

}  // namespace
}  // namespace vant
