// End to end: the real vantc renames audio samples by tags that the audio readers
// feed (an ID3 title and track, a FLAC stream's sample rate, channel count, track and
// play time, an AIFF author).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/VantcRun.h"
#include "metadata/builders/ReaderCheck.h"
#include "support/TempDir.h"

namespace vant {
namespace {

TEST(AudioRenameTest, VantcNamesAudioFilesByTheirTags) {
  const struct {
    const char *Sample, *Name, *Mask, *Result;
  } cases[] = {
      {"id3v24.mp3", "a.mp3", "<Title>", "Ünïcode title.mp3"},
      {"id3v23.mp3", "b.mp3", "<Title>", "Brücke at dusk.mp3"},
      {"id3v23.mp3", "e.mp3", "<ID3 Track> of <ID3 TrackCount>", "03 of 12.mp3"},
      {"comments.flac", "c.flac", "<SampleRate>_<Channels>", "44100_2.flac"},
      {"comments.flac", "f.flac", "<Audio Track> <Duration>", "3 2secs.flac"},
      {"tags.aifc", "d.aifc", "<Author> <NumChannels>", "Ann Example 2.aifc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sample);
    EXPECT_EQ(test::RenameOneWithVantc(c.Name, test::LoadFixture(c.Sample), c.Mask),
              std::vector<std::string>{c.Result});
  }
}

}  // namespace
}  // namespace vant
