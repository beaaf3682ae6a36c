/*
 * Tests list columns at three levels: one column read from and written to JSON, a list of columns
 * that is loaded, searched and reordered, and the texts a column draws from an item. Loading
 * repairs a bad width and ignores fields of the wrong type, but an unknown kind throws EVantError,
 * and a list load that meets one keeps its old columns. Columns hold no item data: GetText and
 * GetSortText are handed the item, so one set serves file and folder items alike.
 */
#include "core/items/list/Columns.h"

#include <gtest/gtest.h>

#include <string>

#include "core/items/list/RenInfo.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using json = nlohmann::ordered_json;

TEST(ColumnTest, LoadsDefaultsAndSavesOnlyWhatItMust) {
  struct Case {
    const char* Stored;
    const char* Saved;
    const char* Caption;
    int Width;
    bool Right;
  };
  // Widths are clamped to 30..1000 (5 gives 30, 5000 gives 1000), while a missing or non-numeric
  // one becomes 100. The width is written back even when it was absent; "align" is written only
  // for right, and a field that is no string is dropped.
  const Case cases[] = {
      {R"({"type":9})", R"({"type":9,"width":100})", "Size", 100, false},
      {R"({"type":3,"field":"EXIF_Model","width":200,"align":"right"})",
       R"({"type":3,"field":"EXIF_Model","width":200,"align":"right"})", "EXIF_Model", 200, true},
      {R"({"type":5,"width":5,"align":"left"})", R"({"type":5,"width":30})", "Filename", 30, false},
      {R"({"type":7,"width":5000})", R"({"type":7,"width":1000})", "Path", 1000, false},
      {R"({"type":4,"width":"wide","field":7})", R"({"type":4,"width":100})", "Error", 100, false},
      {R"({"type":1})", R"({"type":1,"width":100})", "", 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored);
    TColumn column = TColumn::LoadFromJSON(json::parse(c.Stored));
    EXPECT_EQ(column.SaveToJSON().dump(), c.Saved);
    EXPECT_EQ(column.Caption(), c.Caption);
    EXPECT_EQ(column.Width(), c.Width);
    EXPECT_EQ(column.Alignment() == caRight, c.Right);
  }
}

TEST(ColumnTest, UnknownKindIsRefused) {
  struct Case {
    const char* Stored;
    const char* Message;
  };
  // A type that is absent, not a number, or looked up in something other than an object reads as
  // -1. The largest unsigned 64-bit value is reported as 15, not as the -1 a plain narrowing to a
  // signed type would give.
  const Case cases[] = {
      {R"({"type":15})", "Invalid column type: 15"},
      {R"({"type":-1})", "Invalid column type: -1"},
      {R"({"width":100})", "Invalid column type: -1"},
      {R"({"type":"5"})", "Invalid column type: -1"},
      {R"({"type":18446744073709551615})", "Invalid column type: 15"},
      {R"(["type", 5])", "Invalid column type: -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored);
    try {
      TColumn::LoadFromJSON(json::parse(c.Stored));
      ADD_FAILURE() << "no error";
    } catch (const EVantError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

TEST(ColumnTest, SortableKinds) {
  std::string sortable;
  for (uint8_t kind = 0; kind <= kMaxColumnKind; ++kind)
    if (TColumn(kind, {}).Sortable()) sortable += std::to_string(kind) + " ";
  EXPECT_EQ(sortable, "0 3 5 7 9 10 12 14 ");
}

TEST(ColumnTest, KindAndFieldKeepCaptionInStep) {
  TColumn column(ckMetaData, "ID3_Artist");
  EXPECT_EQ(column.Caption(), "ID3_Artist");
  // The caption follows the kind: a metadata column shows its field name, so changing the kind
  // must replace that text too.
  column.SetKind(ckNewPath);
  EXPECT_EQ(column.Caption(), "New Path");
  EXPECT_FALSE(column.Sortable());
  TColumn copy;
  copy.Assign(column);
  EXPECT_EQ(copy.SaveToJSON(), column.SaveToJSON());
  EXPECT_EQ(copy.Caption(), "New Path");
}

TEST(ColumnListTest, LoadReplacesColumnsOnlyOnSuccess) {
  TColumnList list = TColumnList::CreateDefaultSet();
  const char* stored = R"([{"type":9,"width":80,"align":"right"},{"type":3,"field":"EXIF_Make"}])";
  list.LoadFromJSON(json::parse(stored));
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.SaveToJSON().dump(),
            R"([{"type":9,"width":80,"align":"right"},{"type":3,"field":"EXIF_Make","width":100}])");

  // The first element is valid, so a load that filled the list as it read would already have
  // changed it when 99 throws.
  EXPECT_THROW(list.LoadFromJSON(json::parse(R"([{"type":5},{"type":99}])")), EVantError);
  EXPECT_EQ(list.Count(), 2u);  // a bad element leaves the list as it was
  list.LoadFromJSON(json());    // absent: nothing changes
  EXPECT_EQ(list.Count(), 2u);
  // Unlike null, an empty array is a stored list without columns, so it does clear the list.
  list.LoadFromJSON(json::array());
  EXPECT_TRUE(list.Empty());
}

TEST(ColumnListTest, DefaultAndFullSets) {
  auto kinds = [](const TColumnList& list) {
    std::string out;
    for (size_t i = 0; i < list.Count(); ++i) out += list[i].Caption() + "|";
    return out;
  };
  EXPECT_EQ(kinds(TColumnList::CreateDefaultSet()), "Filename|New Filename|Path|Error|");
  TColumnList files = TColumnList::CreateFullSet(false);
  EXPECT_EQ(kinds(files),
            "Filename|New Filename|Path|New Path|Error|Extension|Created Date|New Created Date|Modified Date|"
            "New Modified Date|Size|");
  EXPECT_EQ(files[10].Alignment(), caRight);
  EXPECT_EQ(files[0].Alignment(), caLeft);
  for (size_t i = 0; i < files.Count(); ++i) EXPECT_EQ(files[i].Width(), 150);
  // Passing true leaves out Extension and Size, which takes the set from eleven columns to nine.
  EXPECT_EQ(kinds(TColumnList::CreateFullSet(true)),
            "Filename|New Filename|Path|New Path|Error|Created Date|New Created Date|Modified Date|"
            "New Modified Date|");
}

TEST(ColumnListTest, FindAndNewPathColumn) {
  TColumnList list = TColumnList::CreateDefaultSet();
  // The default set fills indexes 0 to 3, so these two land at 4 and 5.
  list.Add(TColumn(ckMetaData, "EXIF_Make"));
  list.Add(TColumn(ckMetaData, "EXIF_Model"));
  EXPECT_EQ(list.IndexOfColumn(ckMetaData, "EXIF_Model"), 5);
  EXPECT_EQ(list.IndexOfColumn(ckMetaData), 4);  // empty field matches any
  EXPECT_EQ(list.IndexOfColumn(ckMetaData, "exif_model"), -1);
  EXPECT_EQ(list.FindColumn(ckSize), nullptr);

  // The second call must find the column already there: six columns become seven, not eight.
  list.EnsureNewPathColumn();
  list.EnsureNewPathColumn();
  EXPECT_EQ(list.IndexOfColumn(ckNewPath), 6);
  EXPECT_EQ(list.Count(), 7u);
  list.RemoveNewPathColumn();
  EXPECT_EQ(list.IndexOfColumn(ckNewPath), -1);
  EXPECT_EQ(list.Count(), 6u);

  TColumn* model = list.FindColumn(ckMetaData, "EXIF_Model");
  // The pointer was taken at index 5 and must still be valid at index 0, so callers may hold a
  // column across a move.
  list.Move(5, 0);
  EXPECT_EQ(&list[0], model);  // columns do not move in memory
}

class ColumnTextTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
};

TEST_F(ColumnTextTest, TextsOfFileAndFolderItems) {
  test::WriteFile(dir_ / "x/photo.JPG", "abc");
  TRenInfo file(dir_ / "x/photo.JPG", true);
  file.LoadFileInfo();
  file.NewName = "new.jpg";
  file.NewPath = dir_ / "out/";

  const TColumnList all = TColumnList::CreateFullSet(false);
  // The result of FindColumn is used without a null check, so only kinds in the full set may be
  // asked for; kind 1 is built directly further down.
  auto text = [&](const TRenInfo& item, TColumnKind kind) { return all.FindColumn(kind)->GetText(item); };
  EXPECT_EQ(text(file, ckName), "photo.JPG");
  EXPECT_EQ(text(file, ckExt), ".JPG");
  EXPECT_EQ(text(file, ckPath), dir_ / "x/");
  EXPECT_EQ(text(file, ckNewName), "new.jpg");
  EXPECT_EQ(text(file, ckNewPath), dir_ / "out/");
  EXPECT_FALSE(text(file, ckNewModifiedDate).empty());

  // An unchecked item shows nothing in the columns of new values, even though NewName and NewPath
  // are still set; its current values stay visible.
  file.Checked = false;
  for (TColumnKind kind : {ckNewName, ckNewPath, ckNewCreatedDate, ckNewModifiedDate})
    EXPECT_EQ(text(file, kind), "") << kind;
  for (TColumnKind kind : {ckName, ckPath, ckCreatedDate, ckModifiedDate, ckSize})
    EXPECT_NE(text(file, kind), "") << kind;

  file.SetErrorCode(101);
  file.ErrorMessage = "disk on fire";
  // A failure whose reason is known shows that reason.
  EXPECT_EQ(text(file, ckError), "disk on fire");
  EXPECT_EQ(TColumn(1, {}).GetText(file), "");

  // Writing a file inside it makes "a/b.c" a real folder whose name has a dot: it still yields an
  // extension, but no size.
  test::WriteFile(dir_ / "a/b.c/inner.txt", "");
  TRenInfo folder(dir_ / "a/b.c", false);
  folder.LoadFileInfo();
  EXPECT_EQ(text(folder, ckName), "b.c");
  EXPECT_EQ(text(folder, ckExt), ".c");
  EXPECT_EQ(text(folder, ckSize), "");
}

TEST_F(ColumnTextTest, SortTextsOrderSizesAndDatesByValue) {
  TRenInfo item(dir_ / "f.txt", true);
  TColumn size(ckSize, {});
  // Sizes are not padded. As plain text "1000" would come before "999", so ordering by value takes
  // a comparison that reads digits as numbers.
  item.SetSize(999);
  EXPECT_EQ(size.GetSortText(item), "999");
  item.SetSize(1000);
  EXPECT_EQ(size.GetSortText(item), "1000");

  TColumn created(ckCreatedDate, {});
  EXPECT_EQ(created.GetSortText(item), "");  // no date sorts first
  item.SetCreatedDate(EncodeDateTime(2024, 6, 5, 0, 0, 0, 7));
  // Dates are zero-padded from year down to milliseconds, so plain text order is date order: year
  // 987 becomes "0987" and sorts before "2024".
  EXPECT_EQ(created.GetSortText(item), "2024-06-05 00:00:00.007");
  item.SetNewModifiedDate(EncodeDateTime(987, 1, 2, 3, 4, 5));
  EXPECT_EQ(TColumn(ckNewModifiedDate, {}).GetSortText(item), "0987-01-02 03:04:05.000");

  item.NewName = "z";
  EXPECT_EQ(TColumn(ckNewName, {}).GetSortText(item), "z");
}

}  // namespace
}  // namespace vant
