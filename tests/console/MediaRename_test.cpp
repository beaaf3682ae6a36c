// End to end: the real vantc renames video and image samples by tags that the container
// readers feed: a movie's play time, an MP4's QuickTime location, a WebP's size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata/builders/ReaderCheck.h"
#include "support/TempDir.h"
#include "support/VantcRun.h"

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
    EXPECT_EQ(test::RenameOneWithVantc(c.Name, test::LoadFixture(c.Sample), c.Mask),
              std::vector<std::string>{c.Expected});
  }
}

}  // namespace
}  // namespace vant
