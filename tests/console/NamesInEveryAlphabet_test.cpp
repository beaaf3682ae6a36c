// Names in every alphabet through the real vantc: Replace and Remove pattern with
// regular expressions, the -r filter and New case over accented Latin, German, Greek,
// full-width and Arabic-Indic names, each compared with what Perl's rename or Python's
// string methods make of the same names (tests/support/NamesInEveryAlphabet.h). The
// renames are real: the names checked are the names on disk afterwards.
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/VantcLists.h"
#include "platform/FileLauncher.h"
#include "support/NamesInEveryAlphabet.h"
#include "support/TempDir.h"
#include "support/VantcRun.h"

namespace vant {
namespace {

using test::AlphabetNames;
using test::kAlphabetNameCount;
using test::TAlphabetKind;
using test::TAlphabetRow;
using test::TCaseRow;

class AlphabetFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = dir_ / "work/";
    data_ = dir_ / "data/";
    test::WriteFile(data_ + ".keep", "");
    // Each name in a folder of its own: two names that a row makes alike cannot meet.
    for (size_t i = 0; i < kAlphabetNameCount; ++i) test::WriteFile(Folder(i) + AlphabetNames()[i], "");
  }
  std::string Folder(size_t i) const { return work_ + "d/" + std::to_string(i) + "/"; }
  // The names on disk after a real run of `methodList` over every name.
  std::vector<std::string> RenameAll(const std::string& methodList) {
    test::WriteFile(work_ + "list.vant", methodList);
    const test::TVantcResult run = test::RunVantc({"-e", "list.vant", "-p", "d", "-s"}, work_, data_);
    EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
    std::vector<std::string> names;
    for (size_t i = 0; i < kAlphabetNameCount; ++i) {
      const std::vector<std::string> found = test::VisibleNames(Folder(i));
      names.push_back(found.size() == 1 ? found[0] : "(" + std::to_string(found.size()) + " names)");
    }
    return names;
  }

  test::TempDir dir_;
  std::string work_;
  std::string data_;
};

class ExpressionsInEveryAlphabet : public AlphabetFolder, public ::testing::WithParamInterface<TAlphabetRow> {};

TEST_P(ExpressionsInEveryAlphabet, GiveThePerlNames) {
  const TAlphabetRow& row = GetParam();
  if (row.Kind == TAlphabetKind::Filter) {
    // A test run with no method: the result lines are the items the filter kept.
    test::WriteFile(work_ + "list.vant", test::AlphabetMethodList(row));
    const test::TVantcResult run =
        test::RunVantc({"-v", "-e", "list.vant", "-p", "d", "-s", "-r", row.Expression}, work_, data_);
    ASSERT_EQ(run.Code, 0) << run.Out << run.Err;
    std::set<std::string> kept;
    for (const std::string& line : test::ResultLines(run.Out)) {
      const size_t to = line.find("\" -> \"");
      const size_t from = line.rfind('/', to);
      ASSERT_NE(from, std::string::npos) << line;
      kept.insert(line.substr(from + 1, to - from - 1));
    }
    std::set<std::string> expected;
    for (size_t i = 0; i < kAlphabetNameCount; ++i) {
      const std::string name = test::OurName(row.PerlNames, row.Ours, i);
      if (!name.empty()) expected.insert(name);
    }
    EXPECT_EQ(kept, expected) << row.Expression;
    return;
  }
  const std::vector<std::string> names = RenameAll(test::AlphabetMethodList(row));
  for (size_t i = 0; i < kAlphabetNameCount; ++i) {
    EXPECT_EQ(names[i], test::OurName(row.PerlNames, row.Ours, i))
        << row.Expression << " -> " << row.With << " over " << AlphabetNames()[i]
        << (row.Ours.empty() ? "" : " (" + row.Why + ")");
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ExpressionsInEveryAlphabet, ::testing::ValuesIn(test::AlphabetRows()),
                         [](const auto& info) { return info.param.Label; });

class NewCaseInEveryAlphabet : public AlphabetFolder, public ::testing::WithParamInterface<TCaseRow> {};

TEST_P(NewCaseInEveryAlphabet, GivesThePythonNames) {
  const TCaseRow& row = GetParam();
  const std::vector<std::string> names = RenameAll(test::CaseMethodList(row));
  for (size_t i = 0; i < kAlphabetNameCount; ++i) {
    EXPECT_EQ(names[i], test::OurName(row.PythonNames, row.Ours, i))
        << row.Type << " over " << AlphabetNames()[i] << (row.Ours.empty() ? "" : " (" + row.Why + ")");
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, NewCaseInEveryAlphabet, ::testing::ValuesIn(test::CaseRows()),
                         [](const auto& info) { return info.param.Label; });

// The Perl rename of the Debian package "rename" (File::Rename), found on PATH; "" when
// there is none.
std::string FindPerlRename() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string candidate = dirs.substr(start, end - start) + "/rename";
    start = end + 1;
    if (::access(candidate.c_str(), X_OK) != 0) continue;
    TProcessResult result;
    TFileLauncher::RunCommandTimeout(candidate, {"--version"}, std::chrono::seconds(30), true, &result);
    if (result.Output.find("File::Rename") != std::string::npos) return candidate;
  }
  return {};
}

// The recorded Perl names are what Perl gives today, run as the table's header says.
TEST(PerlRename, StillGivesTheRecordedNames) {
  const std::string rename = FindPerlRename();
  if (rename.empty()) GTEST_SKIP() << "Perl's rename (the Debian package \"rename\") is not installed";
  test::TempDir dir;
  std::vector<std::string> paths;
  for (const std::string& name : AlphabetNames()) {
    test::WriteFile(dir / name, "");
    paths.push_back(dir / name);
  }
  for (const TAlphabetRow& row : test::AlphabetRows()) {
    const bool filter = row.Kind == TAlphabetKind::Filter;
    // The names only, as the recording ran in their folder: -d keeps the folder out of
    // $_. A filter reads the whole path, which ends in "/<name>" as "./<name>" did.
    std::vector<std::string> args = {"-n", "-u", "utf8", "-e", "use utf8; " + row.Perl};
    if (!filter) args.insert(args.begin(), "-d");
    args.insert(args.end(), paths.begin(), paths.end());
    TProcessResult result;
    TFileLauncher::RunCommandTimeout(rename, args, std::chrono::seconds(60), true, &result);
    ASSERT_TRUE(result.Succeeded()) << row.Label << ": " << result.ErrorOutput;
    std::array<std::string, kAlphabetNameCount> perl;
    for (size_t i = 0; i < kAlphabetNameCount; ++i) perl[i] = filter ? "" : AlphabetNames()[i];
    // Each renamed name as "rename(<old path>, <new path>)".
    for (const std::string& line : test::SplitLines(result.Output)) {
      const size_t comma = line.find(", ");
      ASSERT_TRUE(line.starts_with("rename(") && line.ends_with(")") && comma != std::string::npos) << line;
      const std::string from = line.substr(7, comma - 7);
      const std::string to = line.substr(comma + 2, line.size() - comma - 3);
      for (size_t i = 0; i < kAlphabetNameCount; ++i) {
        if (from != paths[i]) continue;
        perl[i] = filter ? AlphabetNames()[i] : to.substr(to.rfind('/') + 1);
      }
    }
    EXPECT_EQ(perl, row.PerlNames) << row.Label << ": " << row.Perl;
  }
}

}  // namespace
}  // namespace vant
