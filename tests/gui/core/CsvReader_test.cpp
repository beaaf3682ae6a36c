#include "gui/core/CsvReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gui/core/CsvWriter.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using Records = std::vector<TCsvRecord>;

TEST(CsvReader, SplitsLinesIntoFields) {
  const struct {
    const char* text;
    const char* delimiter;
    Records expected;
  } cases[] = {
      {"a;b", ";", {{"a", "b"}}},
      {"\"a;b\";c", ";", {{"a;b", "c"}}},                    // quoted delimiter
      {"\"say \"\"hi\"\"\";x", ";", {{"say \"hi\"", "x"}}},  // doubled quotes
      {"\"\"\"\"", ";", {{"\""}}},
      {"a;;c;", ";", {{"a", "", "c", ""}}},                   // empty fields, a trailing one too
      {"\"\";x", ";", {{"", "x"}}},
      {" a ; b ", ";", {{" a ", " b "}}},                     // spaces are kept
      {"a;b\r\nc;d\r\n", ";", {{"a", "b"}, {"c", "d"}}},      // CR LF, the last adds no record
      {"a\rb\nc", ";", {{"a"}, {"b"}, {"c"}}},                // CR and LF alone
      {"a\n\nb", ";", {{"a"}, {}, {"b"}}},                    // an empty line has no fields
      {"\"one\r\ntwo\";3\n4", ";", {{"one\r\ntwo", "3"}, {"4"}}},  // a quoted line break
      {"\"x\"y;z", ";", {{"xy", "z"}}},                       // text after the closing quote
      {"ab\"c;d", ";", {{"ab\"c", "d"}}},                     // a quote inside a field is text
      {"\"open;end", ";", {{"open;end"}}},                    // unclosed: to the end
      {"a,b;c", ",", {{"a", "b;c"}}},
      {"\"a,b\",c", ",", {{"a,b", "c"}}},
      {"x\xC2\xA6y\xC2\xA6\"p\xC2\xA6q\"", "\xC2\xA6", {{"x", "y", "p\xC2\xA6q"}}},  // a two-byte delimiter
      {"", ";", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCsv(c.text, c.delimiter), c.expected) << c.text;
}

// The column limit was checked only once the whole file was split into a string per
// field: a 32 MB file of short fields took a gigabyte. The split now stops at the first
// record over the limit, whose fields are only counted.
TEST(CsvReaderRegression, AWideRecordStopsTheSplitAndItsFieldsAreOnlyCounted) {
  std::string wide;
  for (int i = 0; i < 5000; ++i) wide += "\"y,\",";
  wide += "y";
  const std::string text = "a,b\n" + wide + "\nnever,kept\n";
  const TCsvTable table = SplitCsv(text, ",", "\"", 2048);
  EXPECT_EQ(table.Records(), (Records{{"a", "b"}}));
  EXPECT_EQ(table.WideRecordFields(), 5001u);

  // Without a limit every record is kept, each field where the table says.
  const TCsvTable all = SplitCsv(text, ",");
  ASSERT_EQ(all.RecordCount(), 3u);
  EXPECT_EQ(all.FieldCount(1), 5001u);
  EXPECT_EQ(all.Field(1, 4999), "y,");
  EXPECT_EQ(all.Field(1, 5000), "y");
  EXPECT_EQ(all.Record(2), (TCsvRecord{"never", "kept"}));
  EXPECT_EQ(all.WideRecordFields(), 0u);
}

TEST(CsvReader, QuoteCharacterIsAChoice) {
  EXPECT_EQ(SplitCsv("'a;b';'it''s'", ";", "'"), (Records{{"a;b", "it's"}}));
  EXPECT_EQ(SplitCsv("\"a;b\"", ";", ""), (Records{{"\"a", "b\""}}));
}

TEST(CsvReader, DelimiterIsTheFirstCharacterOrASemicolon) {
  EXPECT_EQ(CsvDelimiterOf(""), ";");
  EXPECT_EQ(CsvDelimiterOf(",;"), ",");
  EXPECT_EQ(CsvDelimiterOf("\xC2\xA6x"), "\xC2\xA6");
}

TEST(CsvReader, DecodesByMarkElseByChoice) {
  const std::string utf16le("\xFF\xFE" "a\0;\0\xAC\x20", 8);       // a;€
  const std::string utf16be("\xFE\xFF" "\0a\0;\x20\xAC", 8);
  const std::string utf16NoMark("a\0;\0\xAC\x20", 6);
  const struct {
    std::string bytes;
    int32_t encoding;
    const char* expected;
  } cases[] = {
      {utf16le, ceUtf8, "a;\xE2\x82\xAC"},  // the mark decides over the choice
      {utf16be, ceAnsi, "a;\xE2\x82\xAC"},
      {utf16NoMark, ceUtf16, "a;\xE2\x82\xAC"},
      {"\xEF\xBB\xBF" "caf\xC3\xA9", ceAnsi, "caf\xC3\xA9"},
      {"caf\xC3\xA9", ceUtf8, "caf\xC3\xA9"},
      {"\x80 caf\xE9", ceAnsi, "\xE2\x82\xAC caf\xC3\xA9"},   // Windows-1252
      {"\x81", ceAnsi, "\xC2\x81"},                           // undefined in 1252, still text
      {"caf\xE9", ceUtf8, "caf\xEF\xBF\xBD"},                 // not UTF-8: a replacement character
      {"caf\xE9", ceAscii, "caf?"},
      {"caf\xE9", 99, "caf\xEF\xBF\xBD"},                     // an unknown index is UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeCsvBytes(c.bytes, c.encoding, "f.csv"), c.expected) << c.bytes;
}

TEST(CsvReader, RefusesTextHoldingNul) {
  for (const std::string& bytes : {std::string("a\0b", 3), std::string("\xFF\xFE" "a\0\0\0", 6)}) {
    try {
      DecodeCsvBytes(bytes, ceUtf8, "/p/f.csv");
      ADD_FAILURE() << "accepted";
    } catch (const ECsvFileError& error) {
      EXPECT_STREQ(error.what(), "/p/f.csv is not a text file in the chosen encoding.");
    }
  }
  // UTF-8 text read as UTF-16 pairs its bytes into other characters, but holds no NUL.
  EXPECT_NO_THROW(DecodeCsvBytes("ab", ceUtf16, "f.csv"));
}

TEST(CsvReader, ReadsRegularFilesUpToTheLimit) {
  test::TempDir dir;
  const std::string small = dir / "small.csv";
  test::WriteFile(small, std::string("\xFF\xFE" "x\0;\0y\0", 8));
  EXPECT_EQ(ReadCsvFile(small, ceUtf8), "x;y");

  // A sparse file one byte over the limit: refused before anything is read.
  const std::string large = dir / "large.csv";
  test::WriteFile(large, "");
  ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(kCsvMaxFileSize + 1)), 0);
  try {
    ReadCsvFile(large, ceUtf8);
    ADD_FAILURE() << "accepted";
  } catch (const ECsvFileError& error) {
    EXPECT_EQ(std::string(error.what()), large + " is too large to import (more than 32 MB).");
  }

  const std::string fifo = dir / "pipe.csv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(ReadCsvFile(fifo, ceUtf8), EFileError);
  EXPECT_THROW(ReadCsvFile(dir.Path(), ceUtf8), EFileError);
  EXPECT_THROW(ReadCsvFile(dir / "missing.csv", ceUtf8), EFileError);
}

}  // namespace
}  // namespace vant
