// End to end: the real vantc renames audio samples by tags that the audio readers
// feed (an ID3 title and track, a FLAC stream's sample rate, channel count, track and
// play time, an AIFF author).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "metadata/builders/ReaderCheck.h"
#include "support/TempDir.h"
#include "support/VantcRun.h"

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

// The mask people use for a music collection, over files tagged by other programs: an
// MP3 of each ID3 version, one with an ID3 version 1 block only, FLAC and M4A. A file
// without a year gets empty brackets, never a "0".
TEST(AudioRenameTest, ArtistTitleAndYearNameSongsOfEveryFormat) {
  constexpr const char* kMask = "<Audio Artist> - <Audio Title> (<Audio Year>)";
  const struct {
    const char *Sample, *Name, *Result;
  } cases[] = {
      {"music-v23.mp3", "track01.mp3", "Ann Example - Night Drive (2019).mp3"},
      {"music-v24.mp3", "track02.mp3", "Ann Example-Bo Writer - Night Drive (2019).mp3"},
      {"music-v1.mp3", "track03.mp3", "Ann Example - Night Drive (2019).mp3"},
      {"music-tlen.mp3", "track04.mp3", "Ann Example - Night Drive ().mp3"},
      {"music.flac", "track05.flac", "Ann Example, Bo Writer - Night Drive (2019).flac"},
      {"music.m4a", "track06.m4a", "Ann Example - Night Drive (2019).m4a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sample);
    EXPECT_EQ(test::RenameOneWithVantc(c.Name, test::LoadFixture(c.Sample), kMask),
              std::vector<std::string>{c.Result});
  }
}

}  // namespace
}  // namespace vant
