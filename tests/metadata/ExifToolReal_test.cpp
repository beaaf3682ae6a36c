// The exiftool bridge against the real exiftool (Debian: libimage-exiftool-perl, a
// declared dependency of the build, so these tests never skip).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "metadata/ExifToolUtil.h"
#include "metadata/builders/JpegBuilder.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"
#include "support/TempDir.h"

namespace vant {
namespace {

// A small JPEG exiftool reads a size and a comment from.
std::string SmallJpeg(std::string_view comment) {
  return test::JpegBuilder().Jfif(1, 1, 1, 72, 72).Comment(comment).Dqt().Sof(0xC0, 16, 8).Dht().ScanAndEnd().Build();
}

int64_t SizeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// One file to read, with storage for its results.
struct File {
  explicit File(std::string path) : Path(std::move(path)) {}
  std::string Path;
  bool Loaded = false;
  TMetaDataDictionary Values;
  TExifToolItem Item() {
    return TExifToolItem{Path, true, std::max<int64_t>(SizeOf(Path), 1),
                         utf8::LowerAscii(SplitExt(ExtractFileName(Path)).Ext), &Loaded, &Values, nullptr};
  }
};

// Reads `files` in one run; returns which files got no section.
std::vector<bool> ReadAll(std::vector<File>& files) {
  std::vector<TExifToolItem> items;
  for (File& f : files) items.push_back(f.Item());
  TExifToolUtil().LoadMetadata(items);
  std::vector<bool> missing;
  for (const TExifToolItem& item : items) missing.push_back(item.NoSection);
  return missing;
}

class ExifToolRealTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetExifToolProgram("");
    ResetExifToolCapabilities();
    TExifToolUtil bridge;
    ASSERT_EQ(ExtractFileName(bridge.ExifToolPath), "exiftool");
    bridge.LoadCapabilities();
  }
  static void TearDownTestSuite() { ResetExifToolCapabilities(); }
};

TEST_F(ExifToolRealTest, KnowsItsVersionAndExtensions) {
  const TExifToolCapabilities& caps = ExifToolCapabilities();
  ASSERT_EQ(caps.Version.size(), 5u) << caps.Version;
  for (size_t i : {0, 1, 3, 4}) EXPECT_TRUE(caps.Version[i] >= '0' && caps.Version[i] <= '9') << caps.Version;
  EXPECT_EQ(caps.Version[2], '.');
  for (std::string ext : {".jpg", ".pdf", ".cr2", ".mkv"}) EXPECT_TRUE(caps.SupportedExtensions.contains(ext)) << ext;
  EXPECT_TRUE(TExifToolUtil::IsWritableExtension(".JPG"));
  EXPECT_FALSE(TExifToolUtil::IsWritableExtension(".txt"));
  EXPECT_GT(caps.SupportedExtensions.size(), caps.WritableExtensions.size());
}

TEST_F(ExifToolRealTest, ReadsGeneratedJpegsAndSkipsAMissingOne) {
  // exiftool exits with 1 for the missing file; the two others are read all the same,
  // each onto its own item.
  test::TempDir dir;
  std::vector<File> files{File(dir / "a b/first.jpg"), File(dir / "a b/gone.jpg"), File(dir / "it's \"q\"/second.jpg")};
  test::WriteFile(files[0].Path, SmallJpeg("one"));
  test::WriteFile(files[2].Path, SmallJpeg("two"));
  std::vector<bool> missing = ReadAll(files);
  EXPECT_EQ(missing, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(files[0].Values.GetValue("Comment"), "one");
  EXPECT_EQ(files[2].Values.GetValue("Comment"), "two");
  EXPECT_EQ(files[0].Values.GetValue("ImageWidth"), "16");
  EXPECT_EQ(files[0].Values.GetValue("ImageHeight"), "8");
  EXPECT_EQ(files[2].Values.GetValue("FileName"), "second.jpg");
  for (const File& f : files) EXPECT_TRUE(f.Loaded) << f.Path;
}

TEST_F(ExifToolRealTest, WritesATagWithQuotesAndReadsItBack) {
  test::TempDir dir;
  const std::string path = dir / "it's a \"quoted\" name.jpg";
  test::WriteFile(path, SmallJpeg("c"));
  TExifToolUtil().WriteTag(path, "Artist", "A \"q\"");
  File file(path);
  TExifToolItem item = file.Item();
  TExifToolUtil().LoadMetadataForItem(item);
  EXPECT_FALSE(item.NoSection);
  EXPECT_EQ(file.Values.GetValue("Artist"), "A \"q\"");
  // exiftool's rewritten copy replaced the file; nothing else is left beside it.
  EXPECT_EQ(test::VisibleNames(dir.Path()), std::vector<std::string>{"it's a \"quoted\" name.jpg"});
}

TEST_F(ExifToolRealTest, ReadsALongListThroughTheArgumentFile) {
  // Deep folders with long names push the list past the command-line limit.
  test::TempDir dir;
  std::string folder = dir.Path();
  for (int level = 0; level < 4; ++level) folder += std::string(200, static_cast<char>('a' + level)) + "/";
  std::vector<File> files;
  for (int i = 0; i < 40; ++i) {
    files.emplace_back(folder + "photo " + std::to_string(i) + ".jpg");
    test::WriteFile(files.back().Path, SmallJpeg("n" + std::to_string(i)));
  }
  size_t length = 0;
  for (const File& f : files) length += f.Path.size() + 1;
  ASSERT_GT(length, TExifToolUtil::kMaxCommandLine);
  std::vector<bool> missing = ReadAll(files);
  EXPECT_EQ(missing, std::vector<bool>(files.size(), false));
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i].Values.GetValue("Comment"), "n" + std::to_string(i));
}

}  // namespace
}  // namespace vant
