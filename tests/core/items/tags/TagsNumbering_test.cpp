// Numbering and random tags over small batches: every counter with its padding rules,
// skipping unchecked items, per-folder counters, overflow and the random tags' ranges.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"

namespace vant {
namespace {

// Tests build a batch with MakeItems and expand a pattern over it with ExpandAll. items_ owns the
// items, while the batch list holds plain pointers to them, so the items must live as long as tags
// are expanded against that batch.
class NumberingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    ResetBatchValues();
  }
  void TearDown() override {
    ResetConfig();
    ResetBatchValues();
  }

  // Items in the given folders (one per entry), all checked; the batch values describe them.
  void MakeItems(const std::vector<std::string>& folders) {
    // This destroys the previous items, so no tag may be expanded between here and SetBatchValues
    // below, which replaces the list that pointed to them.
    items_.clear();
    TBatchItemList list;
    for (size_t i = 0; i < folders.size(); ++i) {
      // The folder is joined as it stands and must end in a slash. The index keeps names within
      // one folder distinct.
      items_.push_back(std::make_unique<TRenInfo>(folders[i] + "f" + std::to_string(i) + ".txt", true));
      list.push_back(items_.back().get());
    }
    // The count has to be taken before the list is moved away. All items are checked at this
    // point, so a test that unchecks one later still runs with the full count.
    uint32_t count = static_cast<uint32_t>(list.size());
    if (skipUnchecked_) count = static_cast<uint32_t>(std::count_if(
        list.begin(), list.end(), [](TRenInfo* r) { return r->Checked; }));
    SetBatchValues(std::move(list), count, 0, skipUnchecked_);
  }
  void MakeItems(size_t n) { MakeItems(std::vector<std::string>(n, "/tmp/vant-num/")); }

  // The pattern is prepared once for the batch, and each item is expanded with its own index.
  // Unchecked items are expanded too, so the result has one entry per item.
  std::vector<std::string> ExpandAll(std::string_view pattern) {
    std::string prepared = PrepareTags(pattern);
    std::vector<std::string> out;
    for (size_t i = 0; i < items_.size(); ++i)
      out.push_back(ReplaceTags(prepared, static_cast<int>(i), *items_[i]));
    return out;
  }

  std::vector<std::unique_ptr<TRenInfo>> items_;
  bool skipUnchecked_ = false;  // the run switch the batch values get
};

using Names = std::vector<std::string>;

// Without parameters the width follows the largest number in the batch: ten items give 01 to 10. A
// start of several digits sets the width by its length (01 gives two), and a single non-zero digit
// is both start and width, hence 00005. Dec Nr starts at the item count and ends at 1. The hex
// start is read as decimal, so 10 becomes A.
TEST_F(NumberingTest, CountersWithTheirPadding) {
  struct Case {
    std::string_view pattern;
    size_t items;
    bool zeroPadding;
    Names expected;
  } cases[] = {
      {"<Inc Nr>", 10, true, {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}},
      {"<Inc Nr>", 10, false, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"<Inc Nr:10:10>", 3, true, {"10", "20", "30"}},
      {"<Inc Nr:01>", 3, true, {"01", "02", "03"}},
      {"<Inc Nr:5>", 2, true, {"00005", "00006"}},     // start 5, then padded to 5 digits
      {"<Inc Nr::2>", 3, true, {"1", "3", "5"}},       // empty first parameter: default
      {"<Inc Nr:1:-1>", 3, true, {"1", "0", "-1"}},
      {"<Inc Nr:-5>", 2, true, {"-5", "-4"}},          // the sign is not a digit
      {"<IncNr:08:+1>", 3, true, {"08", "09", "10"}},
      {"<Inc Nr:8>", 1, true, {"00000008"}},          // one digit: also the pad width
      {"<Dec Nr>", 3, true, {"3", "2", "1"}},
      {"<Dec Nr>", 10, true, {"10", "09", "08", "07", "06", "05", "04", "03", "02", "01"}},
      {"<Inc Hex:10>", 7, true, {"0A", "0B", "0C", "0D", "0E", "0F", "10"}},
      {"<Inc Hex:10>", 7, false, {"A", "B", "C", "D", "E", "F", "10"}},
      {"<Inc Roman:4>", 3, true, {"IV", "V", "VI"}},
      {"<Inc Roman:1994>", 1, true, {"MCMXCIV"}},
      {"<Inc Roman:0:-1>", 2, true, {"", ""}},         // no roman zero or negatives
      {"<Inc Alpha:Z>", 2, true, {"Z", "AA"}},
      {"<Inc Alpha:x>", 4, true, {"x", "y", "z", "aa"}},
      {"<Inc Alpha::2>", 3, true, {"A", "C", "E"}},
      {"<Num Items>", 2, true, {"2", "2"}},
      {"<Num Items:000>", 2, true, {"002", "002"}},
  };
  for (const Case& c : cases) {
    // Both lines are needed for each case, since the setting persists between cases and the
    // padding depends on the size of the batch.
    MutableConfig().IncNrZeroPadding = c.zeroPadding;
    MakeItems(c.items);
    EXPECT_EQ(ExpandAll(c.pattern), c.expected) << c.pattern << " x" << c.items;
  }
}

TEST_F(NumberingTest, WidthFollowsTheWholeBatch) {
  MakeItems(120);
  Names out = ExpandAll("<Inc Nr>");
  EXPECT_EQ(out.front(), "001");
  EXPECT_EQ(out.back(), "120");
  Names alpha = ExpandAll("<Inc Alpha>");
  // Index 25 carries number 26, the last single letter; number 27 starts over with two letters.
  EXPECT_EQ(alpha[25], "Z");
  EXPECT_EQ(alpha[26], "AA");
  EXPECT_EQ(alpha[27], "AB");
}

TEST_F(NumberingTest, CountAboveSixteenBitsStillPads) {
  // 70000 does not fit in 16 bits: cut down, it would be 4464 and pad to four digits. The list is
  // empty, so these tags work from the count alone.
  SetBatchValues({}, 70000, 0);
  TRenInfo item("/tmp/vant-num/a.txt", true);
  EXPECT_EQ(ReplaceTags(PrepareTags("<Inc Nr>|<Dec Nr>|<Num Items>"), 0, item), "00001|70000|70000");
}

TEST_F(NumberingTest, SkippingUncheckedItemsCountsCheckedOnly) {
  items_.clear();
  for (int i = 0; i < 3; ++i) items_.push_back(std::make_unique<TRenInfo>("/tmp/vant-num/x" + std::to_string(i), true));
  items_[1]->Checked = false;
  // The count passed is 2, the checked items only. The third item has one checked item before it,
  // so it gets 2 when counting up and 1 when counting down.
  SetBatchValues({items_[0].get(), items_[1].get(), items_[2].get()}, 2, 0, true);
  Names inc = ExpandAll("<Inc Nr>");
  EXPECT_EQ(inc[0], "1");
  EXPECT_EQ(inc[2], "2");
  Names dec = ExpandAll("<Dec Nr>");
  EXPECT_EQ(dec[0], "2");
  EXPECT_EQ(dec[2], "1");
}

TEST_F(NumberingTest, CountCheckedBeforeLooksOnlyBeforeTheIndex) {
  TRenInfo a("/tmp/vant-num/a", true), b("/tmp/vant-num/b", true), c("/tmp/vant-num/c", true);
  b.Checked = false;
  // The null entry must never be read: only items before n are looked at.
  SetBatchValues({&a, &b, &c, nullptr}, 3, 0);
  EXPECT_EQ(CountCheckedBefore(0), 0u);
  EXPECT_EQ(CountCheckedBefore(2), 1u);
  EXPECT_EQ(CountCheckedBefore(1), 1u);  // going back reads the cache
  EXPECT_EQ(CountCheckedBefore(3), 2u);
  // A new run forgets what the last one counted.
  b.Checked = true;
  SetBatchValues({&a, &b, &c}, 3, 0);
  EXPECT_EQ(CountCheckedBefore(3), 3u);
  EXPECT_EQ(CountCheckedBefore(99), 3u);  // clamped to the list
  // Clearing the list leaves the count untouched: nothing is left to look at, yet BatchItemCount
  // still reports 3.
  ClearBatchItemList();
  EXPECT_EQ(CountCheckedBefore(3), 0u);
  EXPECT_EQ(BatchItemCount(), 3u);
}

// A tag that fails stays in the result in its prepared form and sets ErrorCode to 116. Overflow is
// found for the batch as a whole: with two items, the largest 64-bit start fails on item 0
// already, although that item's own value would fit.
TEST_F(NumberingTest, BadParametersAndOverflowAreTagErrors) {
  struct Case {
    std::string_view pattern;
    size_t items;
  } cases[] = {
      {"<Inc Nr:abc>", 1},
      {"<Inc Nr:1:x>", 1},
      {"<Inc Nr:1:>", 1},                      // an empty step is not a number
      {"<Inc Nr:9223372036854775807>", 2},     // the last value would overflow
      {"<Dec Nr:1:-9223372036854775807>", 3},
      {"<Inc Hex:1.5>", 1},
      {"<Inc Roman:1000001>", 1},
      {"<Inc Alpha:A:q>", 1},
      {"<Rand:a>", 1},
      {"<Rand Str:1025>", 1},
      {"<Rand Str:x>", 1},
      {"<Inc NrDir:1:z>", 1},
  };
  for (const Case& c : cases) {
    // New items for every case, so an earlier 116 cannot pass for the current one.
    MakeItems(c.items);
    std::string prepared = PrepareTags(c.pattern);
    EXPECT_EQ(ReplaceTags(prepared, 0, *items_[0]), prepared) << c.pattern;
    EXPECT_EQ(items_[0]->ErrorCode, 116) << c.pattern;
  }
}

TEST_F(NumberingTest, FolderCountersFollowTheExactFolder) {
  MutableConfig().IncNrZeroPadding = false;
  // Folder names are compared with case, so A and a count separately. In the second pattern the
  // start of 5 has no effect, because the counters already exist: A goes on with 3 and 4, B and a
  // with 2.
  MakeItems({"/tmp/vant-num/A/", "/tmp/vant-num/B/", "/tmp/vant-num/A/", "/tmp/vant-num/a/"});
  EXPECT_EQ(ExpandAll("<Inc NrDir>"), (Names{"1", "1", "2", "1"}));
  // Counters continue within a run, across patterns...
  EXPECT_EQ(ExpandAll("<Inc NrDir:5>"), (Names{"3", "2", "4", "2"}));
  // ...and start again after the runner clears them.
  ClearNumberingCounters();
  // With the counters cleared, the start applies again: A gets 10 and then 15, the other two
  // folders 10 each.
  EXPECT_EQ(ExpandAll("<Inc NrDir:10:5>"), (Names{"10", "10", "15", "10"}));
}

TEST_F(NumberingTest, FolderCountersPadToTheFolderSize) {
  MakeItems({"/tmp/vant-num/A/", "/tmp/vant-num/B/", "/tmp/vant-num/A/"});
  // The width comes from each item's FilesInDir and not from the batch size of 3: twelve files
  // need two digits, three files need one.
  for (auto& item : items_) item->FilesInDir = 12;
  items_[1]->FilesInDir = 3;
  EXPECT_EQ(ExpandAll("<Inc NrDir>"), (Names{"01", "1", "02"}));
}

TEST_F(NumberingTest, UncheckedItemLeavesFolderCounterAlone) {
  skipUnchecked_ = true;
  MutableConfig().IncNrZeroPadding = false;
  MakeItems({"/tmp/vant-num/A/", "/tmp/vant-num/A/", "/tmp/vant-num/A/"});
  // The unchecked item shows 0 and uses up no number, so the item after it gets 2 rather than 3.
  items_[1]->Checked = false;
  EXPECT_EQ(ExpandAll("<Inc NrDir>"), (Names{"1", "0", "2"}));
}

TEST_F(NumberingTest, RandomNumbersStayInRangeAndPad) {
  MakeItems(1);
  TRenInfo& item = *items_[0];
  std::set<std::string> seen;
  std::string prepared = PrepareTags("<Rand:1:3>");
  for (int i = 0; i < 200; ++i) seen.insert(ReplaceTags(prepared, 0, item));
  // The upper bound is excluded, so 3 is not drawn. With 200 draws, missing one of the two values
  // is practically impossible.
  EXPECT_EQ(seen, (std::set<std::string>{"1", "2"}));
  seen.clear();
  // Bounds in either order; "rand" is numeric, so a one-digit minimum also pads.
  prepared = PrepareTags("<Rand:3:1>");
  for (int i = 0; i < 200; ++i) seen.insert(ReplaceTags(prepared, 0, item));
  EXPECT_EQ(seen, (std::set<std::string>{"001", "002"}));
  // Equal bounds return the bound itself, even though a range without its upper end would be
  // empty.
  EXPECT_EQ(ReplaceTags(PrepareTags("<Rand:05:05>"), 0, item), "5");  // digits of the number
  // Values below 100 are padded, so a drawn 7 would still be three characters long.
  EXPECT_EQ(ReplaceTags(PrepareTags("<Rand:0:100>"), 0, item).size(), 3u);
  std::string r = ReplaceTags(PrepareTags("<Rand>"), 0, item);
  EXPECT_EQ(r.size(), 10u);
  EXPECT_EQ(r.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(item.ErrorCode, 100);
}

TEST_F(NumberingTest, PatternsPreparedTogetherDrawDifferentValues) {
  // Patterns prepared within one clock tick must not share a random sequence.
  MakeItems(1);
  TRenInfo& item = *items_[0];
  std::set<std::string> numbers, letters;
  for (int i = 0; i < 20; ++i) {
    // PrepareTags has to stay inside the loop: expanding one prepared pattern twenty times would
    // only show that a single sequence varies.
    numbers.insert(ReplaceTags(PrepareTags("<Rand>"), 0, item));
    letters.insert(ReplaceTags(PrepareTags("<Rand Str:16>"), 0, item));
  }
  EXPECT_EQ(numbers.size(), 20u);
  EXPECT_EQ(letters.size(), 20u);
}

TEST_F(NumberingTest, RandomLetters) {
  MakeItems(1);
  TRenInfo& item = *items_[0];
  // Zero is a real length and gives empty text, whereas a negative one falls back to the default
  // of 8. The largest accepted length is 1024.
  EXPECT_EQ(ReplaceTags(PrepareTags("<Rand Str:0>"), 0, item), "");
  EXPECT_EQ(ReplaceTags(PrepareTags("<Rand Str:-3>"), 0, item).size(), 8u);
  std::string letters = ReplaceTags(PrepareTags("<RandStr:1024>"), 0, item);
  // Asserted, because an empty text would pass the letter check below without showing anything.
  ASSERT_EQ(letters.size(), 1024u);
  // The expected set ends at y: a z in the result would fail here.
  EXPECT_EQ(letters.find_first_not_of("abcdefghijklmnopqrstuvwxy"), std::string::npos);
  EXPECT_EQ(ReplaceTags(PrepareTags("<Rand Str>"), 0, item).size(), 8u);
}

}  // namespace
}  // namespace vant
