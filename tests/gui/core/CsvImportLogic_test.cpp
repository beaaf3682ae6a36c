#include "gui/core/CsvImportLogic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using Strings = std::vector<std::string>;

TEST(CsvImportLogic, DataTableCaptionsAndRows) {
  const std::vector<TCsvRecord> records = {{"a", "b"}, {"c", "d"}};
  TCsvDataTable plain;
  BuildCsvDataTable(records, false, plain);
  EXPECT_EQ(plain.Captions, (Strings{"1", "2"}));
  EXPECT_EQ(plain.Rows, records);

  TCsvDataTable header;
  BuildCsvDataTable(records, true, header);
  EXPECT_EQ(header.Captions, (Strings{"1: a", "2: b"}));
  EXPECT_EQ(header.Rows, (std::vector<TCsvRecord>{{"c", "d"}}));

  // A later, wider row adds columns, so none of its values is hidden.
  TCsvDataTable wider;
  BuildCsvDataTable({{"Title"}, {"x", "y", "z"}, {}}, true, wider);
  EXPECT_EQ(wider.Captions, (Strings{"1: Title", "2", "3"}));
  EXPECT_EQ(wider.Rows, (std::vector<TCsvRecord>{{"x", "y", "z"}, {}}));
}

TEST(CsvImportLogic, TooManyColumnsStopsAfterTheRowsBefore) {
  TCsvDataTable table;
  const std::vector<TCsvRecord> records = {{"a"}, TCsvRecord(kCsvMaxColumns, "x"), TCsvRecord(kCsvMaxColumns + 1, "y"),
                                           {"never"}};
  try {
    BuildCsvDataTable(records, false, table);
    ADD_FAILURE() << "accepted";
  } catch (const EVantError& error) {
    EXPECT_STREQ(error.what(), "Too many columns: 2049. Maximum is 2048");
  }
  EXPECT_EQ(table.Rows.RecordCount(), 2u);
  EXPECT_EQ(table.Captions.size(), kCsvMaxColumns);
}

TEST(CsvImportLogic, ARecordTheSplitStoppedAtIsRefusedWithItsFieldCount) {
  std::string wide = "w";
  for (int i = 1; i < 3000; ++i) wide += ",w";
  const std::string text = "h1,h2\nx,y\n" + wide + "\nnever\n";
  TCsvDataTable table;
  try {
    BuildCsvDataTable(SplitCsv(text, ",", "\"", kCsvMaxColumns), true, table);
    ADD_FAILURE() << "accepted";
  } catch (const EVantError& error) {
    EXPECT_STREQ(error.what(), "Too many columns: 3000. Maximum is 2048");
  }
  EXPECT_EQ(table.Captions, (Strings{"1: h1", "2: h2"}));
  EXPECT_EQ(table.Rows.Records(), (std::vector<TCsvRecord>{{"x", "y"}}));
}

TEST(CsvImportLogic, RowsGoToItemsInListOrder) {
  TBatchList items;
  for (int i = 1; i <= 5; ++i) {
    TRenInfo* item = items.Add(std::make_unique<TRenInfo>("/p/" + std::to_string(i) + ".txt", true));
    item->Extra().CsvValues = {"old" + std::to_string(i)};
  }
  ApplyCsvData(items, {{"a", "b"}, {}, {"e"}});
  EXPECT_EQ(items[0]->GetCsvValue(1), "a");
  EXPECT_EQ(items[0]->GetCsvValue(2), "b");
  EXPECT_EQ(items[1]->GetCsvValue(1), "");  // an empty row replaces the old values too
  EXPECT_EQ(items[2]->GetCsvValue(1), "e");
  EXPECT_EQ(items[3]->GetCsvValue(1), "old4");  // no row: kept
  EXPECT_EQ(items[4]->GetCsvValue(1), "old5");

  TBatchList one;
  one.Add(std::make_unique<TRenInfo>("/p/only.txt", true));
  ApplyCsvData(one, {{"x"}, {"rest"}});
  EXPECT_EQ(one[0]->GetCsvValue(1), "x");

  // Given in turns (a window's), every item still gets its whole row.
  int turns = 0;
  ApplyCsvData(items, {{"p", "q"}, {"r"}, {"s"}, {"t"}}, [&turns] { ++turns; });
  EXPECT_EQ(turns, 3);
  EXPECT_EQ(items[0]->GetCsvValue(2), "q");
  EXPECT_EQ(items[3]->GetCsvValue(1), "t");
  EXPECT_EQ(items[4]->GetCsvValue(1), "old5");
}

TEST(CsvImportLogic, SourcePathsAndNameParts) {
  const struct {
    const char* original;
    const char* base;
    const char* expected;
  } sources[] = {
      {"photo1.jpg", "/pics", "/pics/photo1.jpg"},
      {"photo1.jpg", "/pics/", "/pics/photo1.jpg"},
      {"sub/photo1.jpg", "/pics/", "/pics/sub/photo1.jpg"},
      {"/other/photo1.jpg", "/pics/", "/other/photo1.jpg"},
      {"photo1.jpg", "", "photo1.jpg"},
      {"", "/pics/", ""},
  };
  for (const auto& c : sources) EXPECT_EQ(CsvSourcePath(c.original, c.base), c.expected) << c.original;

  const struct {
    const char* field;
    const char* expected;
  } names[] = {{"name.jpg", "name.jpg"}, {"D:\\Other\\name.jpg", "name.jpg"}, {"/a/b/name.jpg", "name.jpg"},
               {"C:name.jpg", "name.jpg"}, {"folder/", ""}, {"", ""}};
  for (const auto& c : names) EXPECT_EQ(CsvNamePart(c.field), c.expected) << c.field;
}

class CsvNameRows : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteFile(dir_ / "photo1.jpg", "1");
    test::WriteFile(dir_ / "Sub/x.txt", "x");
  }
  // Original|New|Source|ticked|found of every row.
  static Strings Describe(const TCsvNameRows& rows) {
    Strings out;
    for (size_t i = 0; i < rows.Count(); ++i) {
      const TCsvNameRow row = rows.Row(i);
      out.push_back(row.Original + "|" + row.NewName + "|" + row.Source + "|" + (row.Checked ? "ticked" : "-") +
                    "|" + (row.Found ? "found" : "-"));
    }
    return out;
  }
  test::TempDir dir_;
};

TEST_F(CsvNameRows, EachRecordBecomesARow) {
  const std::vector<TCsvRecord> records = {
      {"Old", "New"}, {"photo1.jpg", "Holiday 01.jpg"}, {"photo2.jpg", "D:\\Other\\Holiday 02.jpg"},
      {"", "orphan.jpg"}, {"Sub"}, {}};
  TCsvNameOptions options;
  options.BaseFolder = dir_.Path();
  const std::string base = dir_.Path();
  EXPECT_EQ(
      Describe(TCsvNameRows(records, options)),
      (Strings{"Old|New|" + base + "Old|ticked|-", "photo1.jpg|Holiday 01.jpg|" + base + "photo1.jpg|ticked|found",
               "photo2.jpg|Holiday 02.jpg|" + base + "photo2.jpg|ticked|-",  // missing: still ticked
               "|orphan.jpg||-|-",                                           // no source: never ticked
               "Sub||" + base + "Sub|ticked|-",                              // a folder is no file
               "|||-|-"}));

  options.Header = true;
  options.NewColumn = 0;
  options.FolderMode = true;
  EXPECT_EQ(Describe(TCsvNameRows(records, options)),
            (Strings{"photo1.jpg||" + base + "photo1.jpg|ticked|-", "photo2.jpg||" + base + "photo2.jpg|ticked|-",
                     "|||-|-", "Sub||" + base + "Sub|ticked|found", "|||-|-"}));

  // Columns swapped; a column beyond a record leaves its cell empty.
  options = {};
  options.OriginalColumn = 2;
  options.NewColumn = 3;
  EXPECT_EQ(Describe(TCsvNameRows({{"new.jpg", base + "photo1.jpg"}}, options)),
            (Strings{base + "photo1.jpg||" + base + "photo1.jpg|ticked|found"}));
}

// A file of a million short records made a row of three texts for each (and the list
// a widget item more) and looked at the disk for every one before the first showed.
// A row is now one byte over its record: its texts are cut when asked for, its source
// looked up when it is first shown, and its tick kept in that byte.
TEST_F(CsvNameRows, RowsKeepOneByteOverTheirRecordsAndLookAtTheDiskWhenShown) {
  constexpr size_t kRecords = 100000;
  std::string text;
  for (size_t i = 0; i < kRecords; ++i) text += "p" + std::to_string(i) + ";n\n";
  text += ";orphan\n";
  TCsvTable records = SplitCsv(text, ";");
  const size_t tableBytes = records.HeldBytes();
  TCsvNameOptions options;
  options.BaseFolder = dir_.Path();

  TFaultyFileSystem counting;
  const TFileSystemOverride route(counting);
  const TCsvNameRows rows(std::move(records), options);
  EXPECT_EQ(counting.Calls(TFsOp::Stat), 0);
  ASSERT_EQ(rows.Count(), kRecords + 1);
  EXPECT_LE(rows.HeldBytes(), tableBytes + rows.Count() + 64);
  EXPECT_TRUE(rows.AnyTickedAtFirst());
  EXPECT_EQ(rows.Source(4321), dir_ / "p4321");
  EXPECT_FALSE(rows.Found(4321));
  EXPECT_FALSE(rows.Found(4321));
  EXPECT_EQ(counting.Calls(TFsOp::Stat), 1);

  TCsvNameRows ticks(SplitCsv("a;1\n;2\n", ";"), options);
  EXPECT_TRUE(ticks.SetTicked(0, false));
  EXPECT_FALSE(ticks.Ticked(0));
  EXPECT_FALSE(ticks.SetTicked(1, true));  // no source: never ticked
  EXPECT_FALSE(ticks.Ticked(1));
  EXPECT_TRUE(ticks.AnyTickedAtFirst());  // what the Import button went by
}

}  // namespace
}  // namespace vant
