// End to end: the real vantc renames image samples by tags that the image readers
// feed (size from the frame or header, date and make from EXIF, XMP or IPTC).

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/VantcRun.h"
#include "metadata/builders/ReaderCheck.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::VisibleNames;

TEST(JpegRenameTest, VantcNamesImagesBySizeAndDate) {
  test::TempDir dir;
  const std::string work = dir / "work/";
  const std::string data = dir / "data/";
  test::WriteFile(data + ".keep", "");
  test::WriteFile(dir / "list.vant", test::NewNameMethodList("<Name> <Width>x<Height> <Img Year>-<Img Month>-<Img Day>"));
  // sample -> name it is copied to
  const std::vector<std::pair<std::string, std::string>> samples = {
      {"exif-mm.jpg", "a.jpg"}, {"exif-ii.jpg", "b.jpeg"}, {"xmp.jpg", "c.jpg"},
      {"iptc.jpg", "d.jpg"},    {"exif-xmp.png", "e.png"}};
  std::string files;
  for (const auto& [sample, name] : samples) {
    test::WriteFile(work + name, test::LoadFixture(sample));
    files += (files.empty() ? "" : ";") + name;
  }

  const test::TVantcResult run = test::RunVantc({"-e", dir / "list.vant", "-f", files}, work, data);
  EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
  EXPECT_EQ(VisibleNames(work), (std::vector<std::string>{"a 16x8 2021-07-04.jpg", "b 16x8 2021-07-04.jpeg",
                                                     "c 32x24 2021-07-04.jpg", "d 16x8 2021-07-04.jpg",
                                                     "e 3x2 2021-07-04.png"}))
      << run.Out;
}

}  // namespace
}  // namespace vant
