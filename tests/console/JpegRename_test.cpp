// End to end: the real vantc renames image samples by tags that the image readers
// feed (size from the frame or header, date and make from EXIF, XMP or IPTC).

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "metadata/builders/ReaderCheck.h"
#include "support/TempDir.h"
#include "support/VantcRun.h"

namespace vant {
namespace {

using test::VisibleNames;

// Copies each sample into `work` under its name; the names joined for -f.
std::string CopySamples(const std::string& work, const std::vector<std::pair<std::string, std::string>>& samples) {
  std::string files;
  for (const auto& [sample, name] : samples) {
    test::WriteFile(work + name, test::LoadFixture(sample));
    files += (files.empty() ? "" : ";") + name;
  }
  return files;
}

TEST(JpegRenameTest, VantcNamesImagesBySizeAndDate) {
  test::TempDir dir;
  const std::string work = dir / "work/";
  const std::string data = dir / "data/";
  test::WriteFile(data + ".keep", "");
  test::WriteFile(dir / "list.vant", test::NewNameMethodList("<Name> <Width>x<Height> <Img Year>-<Img Month>-<Img Day>"));
  // sample -> name it is copied to
  const std::string files = CopySamples(work, {{"exif-mm.jpg", "a.jpg"},
                                               {"exif-ii.jpg", "b.jpeg"},
                                               {"xmp.jpg", "c.jpg"},
                                               {"iptc.jpg", "d.jpg"},
                                               {"exif-xmp.png", "e.png"}});

  const test::TVantcResult run = test::RunVantc({"-e", dir / "list.vant", "-f", files}, work, data);
  EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
  EXPECT_EQ(VisibleNames(work), (std::vector<std::string>{"a 16x8 2021-07-04.jpg", "b 16x8 2021-07-04.jpeg",
                                                     "c 32x24 2021-07-04.jpg", "d 16x8 2021-07-04.jpg",
                                                     "e 3x2 2021-07-04.png"}))
      << run.Out;
}

// vantc keeps of each photo only the values its run asks for: a script that asks for
// keys no tag named, after the first method has read every photo, still gets them (each
// file is read again), and a photo without them gets nothing.
TEST(JpegRenameTest, KeysAScriptAsksAfterThePhotosWereReadStillNameThem) {
  test::TempDir dir;
  const std::string work = dir / "work/";
  const std::string data = dir / "data/";
  test::WriteFile(data + ".keep", "");
  test::WriteFile(dir / "list.vant", R"({"batchmode": "rename", "methods": [
      {"methodname": "newname", "active": true, "mask": "<Img Year>_<Name>_<Exif Make>"},
      {"methodname": "script", "active": true, "applyto": "name",
       "script": "return item.newbasename + '_' + item.metadata('Model') + '_' + item.metadata('Artist');"}]})");
  const std::string files = CopySamples(work, {{"exif-mm.jpg", "a.jpg"}, {"iptc.jpg", "b.jpg"}, {"exif-ii.jpg", "c.jpg"}});
  const test::TVantcResult run = test::RunVantc({"-e", dir / "list.vant", "-f", files}, work, data);
  EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
  EXPECT_EQ(VisibleNames(work), (std::vector<std::string>{"2021_a_Vantrel_Test Cam 1_Ann Example.jpg", "2021_b___.jpg",
                                                     "2021_c_Vantrel_Test Cam 1_Ann Example.jpg"}))
      << run.Out;
}

}  // namespace
}  // namespace vant
