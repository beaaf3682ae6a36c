/*
 * Pins down how console arguments become options and file paths: option spelling and lookup, the
 * ";"-separated file list, list files in several encodings, and the regex filter. Relative entries
 * are expected as absolute paths under the working directory, which the tests read with getcwd, so
 * they do not depend on where they are started. Only the list-file test writes to disk, inside a
 * temporary folder.
 */
#include "console/CommandLine.h"

#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RegExpr.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using Args = std::vector<std::string>;

// Arguments without a leading dash must keep their case, because they may be paths. Only ASCII
// letters are lowered ("-É" stays), and a double dash shrinks to one unless it stands alone.
TEST(CommandLineTest, NormalizesOptionsOnly) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"-V", "-v"},       {"-MSK", "-msk"},       {"--Verify", "-verify"}, {"--", "--"},
      {"/V", "/V"},       {"/home/U/Pics", "/home/U/Pics"},               {"Files", "Files"},
      {"-É", "-É"},       {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TCommandLine::NormalizeArgument(c.in), c.out) << c.in;
}

TEST(CommandLineTest, LooksUpOptionsAnywhereShortFormFirst) {
  const TCommandLine cmd(Args{"-p", "/data", "-E", "b.vant", "-execute", "a.vant", "-OD"});
  EXPECT_EQ(cmd.GetOptionValue("-e", "-execute", "m"), "b.vant");
  EXPECT_EQ(cmd.GetOptionValue("-p", "-path", "m"), "/data");
  // An absent option gives an empty string without an error; an option that is present but lacks a
  // value throws, as the next test shows.
  EXPECT_EQ(cmd.GetOptionValue("-d", "-destination", "m"), "");
  EXPECT_TRUE(cmd.HasOption("-od", "-orderdesc"));
  EXPECT_FALSE(cmd.HasOption("-o", "-order"));  // exact match: -od is not -o
  EXPECT_FALSE(cmd.HasOption("-v", "-verify"));
}

TEST(CommandLineTest, RefusesMissingEmptyAndDashValues) {
  const Args cases[] = {
      {"-e"},
      {"-e", ""},
      {"-e", "-p", "/data"},
      {"-p", "/data", "--execute", "--Path"},
  };
  for (const auto& args : cases) {
    const TCommandLine cmd(args);
    try {
      cmd.GetOptionValue("-e", "-execute", "Invalid batch method list file");
      // Without this line a call that returned normally would let the case pass unnoticed.
      ADD_FAILURE() << "no error for " << args.size() << " arguments";
    } catch (const EInvalidInputParam& e) {
      EXPECT_STREQ(e.what(), "Invalid batch method list file");
    }
  }
}

TEST(CommandLineTest, SplitsFilesListWithQuotesAndSkipsEmptyParts) {
  const std::string cwd = [] {
    char buf[4096];
    return std::string(getcwd(buf, sizeof buf)) + "/";
  }();
  EXPECT_EQ(SplitFilesList("/a/x.txt;;rel.txt;"), (Args{"/a/x.txt", cwd + "rel.txt"}));
  // Quotes protect a ";" only when they open the part. In the second part they come after "/d/",
  // so the doubled quotes stay as typed; inside a quoted part, as in the next check, a doubled
  // quote stands for one.
  EXPECT_EQ(SplitFilesList("\"/a/b;c.txt\";/d/\"\"q\"\".txt"), (Args{"/a/b;c.txt", "/d/\"\"q\"\".txt"}));
  EXPECT_EQ(SplitFilesList("\"/a/say \"\"hi\"\".txt\""), (Args{"/a/say \"hi\".txt"}));
  EXPECT_EQ(SplitFilesList("/a/../b/./c.txt"), (Args{"/b/c.txt"}));
  EXPECT_TRUE(SplitFilesList(";;").empty());
}

TEST(CommandLineTest, ReadsItemsFilesInEveryEncoding) {
  test::TempDir dir;
  char buf[4096];
  const std::string cwd = std::string(getcwd(buf, sizeof buf)) + "/";
  // "/t/ä.txt" CR LF, a blank line, "rel" - as UTF-8, UTF-8 with mark, UTF-16 LE and BE with mark.
  const std::string utf8 = "/t/\xC3\xA4.txt\r\n  \r\n\nrel\n";
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  // Each Latin-1 byte equals its code point, so a zero high byte is enough to make UTF-16: E4
  // becomes E4 00 in little endian and 00 E4 in big endian.
  for (unsigned char c : std::string("/t/\xE4.txt\r\n\r\nrel")) {
    le += static_cast<char>(c), le += '\0';
    be += '\0', be += static_cast<char>(c);
  }
  // One result serves all four files: line ends and blank lines, even one of two spaces, leave no
  // entry, and the last line counts without a line end.
  const Args expected{"/t/\xC3\xA4.txt", cwd + "rel"};
  const std::pair<const char*, std::string> files[] = {
      {"plain.txt", utf8}, {"bom.txt", "\xEF\xBB\xBF" + utf8}, {"le.txt", le}, {"be.txt", be}};
  for (const auto& [name, bytes] : files) {
    test::WriteFile(dir / name, bytes);
    EXPECT_EQ(ReadItemsFile(dir / name), expected) << name;
  }
  // Without a mark the bytes stay as they are, so a Latin-1 name is not silently turned
  // into another (existing) file's name: it is left out and named, as a folder scan does.
  test::WriteFile(dir / "latin1.txt", "/t/\xE4.txt\n/t/b.txt\n");
  Args skipped;
  EXPECT_EQ(ReadItemsFile(dir / "latin1.txt", &skipped), (Args{"/t/b.txt"}));
  EXPECT_EQ(skipped, (Args{"/t/\xE4.txt"}));
  test::WriteFile(dir / "empty.txt", "");
  EXPECT_TRUE(ReadItemsFile(dir / "empty.txt").empty());
  EXPECT_THROW(ReadItemsFile(dir / "missing.txt"), EVantError);
}

TEST(CommandLineTest, FilterByRegexKeepsMatchesInOrderCaseSensitively) {
  Args paths{"/p/IMG_1.jpg", "/p/img_2.jpg", "/q/IMG_3.png", "/q/doc.txt"};
  FilterByRegex(paths, "IMG_\\d");
  EXPECT_EQ(paths, (Args{"/p/IMG_1.jpg", "/q/IMG_3.png"}));
  // The filter edits the list in place, so this pattern sees only the two survivors. It is
  // anchored to a folder, which shows that the whole path is searched, not just the file name.
  FilterByRegex(paths, "^/q/");
  EXPECT_EQ(paths, (Args{"/q/IMG_3.png"}));
  EXPECT_THROW(FilterByRegex(paths, "(unclosed"), ERegExprError);
}

}  // namespace
}  // namespace vant
