/*
 * Sorts a small batch list by column and by tag pattern, and checks the resulting order through
 * the file names. The fixture fills one list with four items by hand, and the sorts rearrange that
 * list in place, so the order left by one sort is the starting order of the next. Pattern sorts
 * also touch numbering counters that live outside the list, which is why one test clears them
 * itself. The last test builds its own large list and checks only that the sort finishes with the
 * item count intact.
 */
#include "core/items/list/ItemSort.h"

#include <gtest/gtest.h>

#include "core/items/list/BatchList.h"
#include "core/items/list/Columns.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "metadata/MetaData.h"
#include "platform/Paths.h"

namespace vant {
namespace {

class ItemSortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDefaultStatusTexts();
    // Name order and size order differ on purpose: file9.txt is the smallest and oldest but third
    // by name. Digits count as numbers, so file9 comes before file10, which a plain text
    // comparison would reverse.
    struct Spec { const char* name; int64_t size; TDateTime modified; } specs[] = {
        {"/b/file10.txt", 30, 3000}, {"/a/file9.txt", 10, 1000}, {"/c/file2.txt", 20, 2000},
        {"/a/file1.jpg", 40, 4000},
    };
    for (const auto& s : specs) {
      auto item = std::make_unique<TRenInfo>(s.name, true);
      item->SetSize(s.size);
      item->SetModifiedDate(s.modified);
      list_.Add(std::move(item));
    }
  }
  std::string Order() const {
    std::string out;
    for (size_t i = 0; i < list_.Count(); ++i) out += (i ? " " : "") + ExtractFileName(list_[i]->Filename);
    return out;
  }
  TBatchList list_;
};

TEST_F(ItemSortTest, ByColumn) {
  struct Case { int kind; bool descending; const char* order; } cases[] = {
      {ckName, false, "file1.jpg file2.txt file9.txt file10.txt"},
      {ckName, true, "file10.txt file9.txt file2.txt file1.jpg"},
      {ckSize, false, "file9.txt file2.txt file10.txt file1.jpg"},
      {ckModifiedDate, true, "file1.jpg file10.txt file2.txt file9.txt"},
      {ckExt, false, "file1.jpg file10.txt file2.txt file9.txt"},  // ties keep their order,
  };
  // The cases share one list, so their order matters: the extension case finds file10, file2,
  // file9 as the date sort before it left them, and expects just that order among the .txt files.
  for (const auto& c : cases) {
    EXPECT_TRUE(SortByColumn(list_, TColumn(static_cast<uint8_t>(c.kind), ""), c.descending));
    EXPECT_EQ(Order(), c.order) << "kind " << c.kind;
  }
}

TEST_F(ItemSortTest, EverySortableColumnFromTheAddingOrder) {
  // Dates sort by time, not by display text; no date sorts first.
  const TDateTime created[] = {EncodeDateTime(2024, 1, 1, 9, 0, 0), EncodeDateTime(987, 5, 5),
                               EncodeDateTime(2024, 1, 1, 10, 0, 0), kNoDate};
  const char* models[] = {"Cam 10", "Cam 9", "Cam 2", ""};
  struct Case { int kind; const char* field; bool descending; const char* order; } cases[] = {
      {ckNone0, "", false, "file10.txt file9.txt file2.txt file1.jpg"},  // all equal: unchanged
      {ckMetaData, "Model", false, "file1.jpg file2.txt file9.txt file10.txt"},
      {ckMetaData, "Model", true, "file10.txt file9.txt file2.txt file1.jpg"},
      {ckPath, "", false, "file9.txt file1.jpg file10.txt file2.txt"},
      {ckPath, "", true, "file2.txt file10.txt file9.txt file1.jpg"},
      {ckSize, "", true, "file1.jpg file10.txt file2.txt file9.txt"},
      {ckCreatedDate, "", false, "file1.jpg file9.txt file10.txt file2.txt"},
      {ckCreatedDate, "", true, "file2.txt file10.txt file9.txt file1.jpg"},
      {ckModifiedDate, "", false, "file9.txt file2.txt file10.txt file1.jpg"},
      {ckExt, "", true, "file10.txt file9.txt file2.txt file1.jpg"},
  };
  // A new list per case makes ties fall back to the adding order. Both files in /a tie on path, so
  // file9.txt stays ahead of file1.jpg even when descending: ties are not reversed.
  for (const auto& c : cases) {
    TBatchList list;
    for (int i = 0; i < 4; ++i) {
      // The fixture's list is never sorted here, so index i keeps matching created[i] and
      // models[i].
      const auto& from = *list_[static_cast<size_t>(i)];
      auto item = std::make_unique<TRenInfo>(from.Filename, true);
      item->SetSize(from.Size);
      item->SetModifiedDate(from.ModifiedDate);
      item->SetCreatedDate(created[i]);
      item->MetaData = std::make_unique<TMetaData>();
      item->MetaData->AddValue("Model", models[i]);
      list.Add(std::move(item));
    }
    // True means that the column can be sorted by, not that anything moved: ckNone0 returns it
    // too.
    EXPECT_TRUE(SortByColumn(list, TColumn(static_cast<uint8_t>(c.kind), c.field), c.descending));
    std::string order;
    for (size_t i = 0; i < list.Count(); ++i) order += (i ? " " : "") + ExtractFileName(list[i]->Filename);
    EXPECT_EQ(order, c.order) << "kind " << c.kind << (c.descending ? " descending" : "");
  }
}

TEST_F(ItemSortTest, PatternSortLeavesNoCountersBehind) {
  // Expanding numbering tags for the keys advances the counters; the next preview must
  // still number from the start.
  TRenInfo* lone = list_[2];  // /c/file2.txt, alone in its folder
  ASSERT_EQ(lone->Filename, "/c/file2.txt");
  const std::string prepared = PrepareTags("<Inc NrDir:5>");
  const std::string fresh = ReplaceTags(prepared, 0, *lone);
  // Takes back the step of the expansion above; otherwise a sort that put the counters back as it
  // found them would still fail the comparison.
  ClearNumberingCounters();
  SortByPattern(list_, "<Inc NrDir:5>_<Name>", false);
  EXPECT_EQ(ReplaceTags(prepared, 0, *lone), fresh);
}

TEST_F(ItemSortTest, UnsortableColumnLeavesOrder) {
  std::string before = Order();
  EXPECT_FALSE(SortByColumn(list_, TColumn(ckError, ""), false));
  EXPECT_EQ(Order(), before);
}

TEST_F(ItemSortTest, ByPattern) {
  SortByPattern(list_, "<Ext>_<Name>", false);
  EXPECT_EQ(Order(), "file1.jpg file2.txt file9.txt file10.txt");
  SortByPattern(list_, "<Name>", true);
  EXPECT_EQ(Order(), "file10.txt file9.txt file2.txt file1.jpg");
  // The unclosed tag must be rejected before any item moves, so the order is saved for comparison
  // after the exception.
  std::string before = Order();
  try {
    SortByPattern(list_, "<Name", false);
    FAIL() << "expected an error";
  } catch (const EVantError& e) {
    EXPECT_STREQ(e.what(), "Invalid tag");
  }
  EXPECT_EQ(Order(), before);
  // Sorting leaves the items' status alone.
  for (size_t i = 0; i < list_.Count(); ++i) EXPECT_EQ(list_[i]->ErrorCode, 100);
}

TEST(ItemSort, ManyNamesWithLongDigitRuns) {
  // Digit runs longer than any integer make the comparison inconsistent; the sort
  // must still finish without reading outside the list.
  TBatchList list;
  for (int i = 0; i < 3000; ++i) {
    // Up to 39 nines follow the leading number: i = 39 gives 841 and 39 nines, 42 digits in all.
    // The index at the end of the name keeps each path unique.
    std::string digits = std::to_string(i * 7919 % 1000) + std::string(static_cast<size_t>(i % 40), '9');
    list.Add(std::make_unique<TRenInfo>("/x/" + std::string(i % 2 ? "A" : "a") + digits + "_" + std::to_string(i), true));
  }
  EXPECT_TRUE(SortByColumn(list, TColumn(ckName, ""), false));
  EXPECT_EQ(list.Count(), 3000u);
}

}  // namespace
}  // namespace vant
