// TIptc: dataset names and value forms, reformatted dates and times, repeated
// datasets, the Photoshop resource header, and blocks that break off.

#include "metadata/Iptc.h"

#include <gtest/gtest.h>

#include "metadata/MetaRobustness.h"
#include "metadata/builders/IptcBuilder.h"
#include "metadata/builders/ReaderCheck.h"

namespace vant {
namespace {

using test::IptcBuilder;
using test::ReadWith;
using namespace std::string_literals;

struct DatasetCase {
  const char* Label;
  uint8_t Record, Dataset;
  std::string Data;
  const char* Key;
  std::string Expected;  // "" = not stored
};

const DatasetCase kDatasetCases[] = {
    {"caption", 2, 120, "A bridge", "Caption-Abstract", "A bridge"},
    {"by-line keeps its hyphen", 2, 80, "Ann", "by-line", "Ann"},
    {"record version is a number", 2, 0, "\x00\x04"s, "ApplicationRecordVersion", "4"},
    {"record 1 version", 1, 0, "\x01\x02"s, "ApplicationRecordVersion", ""},
    {"record 3 width", 3, 20, "\x01\x00"s, "ImageWidth", "256"},
    {"record 3 byte number", 3, 55, "\x07"s, "SupplementalType", "7"},
    {"number too short", 3, 20, "\x01"s, "ImageWidth", ""},
    {"date of 8 digits", 2, 55, "20210704", "DateCreated", "2021-07-04"},
    {"date of 10 characters kept", 2, 55, "2021-07-04", "DateCreated", "2021-07-04"},
    {"date of 7 characters kept", 2, 30, "2021070", "ReleaseDate", "2021070"},
    {"digital creation date", 2, 62, "19991231", "DigitalCreationDate", "1999-12-31"},
    {"time of 11 characters", 2, 60, "134510+0200", "TimeCreated", "13:45:10+02:00"},
    {"expiration time", 2, 38, "010203-0500", "ExpirationTime", "01:02:03-05:00"},
    {"time of 6 characters kept", 2, 35, "134510", "ReleaseTime", "134510"},
    {"object cycle a", 2, 75, "a", "ObjectCycle", "morning"},
    {"object cycle p", 2, 75, "p", "ObjectCycle", "evening"},
    {"object cycle b", 2, 75, "b", "ObjectCycle", "both"},
    {"object cycle other", 2, 75, "x", "ObjectCycle", "x"},
    {"orientation P", 2, 131, "P", "ImageOrientation", "Portrait"},
    {"orientation L", 2, 131, "L", "ImageOrientation", "Landscape"},
    {"orientation S", 2, 131, "S", "ImageOrientation", "Square"},
    {"text of 255 bytes", 2, 120, std::string(255, 'c'), "Caption-Abstract", std::string(255, 'c')},
    {"text of 256 bytes skipped", 2, 120, std::string(256, 'c'), "Caption-Abstract", ""},
    {"empty text", 2, 90, "", "City", ""},
    {"utf-8 text", 2, 90, "K\xC3\xB8" "benhavn", "City", "K\xC3\xB8" "benhavn"},
    {"latin-1 text", 2, 90, "K\xF8" "benhavn", "City", "K\xC3\xB8" "benhavn"},
    {"unnamed dataset", 2, 200, "x", "", ""},
};

TEST(IptcTest, DatasetValues) {
  for (const DatasetCase& c : kDatasetCases) {
    SCOPED_TRACE(c.Label);
    auto iptc = ReadWith<TIptc>(IptcBuilder().Dataset(c.Record, c.Dataset, c.Data).Build());
    if (*c.Key) {
      EXPECT_EQ(iptc->GetValue(c.Key), c.Expected);
    } else {
      EXPECT_TRUE(iptc->Values.Empty());
    }
  }
}

TEST(IptcTest, RepeatedDatasetsAreJoined) {
  auto iptc = ReadWith<TIptc>(
      IptcBuilder().Dataset(2, 25, "a").Dataset(2, 90, "Paris").Dataset(2, 25, "b").Dataset(2, 25, "c").Build());
  EXPECT_EQ(iptc->GetValue("keywords"), "a, b, c");
  EXPECT_EQ(iptc->GetValue("City"), "Paris");
}

TEST(IptcTest, SecondBlockAppendsToTheFirst) {
  ResetMetaKeyRegistry();
  TIptc iptc;
  for (const std::string& block : {IptcBuilder().Dataset(2, 25, "a").Dataset(2, 90, "Paris").Build(),
                                   IptcBuilder().Dataset(2, 25, "b").Dataset(2, 90, "Lyon").Dataset(2, 5, "T").Build()}) {
    TMemorySource source(block);
    TStream stream(source);
    iptc.ReadFromStream(stream);
  }
  EXPECT_EQ(iptc.GetValue("Keywords"), "a, b");
  EXPECT_EQ(iptc.GetValue("City"), "Paris, Lyon");
  EXPECT_EQ(iptc.GetValue("ObjectName"), "T");
  // The key keeps the spelling it was first stored with.
  ASSERT_NE(FindMetaKey("keywords"), nullptr);
  EXPECT_EQ(FindMetaKey("keywords")->Name, "Keywords");
}

// Each of many small blocks copied the whole joined text to add its keyword: a 1 MB
// JPEG of one-keyword resources took 10 s. Blocks now append in place, and a full value
// takes nothing more; the text is the same as before, cut at the cap.
TEST(IptcTest, ManyBlocksJoinUpToTheCap) {
  std::string resources;
  const size_t blocks = kMaxMetaValueBytes / 2;  // ", k" per block: more than fits
  for (size_t i = 0; i < blocks; ++i)
    resources += test::PhotoshopResource(test::kIptcResourceId, IptcBuilder().Dataset(2, 25, "k").Build());
  TMetaData parent;
  TMemorySource source(resources);
  TMetaReadScope scope(parent, source.Size());
  TStream stream(source);
  ReadPhotoshopIptc(parent, stream);
  const TIptc* iptc = parent.Children.FindChild<TIptc>();
  ASSERT_NE(iptc, nullptr);
  const std::string keywords = iptc->GetValue("Keywords");
  std::string expected = "k";
  while (expected.size() + 3 <= kMaxMetaValueBytes) expected += ", k";
  expected += std::string(", k").substr(0, kMaxMetaValueBytes - expected.size());
  EXPECT_EQ(keywords, expected);
}

TEST(MetaDictionaryTest, AppendValueCutsAtTheCapOnACharacterBoundary) {
  TMetaDataDictionary d;
  EXPECT_TRUE(d.AppendValue("K", ", ", "a"));  // absent: stored as it is
  EXPECT_EQ(d.GetValue("k"), "a");
  EXPECT_TRUE(d.AppendValue("k", ", ", std::string(kMaxMetaValueBytes - 5, 'b')));
  EXPECT_EQ(d.GetValue("k").size(), kMaxMetaValueBytes - 2);
  EXPECT_TRUE(d.AppendValue("k", "", "\xC3\xA9\xC3\xA9"));  // room for one "é" only
  EXPECT_EQ(d.GetValue("k").size(), kMaxMetaValueBytes);
  EXPECT_TRUE(d.GetValue("k").ends_with("b\xC3\xA9"));
  EXPECT_FALSE(d.AppendValue("k", ", ", "c"));  // full
  EXPECT_EQ(d.GetValue("k").size(), kMaxMetaValueBytes);
}

TEST(IptcTest, LongAndUnnamedDatasetsDoNotDisturbTheNext) {
  auto iptc = ReadWith<TIptc>(IptcBuilder()
                                  .Dataset(2, 120, std::string(300, 'x'))
                                  .Dataset(2, 200, "unnamed")
                                  .Dataset(2, 5, "Title")
                                  .Number16(3, 20, 640)
                                  .Dataset(2, 90, "Paris")
                                  .Build());
  EXPECT_EQ(iptc->GetValue("Caption-Abstract"), "");
  EXPECT_EQ(iptc->GetValue("ObjectName"), "Title");
  EXPECT_EQ(iptc->GetValue("ImageWidth"), "640");
  EXPECT_EQ(iptc->GetValue("City"), "Paris");
}

TEST(IptcTest, PhotoshopResourceHeaderIsSkipped) {
  const std::string datasets = IptcBuilder().Dataset(2, 90, "Paris").Build();
  auto iptc = ReadWith<TIptc>(test::PhotoshopResource(test::kIptcResourceId, datasets));
  EXPECT_EQ(iptc->GetValue("City"), "Paris");
  // Another resource first: its bytes are no dataset, so nothing is read.
  auto other = ReadWith<TIptc>(test::PhotoshopResource(1036, "thumbnail") +
                               test::PhotoshopResource(test::kIptcResourceId, datasets));
  EXPECT_TRUE(other->Values.Empty());
}

TEST(IptcTest, BrokenBlocks) {
  // A marker that is not 0x1C ends the read with what was stored.
  auto stop = ReadWith<TIptc>(IptcBuilder().Dataset(2, 90, "Paris").Build() + "\x1D\x02\x05\x00\x01X" +
                              IptcBuilder().Dataset(2, 5, "T").Build());
  EXPECT_EQ(stop->GetValue("City"), "Paris");
  EXPECT_EQ(stop->GetValue("ObjectName"), "");
  // The extended-length form ends the read in an error, keeping what was stored.
  TIptc extended;
  TMemorySource source(IptcBuilder().Dataset(2, 25, "a").Build() + "\x1C\x02\x19\x80\x04\x00\x00\x00\x01x"s);
  TStream stream(source);
  EXPECT_THROW(extended.ReadFromStream(stream), EMetaFormat);
  EXPECT_EQ(extended.GetValue("Keywords"), "a");
  // A dataset longer than the block takes what is there.
  std::string cut = IptcBuilder().Dataset(2, 90, "Paris").Build();
  cut.resize(cut.size() - 2);
  EXPECT_EQ(ReadWith<TIptc>(cut)->GetValue("City"), "Par");
  // Empty stream: the first byte cannot be read.
  EXPECT_THROW(ReadWith<TIptc>(""), EMetaFormat);
}

TEST(IptcTest, SurvivesTruncationAndMutation) {
  IptcBuilder b;
  for (const DatasetCase& c : kDatasetCases) b.Dataset(c.Record, c.Dataset, c.Data);
  auto make = [] { return std::make_unique<TIptc>(); };
  test::CheckReaderRobustness(b.Build(), make);
  test::CheckReaderRobustness(test::PhotoshopResource(test::kIptcResourceId, b.Build()), make);
}

}  // namespace
}  // namespace vant
