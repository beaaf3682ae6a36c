// End to end: the real vantc renames video and image samples by tags that the container
// readers feed: a movie's play time, an MP4's QuickTime location, a WebP's size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/VantcRun.h"
#include "metadata/builders/ReaderCheck.h"
#include "support/TempDir.h"

namespace vant {
namespace {

TEST(MediaRenameTest, VantcNamesMediaByDurationLocationAndSize) {
  const struct {
    const char* Sample;
    const char* Name;
    const char* Mask;
    const char* Expected;
  } cases[] = {
      {"clip.mov", "clip.mov", "<Duration>", "2secs.mov"},
      {"gps.mp4", "VID_0001.mp4", "<GPS Lat>_<GPS Lng>", "37.7749_-122.4194.mp4"},
      {"plain.webp", "picture.webp", "<Width>x<Height>", "32x16.webp"},
      {"clip.avi", "clip.avi", "<Duration> <Width>x<Height>", "3secs 32x16.avi"},
      {"clip.wmv", "clip.wmv", "<Duration> <Video Width>", "2secs 32.wmv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sample);
    test::TempDir dir;
    const std::string work = dir / "work/";
    const std::string data = dir / "data/";
    test::WriteFile(data + ".keep", "");
    test::WriteFile(dir / "list.vant", test::NewNameMethodList(c.Mask));
    test::WriteFile(work + c.Name, test::LoadFixture(c.Sample));

    const test::TVantcResult run = test::RunVantc({"-e", dir / "list.vant", "-f", c.Name}, work, data);
    EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
    EXPECT_EQ(test::VisibleNames(work), std::vector<std::string>{c.Expected}) << run.Out << run.Err;
  }
}

}  // namespace
}  // namespace vant
