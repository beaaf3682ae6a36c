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

using test::VisibleNames;

std::string MethodList(const std::string& mask) {
  return "{\"type\": \"preset\", \"program\": \"Vantrel 4.04\", \"version\": 4040000, \"batchmode\": \"rename\", "
         "\"pairrename\": true, \"namecollision.rule\": \"fail\", \"methods\": [{\"methodname\": \"newname\", "
         "\"active\": true, \"mask\": \"" +
         mask + "\", \"tagpage\": 0, \"applyto\": \"name\"}]}\n";
}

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
    test::TempDir dir;
    const std::string work = dir / "work/";
    const std::string data = dir / "data/";
    test::WriteFile(data + ".keep", "");
    test::WriteFile(dir / "list.vant", MethodList(c.Mask));
    test::WriteFile(work + c.Name, test::LoadFixture(c.Sample));
    const test::TVantcResult run = test::RunVantc({"-e", dir / "list.vant", "-f", c.Name}, work, data);
    EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
    EXPECT_EQ(VisibleNames(work), std::vector<std::string>{c.Result}) << run.Out;
  }
}

}  // namespace
}  // namespace vant
