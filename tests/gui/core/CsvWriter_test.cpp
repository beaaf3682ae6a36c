/*
 * Checks CSV output from the smallest step to the whole: quoting the fields of one row, encoding
 * finished text, and formatting a list of items by its columns, in memory and into a file. The
 * list tests share a fixture of two items and two columns, the current and the new name. One item
 * has a space in its name, so the same list shows both quoted and plain fields when quoting is
 * left to need.
 */
#include "gui/core/CsvWriter.h"

#include <gtest/gtest.h>

#include "core/items/list/BatchList.h"
#include "core/items/list/Columns.h"
#include "support/TempDir.h"

namespace vant {
namespace {

struct ListFixture {
  TBatchList items;
  TColumnList columns;
  ListFixture() {
    items.Add(std::make_unique<TRenInfo>("/photos/a b.jpg", true));
    items.Add(std::make_unique<TRenInfo>("/photos/c.txt", true));
    items[0]->NewName = "a b.jpg";
    items[1]->NewName = "d.txt";
    columns.Add(TColumn(ckName, ""));
    columns.Add(TColumn(ckNewName, ""));
  }
};

TEST(CsvWriter, HeaderAndQuoteAll) {
  ListFixture f;
  TCsvOptions options;
  options.Delimiter = ",";
  options.QuoteAll = true;
  // Built from the columns' own captions, so the expectation holds whatever text they carry.
  const std::string header = "\"" + f.columns[0].Caption() + "\",\"" + f.columns[1].Caption() + "\"\n";
  EXPECT_EQ(FormatListCsv(f.columns, f.items, options),
            header + "\"a b.jpg\",\"a b.jpg\"\n\"c.txt\",\"d.txt\"\n");
}

TEST(CsvWriter, DelimiterAndQuoting) {
  // One field for each reason to quote: the delimiter, a quotation mark, a space and a line break.
  // The last, "x,y", needs quotes only when the delimiter is a comma, while the empty field stays
  // bare.
  const std::vector<std::string> fields = {"plain", "a;b", "say \"hi\"", "two words", "line\nbreak", "", "x,y"};
  struct Case {
    const char* delimiter;
    const char* quote;
    bool quoteAll;
    const char* row;
  } cases[] = {
      // An empty delimiter joins with ";"; only fields that need it are quoted.
      {"", "\"", false, "plain;\"a;b\";\"say \"\"hi\"\"\";\"two words\";\"line\nbreak\";;x,y\n"},
      // Only the first character counts; the quote setting only switches quoting on.
      {",;", "'", false, "plain,a;b,\"say \"\"hi\"\"\",\"two words\",\"line\nbreak\",,\"x,y\"\n"},
      // No quotation character: every field is written as it is.
      {";", "", true, "plain;a;b;say \"hi\";two words;line\nbreak;;x,y\n"},
      {"\xC2\xA7", "\"", false,
       "plain\xC2\xA7" "a;b\xC2\xA7\"say \"\"hi\"\"\"\xC2\xA7\"two words\"\xC2\xA7\"line\nbreak\"\xC2\xA7\xC2\xA7x,y\n"},
  };
  for (const auto& c : cases) {
    TCsvOptions options;
    options.Delimiter = c.delimiter;
    options.Quote = c.quote;
    options.QuoteAll = c.quoteAll;
    EXPECT_EQ(FormatCsvRow(fields, options), c.row) << c.delimiter;
  }
}

TEST(CsvWriter, EncodingsAndFile) {
  EXPECT_EQ(EncodeCsvText("\xC3\xA9;x\n", ceUtf8), "\xC3\xA9;x\n");
  // The length is given because the text holds zero bytes: a two-byte mark, then four characters
  // of two bytes each, low byte first, make 10.
  EXPECT_EQ(EncodeCsvText("\xC3\xA9;x\n", ceUtf16), std::string("\xFF\xFE\xE9\0;\0x\0\n\0", 10));
  // The accented letter and the euro sign each become one byte; the arrow has none in this
  // encoding and turns into "?".
  EXPECT_EQ(EncodeCsvText("\xC3\xA9\xE2\x82\xAC\xE2\x86\x92\n", ceAnsi), "\xE9\x80?\n");
  EXPECT_EQ(EncodeCsvText("\xC3\xA9x\n", ceAscii), "?x\n");
  // An encoding index that is not known leaves the text as UTF-8.
  EXPECT_EQ(EncodeCsvText("x", 17), "x");

  ListFixture f;
  test::TempDir dir;
  const std::string file = dir / "list.csv";
  // Longer than the new content, so a write that failed to truncate the file would leave a visible
  // tail.
  test::WriteFile(file, "old content that is longer than the new one\n");
  TCsvOptions options;
  options.Header = false;
  WriteListCSV(f.columns, f.items, file, options);
  EXPECT_EQ(test::ReadFile(file), "\"a b.jpg\";\"a b.jpg\"\nc.txt;d.txt\n");
  // The writer does not create the missing folder; it reports the failure by throwing.
  EXPECT_THROW(WriteListCSV(f.columns, f.items, dir / "missing/list.csv", options), std::exception);
}

}  // namespace
}  // namespace vant
