// TExeMeta: product and version texts from the version resource of PE executables,
// and version-info trees that lie about their lengths.

#include "metadata/ExeMeta.h"

#include <gtest/gtest.h>

#include "metadata/MetaRobustness.h"
#include "metadata/builders/PeBuilder.h"
#include "metadata/builders/ReaderCheck.h"

namespace vant {
namespace {

using test::ReadWith;

// These six strings lead to seven values: ProductVersion also yields the major and minor parts,
// and LegalCopyright is not stored.
const std::vector<std::pair<std::string, std::string>> kStrings = {
    {"CompanyName", "Initech"},      {"FileDescription", "Report tool"}, {"FileVersion", "2.5.1.1234"},
    {"ProductName", "TPS Reports"},  {"ProductVersion", "2.5.1.0"},      {"LegalCopyright", "(c) Initech"}};

TEST(ExeTest, VersionResourceValues) {
  // PE32+ has a longer optional header than PE32, so the entry that leads to the resources lies at
  // another offset in each.
  for (bool pe32Plus : {false, true}) {
    auto exe = ReadWith<TExeMeta>(test::PeFile(test::VersionInfo({kStrings}), pe32Plus));
    const std::pair<const char*, const char*> expected[] = {
        {"Product", "TPS Reports"}, {"Version", "2.5.1.0"},       {"VersionMajor", "2"}, {"VersionMinor", "5"},
        {"FileVersion", "2.5.1.1234"}, {"Company", "Initech"},    {"Description", "Report tool"}};
    for (const auto& [key, value] : expected) EXPECT_EQ(exe->GetValue(key), value) << key << " pe32+ " << pe32Plus;
    EXPECT_EQ(exe->Values.Count(), std::size(expected));
  }
}

TEST(ExeTest, VersionParts) {
  // The parts are the texts before the first dot and between the first and second. A missing or
  // empty part gives "": ".2" has no major, and "1..3" has nothing between its dots.
  const struct {
    const char *Version, *Major, *Minor;
  } cases[] = {{"7", "7", ""}, {"3.14", "3", "14"}, {"", "", ""}, {".2", "", "2"}, {"1..3", "1", ""}};
  for (const auto& c : cases) {
    auto exe = ReadWith<TExeMeta>(test::PeFile(test::VersionInfo({{{"ProductVersion", c.Version}}})));
    EXPECT_EQ(exe->GetValue("VersionMajor"), c.Major) << c.Version;
    EXPECT_EQ(exe->GetValue("VersionMinor"), c.Minor) << c.Version;
  }
}

TEST(ExeTest, OnlyTheFirstStringTableIsRead) {
  auto exe = ReadWith<TExeMeta>(test::PeFile(
      test::VersionInfo({{{"ProductName", "First"}}, {{"ProductName", "Second"}, {"CompanyName", "Other"}}})));
  EXPECT_EQ(exe->GetValue("Product"), "First");
  // The tables are not merged: a name missing from the first is not looked up in the second.
  EXPECT_EQ(exe->GetValue("Company"), "");
}

TEST(ExeTest, FilesWithoutAVersionResourceStoreNothing) {
  // The data is still a valid version block; only the resource type 3 keeps it from being read.
  EXPECT_TRUE(ReadWith<TExeMeta>(test::PeFile(test::VersionInfo({kStrings}), false, 3))->Values.Empty());  // an icon
  std::string noMz = test::PeFile(test::VersionInfo({kStrings}));
  noMz[0] = 'Z';
  EXPECT_TRUE(ReadWith<TExeMeta>(noMz)->Values.Empty());
  std::string noPe = test::PeFile(test::VersionInfo({kStrings}));
  // The PE signature starts at 0x40 in this image, so this spoils its second letter.
  noPe[0x41] = 'X';
  EXPECT_TRUE(ReadWith<TExeMeta>(noPe)->Values.Empty());
  EXPECT_TRUE(test::ReadWithNoThrow<TExeMeta>("MZ")->Values.Empty());
  // Not a version block at all.
  EXPECT_TRUE(ReadWith<TExeMeta>(test::PeFile(std::string(64, 'x')))->Values.Empty());
}

TEST(ExeTest, BadVersionNodesEndTheWalk) {
  const std::string good = test::VersionString("ProductName", "Kept");
  std::string tooShort = test::VersionString("CompanyName", "Lost");
  // A node starts with its 16-bit length, low byte first. These nodes are shorter than 256 bytes,
  // so changing byte 0 sets the whole length.
  tooShort[0] = 4;  // shorter than a node's own header
  std::string tooLong = test::VersionString("CompanyName", "Lost");
  // 0xF0 claims 240 bytes, more than the whole table holds.
  tooLong[0] = static_cast<char>(0xF0);  // reaches outside its table
  for (const std::string& bad : {tooShort, tooLong}) {
    // The bad node stands between two good ones. Its length is what leads to the next node, so
    // FileVersion behind it is lost while ProductName before it is kept.
    const std::string table = test::VersionNode("040904B0", "", 0, 1, {good, bad, test::VersionString("FileVersion", "Lost")});
    const std::string block = test::VersionNode("VS_VERSION_INFO", "", 0, 0, {test::VersionNode("StringFileInfo", "", 0, 1, {table})});
    const auto strings = ReadVersionStrings(block);
    EXPECT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings.at("ProductName"), "Kept");
  }
  EXPECT_TRUE(ReadVersionStrings("").empty());
  // A well-formed node with another root key must give nothing either.
  EXPECT_TRUE(ReadVersionStrings(test::VersionNode("SOMETHING_ELSE", "", 0, 0)).empty());
}

TEST(ExeTest, SurvivesTruncationAndMutation) {
  test::RobustnessOptions options;
  options.Mutations = 600;
  // The input is a complete image, so damage can hit the PE headers, the resource directories or
  // the version tree.
  test::CheckReaderRobustness(test::PeFile(test::VersionInfo({kStrings})), [] { return std::make_unique<TExeMeta>(); },
                              options);
}

}  // namespace
}  // namespace vant
