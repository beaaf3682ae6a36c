// Name, text and file tags: name parts and folders, words and substrings (multibyte
// names included), CSV values, file bytes and lines with their per-run cache, sizes,
// check sums.
#include <gtest/gtest.h>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "support/TempDir.h"

namespace vant {
namespace {

// Each test starts from default settings and empty batch values. Both are reset again afterwards,
// because they live outside the fixture and a changed separator or a cached file value would
// otherwise reach the next test.
class NameTagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    ResetBatchValues();
  }
  void TearDown() override {
    ResetConfig();
    ResetBatchValues();
  }

  // Runs both steps a pattern goes through: PrepareTags once, then ReplaceTags for batch index 0.
  // The pattern is prepared anew on each call, so nothing carries over from one expansion to the
  // next except the item and the batch values.
  static std::string Expand(std::string_view pattern, TRenInfo& item) {
    return ReplaceTags(PrepareTags(pattern), 0, item);
  }

  struct Case {
    std::string_view pattern, result;
  };
  // ErrorCode is compared once, after the whole list: 100 means that no tag in it failed. An empty
  // result in a case list is therefore a valid value and not a failed tag.
  static void ExpectAll(TRenInfo& item, std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(Expand(c.pattern, item), c.result) << c.pattern;
    EXPECT_EQ(item.ErrorCode, 100);
  }

  test::TempDir dir_;
};

TEST_F(NameTagsTest, NamePartsAndFolders) {
  TRenInfo item("/Photos/Trip/img.JPG", true);
  item.FilesInDir = 7;
  item.DirsInDir = 2;
  // Folders count upwards from the file's own folder, so 1 is Trip and 2 is Photos; a count past
  // the top, such as 9, falls back to 1. For the padding, "000" asks for its own three digits,
  // while the single digit 5 is itself the width, giving 00002.
  ExpectAll(item, {
                      {"<Ext>", "JPG"},
                      {"<Name>", "img"},
                      {"<Dir Name>", "Trip"},
                      {"<Dir Name:2>", "Photos"},
                      {"<DirName:x>", "Trip"},       // not a number: the default
                      {"<Folder Name:-2>", "Photos"},  // counted from the root
                      {"<FolderName:9>", "Trip"},
                      {"<Num Files>", "7"},
                      {"<NumFiles:000>", "007"},
                      {"<Num Dirs:5>", "00002"},
                  });
  // A leading dot does not start an extension, so the whole of .bashrc is the name. The bar makes
  // the empty extension visible.
  TRenInfo noExt("/Photos/.bashrc", true);
  EXPECT_EQ(Expand("<Ext>|<Name>", noExt), "|.bashrc");
}

TEST_F(NameTagsTest, Words) {
  TRenInfo item("/x/a.jpg", true);
  // Words are cut from NewName, not from the path. Underscore, blank and dot all separate here, so
  // the extension is word 4. Index 0 or a non-number means the first word; an index past the last
  // gives empty text.
  item.NewName = "my_holiday photo.jpg";
  ExpectAll(item, {{"<Word>", "my"},
                   {"<Word:2>", "holiday"},
                   {"<Word:4>", "jpg"},
                   {"<Word:9>", ""},
                   {"<Word:0>", "my"},
                   {"<Word:x>", "my"}});
  // A run of separators counts as one: neither "__" nor " (" produces an empty word between its
  // neighbours.
  item.NewName = "été__à (ü).txt";
  ExpectAll(item, {{"<Word:2>", "à"}, {"<Word:3>", "ü"}, {"<Word:4>", "txt"}});
  // The separator is itself a multibyte character. The blanks around "a" do not appear in the
  // result, and the trailing separator opens no third word.
  MutableConfig().WordSeparator = "·";
  item.NewName = " a ·b·";
  ExpectAll(item, {{"<Word>", "a"}, {"<Word:2>", "b"}, {"<Word:3>", ""}});
}

TEST_F(NameTagsTest, Substrings) {
  TRenInfo item("/x/a.txt", true);
  // Positions are 1-based and the extension is left out. A search text as start begins after the
  // match (c:2 gives "de"), and as end stops before it (1:d gives "abc"). RSubstr counts from the
  // end: 2:3 ends at "e" and takes "cde", whereas a search text there is included, so d:2 gives
  // "cd".
  item.NewName = "abcdef.txt";
  ExpectAll(item, {{"<Substr:2:3>", "bcd"},
                   {"<Substr:1:d>", "abc"},
                   {"<Substr:c:2>", "de"},
                   {"<Substr:2>", ""},          // no length
                   {"<Substr:9:2>", ""},
                   {"<RSubstr:1:2>", "ef"},
                   {"<RSubstr:2:3>", "cde"},
                   {"<RSubstr:1:9>", "abcdef"},  // the length shrinks to the start
                   {"<RSubstr:d:2>", "cd"}});
  item.NewName = "äöüßé.txt";
  ExpectAll(item, {{"<Substr:2:3>", "öüß"}, {"<Substr:ü:9>", "ßé"}, {"<RSubstr:1:2>", "ßé"}});
  // Unquoted, 2:1 would be a position and give the character "2" itself.
  item.NewName = "a2b_c3d.txt";
  ExpectAll(item, {{"<Substr:'2':1>", "b"},       // a quoted number is a search text
                   {"<Substr:1:2:_>", "c3"}});    // counted from after the origin text
}

TEST_F(NameTagsTest, CsvValues) {
  TRenInfo item("/x/a.txt", true);
  // With no values loaded the tag is empty, which is not an error.
  ExpectAll(item, {{"<Csv>", ""}});
  item.Extra().CsvValues = {"first", "second"};
  ExpectAll(item, {{"<Csv>", "first"},
                   {"<Csv:0>", "first"},
                   {"<Csv:2>", "second"},
                   {"<Csv:3>", ""},
                   {"<Csv:q>", "first"}});
}

TEST_F(NameTagsTest, FileContentAndLines) {
  test::WriteFile(dir_ / "data.bin", "ABCD");
  // The bytes are a, CR, LF, b, LF, so offset 3 is "b". Lines count from 1 and come without their
  // line end. The bare file name is found in the item's folder.
  test::WriteFile(dir_ / "lines.txt", "a\r\nb\n");
  test::WriteFile(dir_ / "bad.txt", "x\xff\ty");
  TRenInfo item(dir_ / "data.bin", true);
  // A range must fit the file completely: 0:10 on four bytes gives nothing, not the four bytes
  // that exist.
  ExpectAll(item, {{"<File Content:0:4>", "ABCD"},
                   {"<FileContent:2:2>", "CD"},
                   {"<File Content:0:10>", ""},   // beyond the end of the file
                   {"<File Content:4:1>", ""},
                   {"<File Content:-1:2>", ""},
                   {"<File Content:0:1000000000000>", ""},
                   {"<File Content:3:1:lines.txt>", "b"},
                   {"<File Line:1:x:lines.txt>", "a"},
                   {"<FileLine:2::lines.txt>", "b"},
                   {"<File Line:3::lines.txt>", ""},
                   {"<File Line>", ""},
                   {"<File Content:0:4:bad.txt>", "x\xEF\xBF\xBDy"}});  // repaired, tab dropped
}

TEST_F(NameTagsTest, FileTagErrorsKeepTheTag) {
  TRenInfo item(dir_ / "missing.bin", true);
  // The result is compared with the raw pattern, so this only works for spellings that PrepareTags
  // leaves unchanged.
  for (std::string_view pattern : {"<file content:0:1>", "<file line:1>", "<file content:x>",
                                   "<file line:one>"}) {
    // Without this reset, the 116 from the first pattern would satisfy the check for all later
    // ones.
    item.ErrorCode = 100;
    EXPECT_EQ(Expand(pattern, item), pattern);
    EXPECT_EQ(item.ErrorCode, 116) << pattern;
  }
}

TEST_F(NameTagsTest, FileValuesAreCachedPerRun) {
  test::WriteFile(dir_ / "f.txt", "old\n");
  TRenInfo item(dir_ / "f.txt", true);
  // SetBatchValues starts a run and drops the cached file values. Calling it again below with the
  // same arguments is enough to make the new content visible.
  SetBatchValues({&item}, 1, 0);
  EXPECT_EQ(Expand("<File Content:0:3>|<File Line:1>", item), "old|old");
  test::WriteFile(dir_ / "f.txt", "new\n");
  EXPECT_EQ(Expand("<File Content:0:3>|<File Line:1>", item), "old|old");  // same run
  SetBatchValues({&item}, 1, 0);
  EXPECT_EQ(Expand("<File Content:0:3>|<File Line:1>", item), "new|new");
}

TEST_F(NameTagsTest, ExifToolValues) {
  TRenInfo item("/x/a.cr3", true);
  // Names match in any case, and the colon in the value comes out as a hyphen.
  item.Extra().ExifToolValues.AddValue("Title", "Hi: there");
  item.ExifToolLoaded = true;
  ExpectAll(item, {{"<ExifTool:Title>", "Hi- there"}, {"<ExifTool:TITLE>", "Hi- there"},
                   {"<ExifTool:Model>", ""}, {"<ExifTool>", ""}});
}

TEST_F(NameTagsTest, SizesAndCheckSums) {
  test::WriteFile(dir_ / "abc.txt", "abc");
  test::WriteFile(dir_ / "empty.txt", "");
  TRenInfo file(dir_ / "abc.txt", true);
  file.LoadFileInfo();
  ExpectAll(file, {{"<Filesize>", "3"},
                   {"<Filesize:000>", "003"},
                   {"<Filesize KB>", "1"},
                   {"<Filesize TB:2>", "01"},
                   {"<MD5>", "900150983cd24fb0d6963f7d28e17f72"},
                   {"<SHA1>", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
                   {"<ExifTool:Title>", ""}});
  TRenInfo empty(dir_ / "empty.txt", true);
  empty.LoadFileInfo();
  // Zero bytes stay 0 instead of rounding up to 1, and an empty file gives empty check sums rather
  // than the digest of no data.
  ExpectAll(empty, {{"<Filesize KB>", "0"}, {"<MD5>", ""}, {"<SHA1>", ""}});
  TRenInfo big("/x/big.bin", true);
  // One byte more than 1024 * 1024: units round up, so this is 1025 KB, 2 MB and 1 GB. Size is set
  // by hand, so no such file has to exist.
  big.Size = 1048577;
  ExpectAll(big, {{"<Filesize KB>", "1025"}, {"<Filesize MB>", "2"}, {"<Filesize GB>", "1"}});
}

}  // namespace
}  // namespace vant
