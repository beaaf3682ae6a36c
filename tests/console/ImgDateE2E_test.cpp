// End to end: vantc names a photo after the date its EXIF block says it was taken.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/VantcRun.h"
#include "metadata/builders/JpegBuilder.h"
#include "metadata/builders/TiffBuilder.h"
#include "support/TempDir.h"

namespace vant {
namespace {

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A small JPEG whose EXIF sub-directory holds DateTimeOriginal (and nothing else that
// names a date, so the date cannot come from anywhere else).
// With `subsec`, SubSecTimeOriginal too, as cameras write it: ASCII with its
// terminating zero byte.
std::string PhotoTakenAt(std::string_view exifDate, std::string_view subsec = {}) {
  test::TiffBuilder tiff(false);
  const int exif = tiff.AddIfd();
  tiff.Ascii(0, 271, "Maker").Pointer(0, 34665, exif);
  tiff.Ascii(exif, 36867, exifDate);
  if (!subsec.empty()) tiff.Ascii(exif, 37521, subsec);
  return test::JpegBuilder().Exif(tiff.Build()).Sof(0xC0, 8, 8).ScanAndEnd().Build();
}

TEST(ImgDateE2ETest, RenamesAPhotoByItsExifDate) {
  test::TempDir dir;
  const std::string work = dir / "work/";
  const std::string data = dir / "data/";
  test::WriteFile(data + ".keep", "");
  test::WriteFile(work + "IMG_0001.jpg", PhotoTakenAt("2024:06:05 14:07:09"));
  test::WriteFile(work + "list.vant", test::NewNameMethodList("<Img Year>-<Img Month>-<Img Day>"));

  const auto r = test::RunVantc({"-e", "list.vant", "-f", "IMG_0001.jpg"}, work, data);
  EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
  EXPECT_EQ(FilesIn(work), (std::vector<std::string>{"2024-06-05.jpg", "list.vant"})) << r.Out << r.Err;
}

// Two photos of one second: the sub-seconds name them, and the collision rule that
// appends them appends the value, not only its separator.
TEST(ImgDateE2ETest, SubSecondsAreReadAndAppendedByTheCollisionRule) {
  test::TempDir dir;
  const std::string work = dir / "work/";
  const std::string data = dir / "data/";
  test::WriteFile(data + ".keep", "");
  test::WriteFile(work + "a.jpg", PhotoTakenAt("2024:06:05 14:07:09", "12"));
  test::WriteFile(work + "b.jpg", PhotoTakenAt("2024:06:05 14:07:09", "34"));
  test::WriteFile(work + "tag.vant", test::NewNameMethodList("<Img Subsec>"));
  std::string list = test::NewNameMethodList("<Img Hour><Img Min><Img Sec>");
  list.replace(list.find("\"fail\""), 6, "\"append_imgsubsec\", \"namecollision.separator\": \"-\"");
  test::WriteFile(work + "rule.vant", list);

  auto r = test::RunVantc({"-e", "tag.vant", "-f", "a.jpg;b.jpg"}, work, data);
  EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
  EXPECT_EQ(FilesIn(work), (std::vector<std::string>{"12.jpg", "34.jpg", "rule.vant", "tag.vant"})) << r.Out;

  r = test::RunVantc({"-e", "rule.vant", "-f", "12.jpg;34.jpg"}, work, data);
  EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
  // The rule renames the item it resolves; the other then no longer collides.
  EXPECT_EQ(FilesIn(work), (std::vector<std::string>{"140709-12.jpg", "140709.jpg", "rule.vant", "tag.vant"}))
      << r.Out;
}

}  // namespace
}  // namespace vant
