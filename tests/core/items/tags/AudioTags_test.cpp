// The audio tags a user names music files by (<Title>, <Artist>, <Audio Year>,
// <Track>, <Disc>, <Comment>, <Duration>, ...) over real files of every audio format,
// compared with what exiftool read from the same files (tests/fixtures/metadata/
// music*.exiftool.json, written by scripts/make-audio-corpus.sh, and the players'
// layouts of scripts/make-camera-fixtures.sh). Each file was tagged by a writer other
// than our own test builders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "metadata/builders/ReaderCheck.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::ExiftoolText;
using test::FixturePath;

// How exiftool's reading gives the value a user expects from the tag.
enum class TWant {
  Text,     // the display text (a list joined by ", ")
  Comment,  // the display text without the "(description) " exiftool puts first
  Number,   // the first number of "3/12", "3 of 12" or "3"
  Total,    // the second number of "3/12" or "3 of 12"
  Year,     // the first four characters ("2019:05:04" gives 2019)
  Seconds,  // the plain number of seconds, rounded
};

// The `nth` run of digits in `text` (0 = the first), or empty.
std::string NthNumber(const std::string& text, int nth) {
  size_t i = 0;
  for (int n = 0;; ++n) {
    i = text.find_first_of("0123456789", i);
    if (i == std::string::npos) return {};
    const size_t end = text.find_first_not_of("0123456789", i);
    std::string digits = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (n == nth) return std::to_string(std::stoi(digits));
    if (end == std::string::npos) return {};
    i = end;
  }
}

std::string Expected(const nlohmann::json& reading, const char* key, TWant want) {
  const nlohmann::json& side = reading[want == TWant::Seconds ? "num" : "print"];
  if (!side.contains(key)) return "<exiftool did not read " + std::string(key) + ">";
  const std::string text = ExiftoolText(side[key]);
  switch (want) {
    case TWant::Text:
      return text;
    case TWant::Comment:
      return text.starts_with('(') && text.find(") ") != std::string::npos ? text.substr(text.find(") ") + 2) : text;
    case TWant::Number:
      return NthNumber(text, 0);
    case TWant::Total:
      return NthNumber(text, 1);
    case TWant::Year:
      return text.substr(0, 4);
    case TWant::Seconds:
      return std::to_string(std::llround(side[key].get<double>()));
  }
  return {};
}

class AudioTagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    ResetBatchValues();
  }
  void TearDown() override {
    ResetBatchValues();
    ResetConfig();
  }
};

struct TRow {
  const char* File;
  const char* Pattern;   // what the user writes
  const char* Exiftool;  // exiftool's "Group:Tag" for the same value
  TWant Want;
};

// Every format, every tag a song is named by. The MP3 play times are ffprobe's (kept
// in the same reading): exiftool estimates them from the bit rate even where an Info
// header counts the frames.
const TRow kRows[] = {
    // ID3 version 2.3 (TYER, TPOS, COMM) with an Info header.
    {"music-v23.mp3", "<Title>", "ID3v2_3:Title", TWant::Text},
    {"music-v23.mp3", "<Artist>", "ID3v2_3:Artist", TWant::Text},
    {"music-v23.mp3", "<Audio Artist>", "ID3v2_3:Artist", TWant::Text},
    {"music-v23.mp3", "<Album>", "ID3v2_3:Album", TWant::Text},
    {"music-v23.mp3", "<Audio Year>", "ID3v2_3:Year", TWant::Year},
    {"music-v23.mp3", "<ID3 Year>", "ID3v2_3:Year", TWant::Year},
    {"music-v23.mp3", "<Track>", "ID3v2_3:Track", TWant::Number},
    {"music-v23.mp3", "<TrackCount>", "ID3v2_3:Track", TWant::Total},
    {"music-v23.mp3", "<Disc>", "ID3v2_3:PartOfSet", TWant::Number},
    {"music-v23.mp3", "<DiscCount>", "ID3v2_3:PartOfSet", TWant::Total},
    {"music-v23.mp3", "<Genre>", "ID3v2_3:Genre", TWant::Text},
    {"music-v23.mp3", "<Comment>", "ID3v2_3:Comment", TWant::Text},
    {"music-v23.mp3", "<Duration Sec:s>", "FFprobe:Duration", TWant::Seconds},
    // ID3 version 2.4 (TDRC, a list of two artists), play time from the bit rate.
    {"music-v24.mp3", "<Artist>", "ID3v2_4:Artist", TWant::Text},
    {"music-v24.mp3", "<Audio Year>", "ID3v2_4:RecordingTime", TWant::Year},
    {"music-v24.mp3", "<Track>", "ID3v2_4:Track", TWant::Number},
    {"music-v24.mp3", "<Audio Disc>", "ID3v2_4:PartOfSet", TWant::Number},
    {"music-v24.mp3", "<Audio DiscCount>", "ID3v2_4:PartOfSet", TWant::Total},
    {"music-v24.mp3", "<Comment>", "ID3v2_4:Comment", TWant::Comment},
    {"music-v24.mp3", "<Duration Sec:s>", "FFprobe:Duration", TWant::Seconds},
    // No recording time and no year frame: the release time (2.4) or the original
    // release year (2.3) is the year the song is filed under.
    {"music-tdrl.mp3", "<Audio Year>", "ID3v2_4:ReleaseTime", TWant::Year},
    {"music-tory.mp3", "<Audio Year>", "ID3v2_3:OriginalReleaseYear", TWant::Year},
    // No frame-count header, but a length frame.
    {"music-tlen.mp3", "<Duration Sec:s>", "ID3v2_3:Length", TWant::Seconds},
    // ID3 version 1 only.
    {"music-v1.mp3", "<Title>", "ID3v1:Title", TWant::Text},
    {"music-v1.mp3", "<Artist>", "ID3v1:Artist", TWant::Text},
    {"music-v1.mp3", "<Album>", "ID3v1:Album", TWant::Text},
    {"music-v1.mp3", "<Audio Year>", "ID3v1:Year", TWant::Year},
    {"music-v1.mp3", "<Track>", "ID3v1:Track", TWant::Number},
    {"music-v1.mp3", "<Genre>", "ID3v1:Genre", TWant::Text},
    {"music-v1.mp3", "<Comment>", "ID3v1:Comment", TWant::Text},
    {"music-v1.mp3", "<Duration Sec:s>", "FFprobe:Duration", TWant::Seconds},
    // FLAC: DATE with month and day, TRACKTOTAL, DISCNUMBER/DISCTOTAL, two ARTISTs.
    {"music.flac", "<Title>", "Vorbis:Title", TWant::Text},
    {"music.flac", "<Artist>", "Vorbis:Artist", TWant::Text},
    {"music.flac", "<Album>", "Vorbis:Album", TWant::Text},
    {"music.flac", "<Audio Year>", "Vorbis:Date", TWant::Year},
    {"music.flac", "<Track>", "Vorbis:TrackNumber", TWant::Number},
    {"music.flac", "<TrackCount>", "Vorbis:Tracktotal", TWant::Number},
    {"music.flac", "<Disc>", "Vorbis:Discnumber", TWant::Number},
    {"music.flac", "<DiscCount>", "Vorbis:Disctotal", TWant::Number},
    {"music.flac", "<Genre>", "Vorbis:Genre", TWant::Text},
    {"music.flac", "<Comment>", "Vorbis:Comment", TWant::Text},
    {"music.flac", "<Duration Sec:s>", "Composite:Duration", TWant::Seconds},
    // MP4 audio: ©day, trkn "3 of 12", disk.
    {"music.m4a", "<Title>", "ItemList:Title", TWant::Text},
    {"music.m4a", "<Artist>", "ItemList:Artist", TWant::Text},
    {"music.m4a", "<Album>", "ItemList:Album", TWant::Text},
    {"music.m4a", "<Audio Year>", "ItemList:ContentCreateDate", TWant::Year},
    {"music.m4a", "<Track>", "ItemList:TrackNumber", TWant::Number},
    {"music.m4a", "<TrackCount>", "ItemList:TrackNumber", TWant::Total},
    {"music.m4a", "<Disc>", "ItemList:DiskNumber", TWant::Number},
    {"music.m4a", "<DiscCount>", "ItemList:DiskNumber", TWant::Total},
    {"music.m4a", "<Genre>", "ItemList:Genre", TWant::Text},
    {"music.m4a", "<Comment>", "ItemList:Comment", TWant::Text},
    {"music.m4a", "<Duration Sec:s>", "QuickTime:Duration", TWant::Seconds},
    // WAV: INFO texts (ICRD, ICMT), play time from the data size and byte rate.
    {"music.wav", "<Title>", "RIFF:Title", TWant::Text},
    {"music.wav", "<Artist>", "RIFF:Artist", TWant::Text},
    {"music.wav", "<Album>", "RIFF:Product", TWant::Text},
    {"music.wav", "<Audio Year>", "RIFF:DateCreated", TWant::Year},
    {"music.wav", "<Genre>", "RIFF:Genre", TWant::Text},
    {"music.wav", "<Comment>", "RIFF:Comment", TWant::Text},
    {"music.wav", "<Duration Sec:s>", "Composite:Duration", TWant::Seconds},
    // AIFF with an ID3 chunk; play time from frames and rate.
    {"music.aiff", "<Title>", "ID3v2_3:Title", TWant::Text},
    {"music.aiff", "<Artist>", "ID3v2_3:Artist", TWant::Text},
    {"music.aiff", "<Album>", "ID3v2_3:Album", TWant::Text},
    {"music.aiff", "<Audio Year>", "ID3v2_3:Year", TWant::Year},
    {"music.aiff", "<Track>", "ID3v2_3:Track", TWant::Number},
    {"music.aiff", "<TrackCount>", "ID3v2_3:Track", TWant::Total},
    {"music.aiff", "<Disc>", "ID3v2_3:PartOfSet", TWant::Number},
    {"music.aiff", "<DiscCount>", "ID3v2_3:PartOfSet", TWant::Total},
    {"music.aiff", "<Genre>", "ID3v2_3:Genre", TWant::Text},
    {"music.aiff", "<Duration Sec:s>", "Composite:Duration", TWant::Seconds},
    // WMA: title and author in the content description, WM/Year, WM/PartOfSet. The
    // play time leaves out the preroll, as players show it (exiftool's SendDuration).
    {"music.wma", "<Title>", "ASF:Title", TWant::Text},
    {"music.wma", "<Artist>", "ASF:Author", TWant::Text},
    {"music.wma", "<Album>", "ASF:AlbumTitle", TWant::Text},
    {"music.wma", "<Audio Year>", "ASF:Year", TWant::Year},
    {"music.wma", "<Track>", "ASF:TrackNumber", TWant::Number},
    {"music.wma", "<TrackCount>", "ASF:TrackNumber", TWant::Total},
    {"music.wma", "<Disc>", "ASF:PartOfSet", TWant::Number},
    {"music.wma", "<DiscCount>", "ASF:PartOfSet", TWant::Total},
    {"music.wma", "<Genre>", "ASF:Genre", TWant::Text},
    {"music.wma", "<Comment>", "ASF:Description", TWant::Text},
    {"music.wma", "<Duration Sec:s>", "ASF:SendDuration", TWant::Seconds},
    // Files as players write them (scripts/make-camera-fixtures.sh): a genre by its
    // number alone, in an MP3 and in an AIFF's ID3 chunk; an iTunes rip; a WAVE track
    // number in INFO and a WAVE file's ID3 chunk.
    {"genre-number.mp3", "<Genre>", "ID3v2_4:Genre", TWant::Text},
    {"genre-number.aiff", "<Genre>", "ID3v2_4:Genre", TWant::Text},
    {"rip.mp3", "<Title>", "ID3v2_3:Title", TWant::Text},
    {"rip.mp3", "<Track>", "ID3v2_3:Track", TWant::Number},
    {"track.wav", "<Title>", "RIFF:Title", TWant::Text},
    {"track.wav", "<Track>", "RIFF:TrackNumber", TWant::Number},
    {"track.wav", "<TrackCount>", "RIFF:TrackNumber", TWant::Total},
    {"id3.wav", "<Title>", "ID3v2_3:Title", TWant::Text},
    {"id3.wav", "<Artist>", "ID3v2_3:Artist", TWant::Text},
    {"id3.wav", "<Track>", "ID3v2_3:Track", TWant::Number},
    {"id3.wav", "<TrackCount>", "ID3v2_3:Track", TWant::Total},
    {"id3.wav", "<Genre>", "ID3v2_3:Genre", TWant::Text},
};

TEST_F(AudioTagsTest, EveryFormatGivesTheSongTagsExiftoolReads) {
  for (const TRow& row : kRows) {
    SCOPED_TRACE(std::string(row.File) + " " + row.Pattern);
    const auto reading = nlohmann::json::parse(test::ReadFile(FixturePath(std::string(row.File) + ".exiftool.json")));
    TRenInfo item(FixturePath(row.File), true);
    item.LoadFileInfo();
    SetBatchValues({&item}, 1, 0);
    // A tag value goes into a file name: a "/" between two artists becomes "-" there.
    std::string expected = Expected(reading, row.Exiftool, row.Want);
    TTagParser::ReplaceIllegalChars(expected, Config.ReplaceChar);
    EXPECT_EQ(ReplaceTags(PrepareTags(row.Pattern), 0, item), expected);
  }
}

// A file without a year, track or disc gives empty tags, never a "0" in the name.
TEST_F(AudioTagsTest, MissingYearTrackAndDiscGiveNothing) {
  TRenInfo item(FixturePath("music-tlen.mp3"), true);
  item.LoadFileInfo();
  SetBatchValues({&item}, 1, 0);
  EXPECT_EQ(ReplaceTags(PrepareTags("[<Audio Year>|<ID3 Year:yy>|<Track>|<Audio Disc>]"), 0, item), "[|||]");
}

// Play times come as whole seconds from our readers, with decimals from GIF (in the
// user's decimal separator) and in exiftool's own forms in the desktop program (OGG,
// Opus, MKV, WebM): each gives the play time, rounded to the nearest second.
TEST_F(AudioTagsTest, DurationTextsOfEveryFormGiveThePlayTime) {
  const struct {
    const char *File, *Text, *Words;
  } cases[] = {
      {"a.mp3", "3", "3secs"},
      {"b.gif", "0.5", "1sec"},
      {"c.gif", "1,5", "2secs"},
      {"d.gif", "2.5", "3secs"},
      {"e.gif", "0.2", ""},
      {"f.ogg", "1.71 s (approx)", "2secs"},
      {"g.opus", "3.2 s", "3secs"},
      {"h.mkv", "0:01:05", "1min, 5sec"},
      {"i.webm", "1:02:03", "1hr, 2min, 3sec"},
      {"j.ogg", "0:01:05 (approx)", "1min, 5sec"},
      {"k.ogg", "soon", ""},
      {"l.ogg", "1:xx:05", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " " + c.Text);
    TRenInfo item("/nonexistent/" + std::string(c.File), true);
    ASSERT_NE(item.MetaData, nullptr);
    item.MetaData->AddValue("Duration", c.Text);
    EXPECT_EQ(ReplaceTags(PrepareTags("<Duration>"), 0, item), c.Words);
  }
}

}  // namespace
}  // namespace vant
