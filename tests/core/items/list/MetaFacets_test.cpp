// The metadata facets of an item: which files are read, how reader values become item
// fields and stored-back keys, and the lazy ExifTool and place-name look-ups.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "metadata/ExifToolFake.h"
#include "metadata/ExifToolUtil.h"
#include "metadata/MetaFileFactory.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace vant {
namespace {

// A fake format: "key=value" lines, read through the stream like any reader. A line
// "!break" stops reading the way a broken file does (with an exception).
class TLinesMeta : public TMetaData {
 public:
  void ReadFromStream(TStream& s) override {
    std::string text = s.ReadUpTo(s.Remaining());
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      start = end + 1;
      if (line == "!break") throw EMetaFormat("broken");
      if (line == "!alloc") throw std::bad_alloc();
      size_t eq = line.find('=');
      if (eq != std::string::npos) AddValue(line.substr(0, eq), line.substr(eq + 1));
    }
  }
};

constexpr TMetaFileTypes kImageFiles{TMetaFileType::mftImage};
constexpr TMetaFileTypes kVideoFiles{TMetaFileType::mftVideo};
constexpr TMetaFileTypes kAudioFiles{TMetaFileType::mftAudio};
constexpr TMetaFileTypes kDocument{TMetaFileType::mftDocument};

class MetaFacetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    TMetaFileFactory::RegisterReader(&NewMeta<TLinesMeta>, {".img"}, kImageFiles);
    TMetaFileFactory::RegisterReader(&NewMeta<TLinesMeta>, {".vid"}, kVideoFiles | kAudioFiles);
    TMetaFileFactory::RegisterReader(&NewMeta<TLinesMeta>, {".aud"}, kAudioFiles);
    TMetaFileFactory::RegisterReader(&NewMeta<TLinesMeta>, {".doc2"}, kDocument);
  }
  void TearDown() override {
    ResetMetaKeeping();
    TMetaFileFactory::ResetRegistry();
    SetExifToolRunner(nullptr);
    ResetConfig();
  }

  // An item over a file holding `lines`, loaded.
  std::unique_ptr<TRenInfo> Loaded(const std::string& name, const std::string& lines) {
    test::WriteFile(dir_ / name, lines);
    auto item = std::make_unique<TRenInfo>(dir_ / name, true);
    item->LoadFileInfo();
    return item;
  }
  // An item whose reader is filled by hand (nothing read from disk).
  static std::unique_ptr<TRenInfo> HandFilled(const std::string& name,
                                              const std::vector<std::pair<std::string, std::string>>& values) {
    auto item = std::make_unique<TRenInfo>("/nonexistent/" + name, true);
    for (const auto& [k, v] : values) item->MetaData->AddValue(k, v);
    return item;
  }

  test::TempDir dir_;
};

TEST_F(MetaFacetsTest, ImageValuesAreNormalisedAndStoredBack) {
  auto item = Loaded("a.img",
                     "PixelXDimension=4000\nImageHeight=3000\nArtist=Ann\nRights=CC\nImageDescription=Lake\n"
                     "XResolution=300\nDateTimeOriginal=2021:07:04 13:45:10\nSubSecTimeOriginal=25\n");
  EXPECT_TRUE(item->IsImage);
  EXPECT_FALSE(item->IsVideo);
  EXPECT_EQ(item->Width, 4000);
  EXPECT_EQ(item->Height, 3000);
  EXPECT_EQ(item->DPI, 300);
  EXPECT_EQ(item->MediaDate, EncodeDateTime(2021, 7, 4, 13, 45, 10));
  EXPECT_EQ(item->Subsecond, 25);
  const std::pair<const char*, const char*> stored[] = {
      {"width", "4000"}, {"Height", "3000"},  {"author", "Ann"}, {"copyright", "CC"},
      {"subject", "Lake"}, {"title", "Lake"}, {"datetaken", "2021:07:04 13:45:10"}, {"DateTakenSubSecond", "25"}};
  for (const auto& [key, value] : stored) EXPECT_EQ(item->GetMetaValue(key), value) << key;
  EXPECT_EQ(item->GetMetaValueAsInteger("WIDTH"), 4000);
}

TEST_F(MetaFacetsTest, AValueTheFileSuppliedIsNeverReplaced) {
  auto item = HandFilled("a.img", {{"Width", "100"}, {"PixelXDimension", "4000"}, {"Title", "Own"},
                                   {"ImageDescription", "Desc"}});
  item->NormalizeImageMeta();
  EXPECT_EQ(item->Width, 100);
  EXPECT_EQ(item->GetMetaValue("title"), "Own");
  EXPECT_EQ(item->GetMetaValue("subject"), "Desc");
}

TEST_F(MetaFacetsTest, ImageDefaultsWithoutValues) {
  auto item = HandFilled("a.img", {});
  item->NormalizeImageMeta();
  EXPECT_EQ(item->DPI, 72);
  EXPECT_EQ(item->Width, 0);
  EXPECT_EQ(item->GetMetaValue("width"), "");  // 0 is not stored back
  EXPECT_EQ(item->MetaData->Values.Count(), 0u);
}

TEST_F(MetaFacetsTest, MediaDateByDateField) {
  const std::vector<std::pair<std::string, std::string>> values = {
      {"CreateDate", "2001:01:01 00:00:00"},        {"SubSecCreateDate", "6"},
      {"DateTimeDigitized", "2002:02:02 00:00:00"}, {"SubSecTimeDigitized", "1"},
      {"DateTimeOriginal", "2003:03:03 00:00:00"},  {"SubSecTimeOriginal", "2"},
      {"GPSDateTime", "2004:04:04 00:00:00"},       {"ModifyDate", "2005:05:05 00:00:00"},
      {"DateCreated", "2006-06-06"}};
  struct Case {
    int field;
    TDateTime date;
    int32_t subsecond;
  } cases[] = {
      {0, EncodeDateTime(2003, 3, 3), 2},  // DateTaken: the camera's DateTimeOriginal comes first
      {1, EncodeDateTime(2002, 2, 2), 1},  // the digitized date as the EXIF reader stores it
      {2, EncodeDateTime(2003, 3, 3), 2}, {3, EncodeDateTime(2004, 4, 4), 0}, {4, EncodeDateTime(2005, 5, 5), 0},
      {5, EncodeDateTime(2006, 6, 6), 0}, {6, EncodeDateTime(2001, 1, 1), 6},
      {9, 12345, 77},                      // unknown field: left as it was
  };
  for (const auto& c : cases) {
    MutableConfig().ImageDateField = static_cast<TImageDateField>(c.field);
    auto item = HandFilled("a.img", values);
    item->MediaDate = 12345;
    item->Subsecond = 77;
    item->NormalizeImageMeta();
    EXPECT_EQ(item->MediaDate, c.date) << "field " << c.field;
    EXPECT_EQ(item->Subsecond, c.subsecond) << "field " << c.field;
  }
}

TEST_F(MetaFacetsTest, AudioTrackAndDiscTexts) {
  struct Case {
    const char* text;
    int32_t number, count;
  } cases[] = {{"3/12", 3, 12}, {"3 of 12", 3, 12}, {"7", 7, 0},   {"1/2/3", 1, 0}, {"A/12", 0, 12},
               {"4\\9", 4, 9},  {"5 6", 5, 6},      {"", 0, 0},    {"3 / 12", 3, 0}, {"2/", 2, 0}};
  for (const auto& c : cases) {
    auto item = HandFilled("a.aud", {{"TrackNumber", c.text}, {"DiskNumber", c.text}, {"Year", "1999"}});
    item->NormalizeAudioMeta();
    EXPECT_EQ(item->Track, c.number) << c.text;
    EXPECT_EQ(item->TrackCount, c.count) << c.text;
    EXPECT_EQ(item->Disc, c.number) << c.text;
    EXPECT_EQ(item->DiscCount, c.count) << c.text;
    EXPECT_EQ(item->Extra().id3Year, "1999");
    EXPECT_EQ(item->GetMetaValueAsInteger("TrackCount"), c.count) << c.text;
    EXPECT_EQ(item->GetMetaValueAsInteger("Disc"), c.number) << c.text;
  }
  // Texts that end with a zero, as ID3 writers store them.
  using namespace std::string_literals;
  auto item = HandFilled("a.aud", {{"Track number", "3/12\0"s}, {"Disc", "1/2\0"s}, {"Year", "1999\0"s}});
  item->NormalizeAudioMeta();
  EXPECT_EQ(item->Track, 3);
  EXPECT_EQ(item->TrackCount, 12);
  EXPECT_EQ(item->Disc, 1);
  EXPECT_EQ(item->DiscCount, 2);
  EXPECT_EQ(item->Extra().id3Year, "1999");
}

TEST_F(MetaFacetsTest, VideoAndDocumentValues) {
  auto video = Loaded("c.vid",
                      "SourceImageWidth=1920\nHeight=1080\nFrameRate=29.97\nCreationTime=2020:05:06 07:08:09\n"
                      "Track=2/5\n");
  EXPECT_TRUE(video->IsVideo);
  EXPECT_TRUE(video->IsAudio);  // one reader, both kinds: both normalisations run
  EXPECT_EQ(video->Width, 1920);
  EXPECT_EQ(video->Height, 1080);
  EXPECT_EQ(video->Extra().VideoFrameRate, "29.97");
  EXPECT_EQ(video->GetMetaValue("framerate"), "29.97");
  EXPECT_EQ(video->MediaDate, EncodeDateTime(2020, 5, 6, 7, 8, 9));
  EXPECT_EQ(video->Track, 2);

  auto doc = Loaded("d.doc2", "PageCount=12\n");
  EXPECT_TRUE(doc->IsDocument);
  EXPECT_EQ(doc->GetMetaValue("pages"), "12");
}

TEST_F(MetaFacetsTest, GpsPosition) {
  struct Case {
    const char* lat;
    const char* lon;
    const char* alt;
    bool exists;
    const char* latStr;
    const char* lonStr;
    double altitude;
  } cases[] = {
      {"51 deg 30' 36.00\" N", "0 deg 7' 12.00\" W", "35.5 m Above Sea Level", true, "51.5100", "-0.1200", 35.5},
      {"0 deg 0' 0.20\" N", "0 deg 0' 0.20\" E", "", false, "0.0001", "0.0001", 0},  // rounds to nothing
      {"33 deg 52' 4.00\" S", "", "", false, "0.0000", "0.0000", 0},                  // one half missing
      {"nonsense", "garbage", "", false, "0.0000", "0.0000", 0},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::string>> values = {{"GPSLatitude", c.lat}, {"GPSLongitude", c.lon}};
    if (*c.alt) values.emplace_back("GPSAltitude", c.alt);
    auto item = HandFilled("g.img", values);
    item->NormalizeImageMeta();
    EXPECT_EQ(item->GpsExists, c.exists) << c.lat;
    if (c.exists || std::string(c.lat).find("0.20") != std::string::npos) {
      EXPECT_EQ(item->GetLatitudeStr(), c.latStr) << c.lat;
      EXPECT_EQ(item->GetLongitudeStr(), c.lonStr) << c.lat;
    }
    EXPECT_DOUBLE_EQ(item->Extra().GpsAltitude, c.altitude) << c.lat;
    // Parsed once: a later change of the values is not seen.
    item->GpsExists = !c.exists;
    item->NormalizeGpsMeta();
    EXPECT_EQ(item->GpsExists, !c.exists);
  }
}

TEST_F(MetaFacetsTest, DontAnalyzeSwitchesReadNothingButStillNormalise) {
  MutableConfig().ImageDontAnalyze = true;
  auto image = Loaded("a.img", "XResolution=300\nWidth=10\n");
  EXPECT_EQ(image->MetaData->Values.Count(), 0u);
  EXPECT_EQ(image->DPI, 72);
  EXPECT_EQ(image->Width, 0);

  struct Case {
    bool TConfig::*flag;
    const char* name;
  } cases[] = {{&TConfig::MusicDontAnalyze, "b.aud"}, {&TConfig::VideoDontAnalyze, "c.vid"},
               {&TConfig::DocumentDontAnalyze, "d.doc2"}};
  for (const auto& c : cases) {
    ResetConfig();
    MutableConfig().*c.flag = true;
    auto item = Loaded(c.name, "Artist=X\n");
    EXPECT_EQ(item->GetMetaValue("artist"), "") << c.name;
    ResetConfig();
    auto read = Loaded(std::string("x") + c.name, "Artist=X\n");
    EXPECT_EQ(read->GetMetaValue("artist"), "X") << c.name;
  }
}

TEST_F(MetaFacetsTest, ABrokenFileKeepsWhatWasReadAndNothingEscapes) {
  std::unique_ptr<TRenInfo> item;
  ASSERT_NO_THROW(item = Loaded("b.img", "Artist=Ann\n!break\nTitle=Lost\n"));
  EXPECT_EQ(item->GetMetaValue("artist"), "Ann");
  EXPECT_EQ(item->GetMetaValue("title"), "");
  EXPECT_EQ(item->DPI, 72);
  // Not only format errors: whatever a reader throws stays inside it.
  ASSERT_NO_THROW(item = Loaded("c.img", "Artist=Bo\n!alloc\nTitle=Lost\n"));
  EXPECT_EQ(item->GetMetaValue("artist"), "Bo");
  EXPECT_EQ(item->GetMetaValue("title"), "");

  // A FIFO with a reader's extension is never opened for reading.
  ASSERT_EQ(::mkfifo((dir_ / "pipe.img").c_str(), 0600), 0);
  TRenInfo fifo(dir_ / "pipe.img", true);
  ASSERT_NO_THROW(fifo.LoadFileInfo());
  EXPECT_EQ(fifo.MetaData->Values.Count(), 0u);
}

TEST_F(MetaFacetsTest, UnknownExtensionAndFoldersWithoutFilesHaveNoReader) {
  auto item = Loaded("notes.xyz", "Artist=X\n");
  EXPECT_EQ(item->MetaData, nullptr);
  EXPECT_FALSE(item->IsImage || item->IsAudio || item->IsVideo || item->IsDocument);
  EXPECT_EQ(item->GetMetaValue("artist"), "");
  EXPECT_EQ(item->GetMetaValueAsInteger("width"), 0);

  test::WriteFile(dir_ / "full/a.img", "Artist=Folder\n");
  TRenInfo folder(dir_ / "full", false);
  folder.LoadFileInfo();
  EXPECT_TRUE(folder.IsImage);
  EXPECT_EQ(folder.GetMetaValue("artist"), "Folder");

  ASSERT_EQ(::mkdir((dir_ / "empty").c_str(), 0700), 0);
  TRenInfo empty(dir_ / "empty", false);
  empty.LoadFileInfo();
  EXPECT_EQ(empty.MetaData, nullptr);
  EXPECT_EQ(empty.DPI, 0);
}

TEST_F(MetaFacetsTest, ExifToolOnlyFilesAreFilledThroughTheRunner) {
  std::vector<std::vector<TRenInfo*>> runs;
  SetExifToolRunner([&](const std::vector<TRenInfo*>& items) {
    runs.push_back(items);
    for (TRenInfo* it : items) {
      it->Extra().ExifToolValues.AddValue("PageCount", "7");
      if (it->MetaData) it->MetaData->AddValue("PageCount", "7");
      it->ExifToolLoaded = true;
    }
  });
  auto pdf = Loaded("a.pdf", "");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], std::vector<TRenInfo*>{pdf.get()});
  EXPECT_EQ(pdf->GetMetaValue("pages"), "7");  // normalised after the ExifTool fill
  EXPECT_EQ(pdf->ExifToolValue("PAGECOUNT"), "7");

  // With a run's item list, one ExifTool run serves every ExifTool-only item not yet loaded.
  TBatchList list;
  test::WriteFile(dir_ / "b.pdf", "");
  test::WriteFile(dir_ / "c.mkv", "");
  test::WriteFile(dir_ / "d.img", "");
  TRenInfo* b = list.Add(std::make_unique<TRenInfo>(dir_ / "b.pdf", true));
  TRenInfo* c = list.Add(std::make_unique<TRenInfo>(dir_ / "c.mkv", true));
  list.Add(std::make_unique<TRenInfo>(dir_ / "d.img", true));
  c->ExifToolLoaded = true;
  b->ExifToolItems = &list;
  runs.clear();
  b->LoadMetaWithExifTool();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], std::vector<TRenInfo*>{b});

  runs.clear();
  b->ReloadExifToolValues();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].size(), 3u);  // every item of the list
}

// exiftool names the author of a PPT, DOC or RTF file "Author", where the readers of
// the newer formats find a "Creator": <Creator> was empty for the old formats. The
// author is the Creator now, unless the file gives a Creator of its own (a PDF's is the
// program that made it).
TEST_F(MetaFacetsTest, TheAuthorExiftoolReadsOfAnOldDocumentIsItsCreator) {
  SetExifToolRunner([](const std::vector<TRenInfo*>& items) {
    for (TRenInfo* it : items) {
      it->MetaData->AddValue("Author", "Ann");
      if (it->LowerCaseExt == ".pdf") it->MetaData->AddValue("Creator", "Writer");
      it->ExifToolLoaded = true;
    }
  });
  struct Case {
    const char* name;
    const char* creator;
  } cases[] = {{"talk.ppt", "Ann"}, {"letter.rtf", "Ann"}, {"sheet.xls", "Ann"}, {"paper.pdf", "Writer"}};
  for (const Case& c : cases) {
    auto item = Loaded(c.name, "");
    EXPECT_EQ(item->GetMetaValue("creator"), c.creator) << c.name;
    EXPECT_EQ(item->GetMetaValue("author"), "Ann") << c.name;
  }
}

// The console's loading reads the ExifTool-only files of a list in one run after the
// loop, not one run (and one search for the program) per file. A path listed twice is
// refused and its item freed before that run, which must not see it.
TEST_F(MetaFacetsTest, LoadingAListReadsItsExifToolOnlyFilesInOneRun) {
  std::vector<std::vector<std::string>> runs;
  SetExifToolRunner([&](const std::vector<TRenInfo*>& items) {
    runs.emplace_back();
    for (TRenInfo* it : items) {
      runs.back().push_back(ExtractFileName(it->Filename));
      it->ExifToolLoaded = true;
    }
  });
  for (const char* name : {"a.pdf", "b.mkv", "c.img", "d.pdf"}) test::WriteFile(dir_ / name, "x");
  TBatchList list;
  list.AddFiles({dir_ / "a.pdf", dir_ / "c.img", dir_ / "b.mkv"});
  EXPECT_EQ(runs, (std::vector<std::vector<std::string>>{{"a.pdf", "b.mkv"}}));
  runs.clear();
  EXPECT_THROW(list.AddFiles({dir_ / "d.pdf", dir_ / "a.pdf"}), EAlreadyInListException);
  EXPECT_EQ(runs, (std::vector<std::vector<std::string>>{{"d.pdf"}}));
  EXPECT_EQ(list.Count(), 4u);
}

// Reading a list item by item used to run the bridge at its first ExifTool-only item
// while the others' sizes were still unknown, which marked them loaded with no values
// (and scanned the whole list again for every such item).
TEST_F(MetaFacetsTest, BatchReadFillsEveryExifToolOnlyItemInOneRunWithSizesKnown) {
  std::vector<std::vector<std::pair<TRenInfo*, int64_t>>> runs;
  SetExifToolRunner([&](const std::vector<TRenInfo*>& items) {
    runs.emplace_back();
    for (TRenInfo* it : items) {
      runs.back().emplace_back(it, it->Size);
      if (it->Size <= 0) continue;  // as the bridge: nothing to read, but loaded
      it->MetaData->AddValue("PageCount", std::to_string(it->Size));
    }
    for (TRenInfo* it : items) it->ExifToolLoaded = true;
  });
  TBatchList list;
  const std::vector<std::pair<std::string, std::string>> files = {
      {"a.pdf", "1"}, {"b.img", "Artist=Ann\n"}, {"c.pdf", "22"}, {"d.pdf", "333"}, {"e.mkv", "4444"}};
  for (const auto& [name, bytes] : files) {
    test::WriteFile(dir_ / name, bytes);
    list.Add(std::make_unique<TRenInfo>(dir_ / name, true))->ExifToolItems = &list;
  }
  list.GetItem(4)->ExifToolLoaded = true;  // loaded before: not read again

  {
    TFileInfoBatch batch;
    for (size_t i = 0; i < list.Count(); ++i) batch.Read(*list.GetItem(i));
    EXPECT_TRUE(runs.empty());  // nothing runs before the batch ends
    EXPECT_EQ(list.GetItem(1)->GetMetaValue("author"), "Ann");  // other readers at once
  }
  ASSERT_EQ(runs.size(), 1u);
  const std::vector<std::pair<TRenInfo*, int64_t>> expected = {
      {list.GetItem(0), 1}, {list.GetItem(2), 2}, {list.GetItem(3), 3}};
  EXPECT_EQ(runs[0], expected);
  for (size_t i : {0u, 2u, 3u}) {
    EXPECT_EQ(list.GetItem(i)->GetMetaValue("pages"), std::to_string(list.GetItem(i)->Size));  // normalised after
  }

  // Read again (a refresh): a file may have changed, so one run reads every
  // ExifTool-only item again, also the one loaded before the first batch.
  runs.clear();
  test::WriteFile(dir_ / "d.pdf", "3333");
  {
    TFileInfoBatch batch;
    for (size_t i = 0; i < list.Count(); ++i) batch.Read(*list.GetItem(i));
  }
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].size(), 4u);
  EXPECT_EQ(list.GetItem(3)->GetMetaValue("pages"), "4");

  // Without a shared list each waiting item is in the one run.
  runs.clear();
  auto lone1 = std::make_unique<TRenInfo>(dir_ / "a.pdf", true);
  auto lone2 = std::make_unique<TRenInfo>(dir_ / "d.pdf", true);
  TFileInfoBatch batch;
  batch.Read(*lone1);
  batch.Read(*lone2);
  batch.Finish();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], (std::vector<std::pair<TRenInfo*, int64_t>>{{lone1.get(), 1}, {lone2.get(), 4}}));
  batch.Finish();
  EXPECT_EQ(runs.size(), 1u);  // nothing waits any more
}

// The batch's caller gives its window turns while the waiting items take in the run's
// values: it hears of each item once it has them, in the order they were read.
TEST_F(MetaFacetsTest, BatchFinishReportsEachWaitingItemOnceItTookInTheRunsValues) {
  SetExifToolRunner([](const std::vector<TRenInfo*>& items) {
    for (TRenInfo* it : items) {
      it->MetaData->AddValue("PageCount", std::to_string(it->Size));
      it->ExifToolLoaded = true;
    }
  });
  TBatchList list;
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"a.pdf", "1"}, {"b.txt", "text"}, {"c.pdf", "22"}, {"d.pdf", "333"}}) {
    test::WriteFile(dir_ / name, bytes);
    list.Add(std::make_unique<TRenInfo>(dir_ / name, true))->ExifToolItems = &list;
  }
  TFileInfoBatch batch;
  for (size_t i = 0; i < list.Count(); ++i) batch.Read(*list.GetItem(i));
  const std::vector<TRenInfo*> waiting = {list.GetItem(0), list.GetItem(2), list.GetItem(3)};
  std::vector<std::pair<size_t, size_t>> reports;
  batch.Finish([&](size_t done, size_t total) {
    reports.emplace_back(done, total);
    // The item just reported has its values; the next one not yet.
    TRenInfo* item = waiting.at(done - 1);
    EXPECT_EQ(item->GetMetaValue("pages"), std::to_string(item->Size)) << done;
    if (done < waiting.size()) {
      EXPECT_EQ(waiting[done]->GetMetaValue("pages"), "") << done;
    }
  });
  EXPECT_EQ(reports, (std::vector<std::pair<size_t, size_t>>{{1, 3}, {2, 3}, {3, 3}}));
  batch.Finish([&](size_t, size_t) { ADD_FAILURE() << "nothing waits any more"; });
}

TEST_F(MetaFacetsTest, BatchFinishLetsItsCallerInBeforeAndAfterTheRun) {
  // Making the work list scans the whole list, and the run may be long: the caller gets
  // its turn between them and before the values are taken in.
  std::vector<std::string> events;
  SetExifToolRunner([&](const std::vector<TRenInfo*>& items) {
    events.push_back("run of " + std::to_string(items.size()));
    for (TRenInfo* it : items) it->ExifToolLoaded = true;
  });
  TBatchList list;
  for (const char* name : {"a.pdf", "b.txt", "c.pdf"}) {
    test::WriteFile(dir_ / name, name);
    list.Add(std::make_unique<TRenInfo>(dir_ / name, true))->ExifToolItems = &list;
  }
  TFileInfoBatch batch;
  for (size_t i = 0; i < list.Count(); ++i) batch.Read(*list.GetItem(i));
  batch.Finish([&](size_t done, size_t) { events.push_back("normalised " + std::to_string(done)); },
               [&] { events.push_back("between"); });
  EXPECT_EQ(events,
            (std::vector<std::string>{"between", "run of 2", "between", "normalised 1", "normalised 2"}));
}

// Ending the reading of a long list made every ExifTool-only item's extra record before
// the bridge knew whether exiftool runs at all (it does not while its extensions are
// unknown, or without the program); only a file the run printed needs one.
TEST_F(MetaFacetsTest, BatchFinishMakesNoExtraRecordForAFileExifToolDidNotPrint) {
  test::ExifToolFake fake;
  fake.SetCapabilities("12.57\nSupported file extensions:\n  PDF\nWritable file extensions:\n  PDF\n");
  struct Case {
    const char* label;
    bool program;
    bool capabilities;
    bool printed;  // exiftool ran and printed a.pdf only
  };
  for (const Case& c : {Case{"no program", false, true, false}, Case{"extensions unknown", true, false, false},
                        Case{"a run", true, true, true}}) {
    SCOPED_TRACE(c.label);
    SetExifToolProgram(c.program ? fake.Program() : std::string(dir_ / "missing/exiftool"));
    ResetExifToolCapabilities();
    if (c.capabilities) TExifToolUtil().LoadCapabilities();
    TBatchList list;
    for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) {
      test::WriteFile(dir_ / name, "%PDF");
      list.Add(std::make_unique<TRenInfo>(dir_ / name, true))->ExifToolItems = &list;
    }
    fake.SetReply(test::Section(list.GetItem(0)->Filename, {{"Artist", "Ann"}}));
    {
      TFileInfoBatch batch;
      for (size_t i = 0; i < list.Count(); ++i) batch.Read(*list.GetItem(i));
    }
    EXPECT_EQ(list.GetItem(0)->HasExtra(), c.printed);
    EXPECT_EQ(list.GetItem(0)->ExtraOrEmpty().ExifToolValues.GetValue("Artist"), c.printed ? "Ann" : "");
    EXPECT_EQ(list.GetItem(0)->GetMetaValue("artist"), c.printed ? "Ann" : "");
    for (size_t i : {1u, 2u}) {
      EXPECT_FALSE(list.GetItem(i)->HasExtra()) << i;
      EXPECT_EQ(list.GetItem(i)->ErrorCode, c.printed ? scExifToolError : scOk) << i;
    }
  }
  SetExifToolProgram("");
  ResetExifToolCapabilities();
}

TEST_F(MetaFacetsTest, LazyLookUpsFireOnlyWhenInstalledAndNeeded) {
  auto item = HandFilled("a.img", {{"GPSLatitude", "51 deg 30' 36.00\" N"}, {"GPSLongitude", "1 deg 0' 0.00\" E"}});
  item->NormalizeImageMeta();
  ASSERT_TRUE(item->GpsExists);
  // Outside a run no callback is installed: stored texts, no look-up.
  item->Extra().GpsCity = "Stored";
  EXPECT_EQ(item->GetGpsCity(), "Stored");

  int gpsCalls = 0;
  TRenInfo::TCallbacks callbacks;
  item->Callbacks = &callbacks;
  callbacks.OnFetchGps = [&](TRenInfo& it) {
    ++gpsCalls;
    it.Extra().GpsCity = "London";
    it.Extra().GpsCountryShort = "GB";
    it.GpsLocationFetched = true;
  };
  EXPECT_EQ(item->GetGpsCity(), "London");
  EXPECT_EQ(item->GetGpsCountryShort(), "GB");
  EXPECT_EQ(gpsCalls, 1);

  auto noGps = HandFilled("b.img", {});
  noGps->NormalizeImageMeta();
  const TRenInfo::TCallbacks counting{[&](TRenInfo&) { ++gpsCalls; }, nullptr};
  noGps->Callbacks = &counting;
  EXPECT_EQ(noGps->GetGpsState(), "");
  EXPECT_EQ(gpsCalls, 1);

  int exifCalls = 0;
  EXPECT_EQ(item->ExifToolValue("Lens"), "");  // nothing installed, nothing loaded
  callbacks.OnLoadExifTool = [&](TRenInfo& it) {
    ++exifCalls;
    it.Extra().ExifToolValues.AddValue("Lens", "50mm");
    it.ExifToolLoaded = true;
  };
  EXPECT_EQ(item->ExifToolValue("lens"), "50mm");
  EXPECT_EQ(item->ExifToolValue("LENS"), "50mm");
  EXPECT_EQ(exifCalls, 1);
}

// A run over a large list keeps, of each item's metadata, only what it asks for: the
// items read before the last drop their readers, keep the fields their reading set and
// the values of the keys asked so far, and read their file again for any other key.
// Each file is rewritten after its item is read, so a value shows where it came from:
// the first reading ("1") or a second one ("2").
TEST_F(MetaFacetsTest, ItemsKeepOnlyTheAskedValuesAndReadAgainForAnother) {
  KeepOnlyAskedMetaValues(true);
  AddAskedMetaKey("DateTimeOriginal");  // the run's tags name it
  auto file = [](char reading) {
    return std::string("DateTimeOriginal=2021:07:04 13:45:1") + reading + "\nModel=Cam " + reading +
           "\nLens=Lens " + reading + "\nWidth=" + reading + "00\n";
  };
  std::vector<std::unique_ptr<TRenInfo>> items;
  for (const char* name : {"a.img", "b.img", "c.img", "d.img"}) {
    test::WriteFile(dir_ / name, file('1'));
    items.push_back(std::make_unique<TRenInfo>(dir_ / name, true, TRenInfo::TMetaRead::OnFirstUse));
    items.back()->LoadFileInfo();
  }
  TRenInfo& a = *items[0];
  TRenInfo& b = *items[1];
  TRenInfo& c = *items[2];
  TRenInfo& d = *items[3];
  EXPECT_EQ(a.GetMetaValue("datetimeoriginal"), "2021:07:04 13:45:11");
  // Asked while b holds its whole reader: a key b has, and one it has not.
  EXPECT_EQ(b.GetMetaValue("Model"), "Cam 1");
  EXPECT_EQ(b.GetMetaValue("Copyright"), "");
  for (TRenInfo* item : {&a, &b}) test::WriteFile(item->Filename, file('2'));

  // Only the item read last holds its reader.
  EXPECT_TRUE(a.KeepsAskedMetaValuesOnly());
  EXPECT_EQ(a.MetaData, nullptr);
  EXPECT_FALSE(b.KeepsAskedMetaValuesOnly());
  EXPECT_NE(b.MetaData, nullptr);
  EXPECT_EQ(c.GetMetaValue("DATETIMEORIGINAL"), "2021:07:04 13:45:11");
  EXPECT_TRUE(b.KeepsAskedMetaValuesOnly());
  // Kept: the fields and the keys asked before the reader went, absent ones included.
  EXPECT_EQ(a.MediaDate, EncodeDateTime(2021, 7, 4, 13, 45, 11));
  EXPECT_EQ(a.Width, 100);
  EXPECT_EQ(a.GetMetaValue("DateTimeOriginal"), "2021:07:04 13:45:11");
  EXPECT_EQ(b.GetMetaValue("model"), "Cam 1");
  EXPECT_EQ(b.GetMetaValue("COPYRIGHT"), "");
  EXPECT_TRUE(b.KeepsAskedMetaValuesOnly());
  // Not kept: read again, without changing what the first reading set on the item.
  EXPECT_EQ(a.GetMetaValue("Model"), "Cam 2");
  EXPECT_EQ(a.GetMetaValueAsInteger("width"), 200);
  EXPECT_EQ(a.Width, 100);
  EXPECT_EQ(a.MediaDate, EncodeDateTime(2021, 7, 4, 13, 45, 11));
  EXPECT_FALSE(a.KeepsAskedMetaValuesOnly());
  EXPECT_TRUE(c.KeepsAskedMetaValuesOnly());
  EXPECT_EQ(b.GetMetaValue("Lens"), "Lens 2");
  // An item read after a key was first asked keeps it.
  test::WriteFile(c.Filename, file('2'));
  EXPECT_EQ(d.GetMetaValue("Lens"), "Lens 1");
  EXPECT_EQ(c.GetMetaValue("Model"), "Cam 1");
  EXPECT_EQ(c.GetMetaValue("Lens"), "Lens 2");
}

// The position is parsed only when something asks for it, from the file read again
// when the item no longer holds its reader; the other photos carry no GPS record.
TEST_F(MetaFacetsTest, ItemsThatKeepOnlyAskedValuesParseThePositionWhenAskedFor) {
  KeepOnlyAskedMetaValues(true);
  const std::string position = "GPSLatitude=51 deg 30' 36.00\" N\nGPSLongitude=0 deg 7' 12.00\" W\n";
  std::vector<std::unique_ptr<TRenInfo>> items;
  for (const char* name : {"a.img", "b.img", "c.img"}) {
    test::WriteFile(dir_ / name, position);
    items.push_back(std::make_unique<TRenInfo>(dir_ / name, true, TRenInfo::TMetaRead::OnFirstUse));
    items.back()->LoadFileInfo();
    items.back()->EnsureMetaLoaded();
  }
  TRenInfo& a = *items[0];
  TRenInfo& b = *items[1];
  EXPECT_TRUE(a.KeepsAskedMetaValuesOnly());
  for (const auto& item : items) {
    EXPECT_FALSE(item->GpsExists);
    EXPECT_FALSE(item->HasExtra());
  }
  EXPECT_EQ(std::get<bool>(GetItemProperty(a, FindItemProperty("GpsExists"))), true);
  EXPECT_EQ(a.GetLatitudeStr(), "51.5100");
  EXPECT_TRUE(SetItemProperty(b, FindItemProperty("GpsLatitudeDegrees"), 1.0));
  b.EnsureGpsParsed();  // parsed before the value was written: it stays
  EXPECT_EQ(b.ExtraOrEmpty().GpsLatitudeDegrees, 1.0);
  EXPECT_TRUE(b.GpsExists);
  EXPECT_FALSE(items[2]->HasExtra());
}

TEST_F(MetaFacetsTest, ItemsKeepTheirWholeReaderUnlessTheRunAsksOtherwise) {
  std::vector<std::unique_ptr<TRenInfo>> items;
  for (const char* name : {"a.img", "b.img"}) {
    items.push_back(Loaded(name, "Model=Cam\n"));
    EXPECT_EQ(items.back()->GetMetaValue("Model"), "Cam");
  }
  for (const auto& item : items) {
    EXPECT_FALSE(item->KeepsAskedMetaValuesOnly());
    ASSERT_NE(item->MetaData, nullptr);
    EXPECT_EQ(item->MetaData->Values.GetValue("model"), "Cam");
  }
}

}  // namespace
}  // namespace vant
