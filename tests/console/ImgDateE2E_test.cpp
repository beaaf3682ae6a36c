// End to end: vantc names a photo after the date its EXIF block says it was taken.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/methods/BatchRunner.h"
#include "core/methods/MethodNewName.h"
#include "core/methods/RunnerTestSupport.h"
#include "metadata/ExifToolUtil.h"
#include "metadata/builders/JpegBuilder.h"
#include "metadata/builders/TiffBuilder.h"
#include "support/TempDir.h"
#include "support/VantcRun.h"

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

// A camera's RAW file beside its JPEG, added after it as a folder lists them: vantc
// has no reader of these RAW formats (exiftool has, which vantc does not run), and the
// RAW file led the pair, so both were named from nothing ("--  .JPG"). The pair keeps
// together and is named from what its JPEG says.
TEST(ImgDateE2ETest, ARawFileWithoutAReaderIsNamedAfterItsJpeg) {
  for (const std::string raw : {".RAF", ".SRW", ".CRW", ".MRW", ".PCD"}) {
    SCOPED_TRACE(raw);
    test::TempDir dir;
    const std::string work = dir / "work/";
    const std::string data = dir / "data/";
    test::WriteFile(data + ".keep", "");
    test::WriteFile(work + "DSCF0001.JPG", PhotoTakenAt("2024:06:05 14:07:09"));
    test::WriteFile(work + "DSCF0001" + raw, "a RAW file no reader of vantc reads");
    test::WriteFile(work + "list.vant", test::NewNameMethodList("<Img Year>-<Img Month>-<Img Day> <Make>"));

    const auto r = test::RunVantc({"-e", "list.vant", "-f", "DSCF0001.JPG;DSCF0001" + raw}, work, data);
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    std::vector<std::string> expected = {"2024-06-05 Maker" + raw, "2024-06-05 Maker.JPG", "list.vant"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(work), expected) << r.Out << r.Err;
  }
}

// The desktop program runs a method list the way this fixture does: its runner over
// its item list, with exiftool's capabilities asked for at start-up (when exiftool is
// installed, it reads the files the desktop program's tags ask it about).
class DesktopRun : public test::TRunnerFixture<TBatchRunner> {
 protected:
  void SetUp() override {
    TRunnerFixture::SetUp();
    SetExifToolProgram("");
    ResetExifToolCapabilities();
    TExifToolUtil().LoadCapabilities();
  }
  void TearDown() override {
    ResetExifToolCapabilities();
    TRunnerFixture::TearDown();
  }
  // The new name the desktop program previews for `file` under `mask`.
  std::string NewNameOf(const std::string& file, const std::string& mask) {
    TRenInfo* item = list.AddFile(file);
    auto newName = std::make_unique<TBatchMethodNewName>();
    newName->Mask = mask;
    newName->ApplyTo = TApplyTo::Name;
    methods.push_back(std::move(newName));
    Run(true);
    return item->NewName;
  }
};

// The photo's original and digitized dates (set by exiftool on a picture ffmpeg wrote)
// fill the four tags in vantc, and vantc gives the name the desktop program gives.
TEST_F(DesktopRun, ImgDateTagsAreFilledInVantcAsInTheDesktopProgram) {
  const std::string mask = "<Img DateOriginal> <Img TimeOriginal>, <Img DateCreate> <Img TimeCreate>";
  const std::string expected = "2022-03-04 05-06-07, 2022-03-04 08-09-10.jpg";  // the fixture's exiftool reading
  const std::string photo = test::ReadFile(std::string(VANT_SOURCE_DIR) + "/tests/fixtures/metadata/below-sea.jpg");

  test::WriteFile(dir / "photo.jpg", photo);
  EXPECT_EQ(NewNameOf(dir / "photo.jpg", mask), expected);

  test::TempDir console;
  const std::string work = console / "work/";
  const std::string data = console / "data/";
  test::WriteFile(data + ".keep", "");
  test::WriteFile(work + "photo.jpg", photo);
  test::WriteFile(work + "list.vant", test::NewNameMethodList(mask));
  const auto r = test::RunVantc({"-e", "list.vant", "-f", "photo.jpg"}, work, data);
  EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
  EXPECT_EQ(FilesIn(work), (std::vector<std::string>{expected, "list.vant"})) << r.Out << r.Err;
}

}  // namespace
}  // namespace vant
