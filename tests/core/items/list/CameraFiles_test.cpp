// The tags users rename camera and music files by, over files laid out as cameras,
// phones and players write them: one test per fault those files showed (a date spoiled
// by another program's XMP, blank descriptions as titles, one value in two forms, a
// player's note as the comment, raw files named by their preview's size, dates and
// track numbers of WAVE, AVI and MP4 files that were not read).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/items/list/LoadedItemTest.h"
#include "metadata/builders/AudioBuilder.h"
#include "metadata/builders/ContainerBuilder.h"
#include "metadata/builders/IptcBuilder.h"
#include "metadata/builders/JpegBuilder.h"
#include "metadata/builders/TiffBuilder.h"
#include "metadata/builders/XmpBuilder.h"

namespace vant {
namespace {

using namespace std::string_literals;
using test::TiffBuilder;

class CameraFilesTest : public test::LoadedItemTest {};

// A JPEG of 8 x 8 pixels with any of an EXIF block, an XMP packet and IPTC datasets.
std::string CameraJpeg(const std::string& exif, const std::string& xmp, const std::string& iptc) {
  test::JpegBuilder jpeg;
  if (!exif.empty()) jpeg.Exif(exif);
  if (!xmp.empty()) jpeg.Xmp(test::XmpPacket(xmp));
  if (!iptc.empty()) jpeg.Photoshop(test::PhotoshopResource(test::kIptcResourceId, iptc));
  return jpeg.Sof(0xC0, 8, 8).ScanAndEnd().Build();
}

// An EXIF block whose EXIF directory holds `original` as DateTimeOriginal.
std::string ExifTakenAt(std::string_view original) {
  TiffBuilder b;
  const int exif = b.AddIfd();
  b.Ascii(0, 271, "Camera").Pointer(0, 34665, exif).Ascii(exif, 36867, original);
  return b.Build();
}

constexpr std::string_view kPhotoMechanicNamespace =
    " xmlns:photomechanic='http://ns.camerabits.com/photomechanic/1.0/'";

// Photo Mechanic's XMP TimeCreated ("062751-0500") took the key of IPTC's TimeCreated:
// the IPTC date was joined to a time that reads as none, and <Img Year> was empty for a
// photo whose IPTC and XMP both say 2006-10-29 06:27:51.
TEST_F(CameraFilesTest, AnotherProgramsXmpTimeKeepsTheIptcDate) {
  const std::string xmp =
      test::XmpMeta(std::string("photoshop:DateCreated='2006-10-29'") + std::string(kPhotoMechanicNamespace) +
                        " photomechanic:TimeCreated='062751-0500'",
                    "");
  const std::string iptc = test::IptcBuilder().Dataset(2, 55, "20061029").Dataset(2, 60, "062751-0500").Build();
  auto item = Loaded("a.jpg", CameraJpeg("", xmp, iptc));
  EXPECT_EQ(Expand(*item, "<Img Year>-<Img Month>-<Img Day> <Img Hour>.<Img Min>.<Img Sec>"), "2006-10-29 06.27.51");
  EXPECT_EQ(item->GetMetaValue("PhotomechanicTimeCreated"), "062751-0500");
}

// A time or date that reads as none never empties a date that another block holds.
TEST_F(CameraFilesTest, ADateThatReadsAsNoneLeavesTheOtherBlocksDate) {
  const struct {
    const char* Label;
    std::string Bytes;
    const char* Date;
  } cases[] = {
      {"an IPTC time of another form: the day stays",
       CameraJpeg("", "", test::IptcBuilder().Dataset(2, 55, "20061029").Dataset(2, 60, "morning").Build()),
       "2006-10-29 00.00.00"},
      {"an XMP original date that is no date: EXIF's",
       CameraJpeg(ExifTakenAt("2021:07:04 13:45:10"), test::XmpMeta("exif:DateTimeOriginal='unknown'", ""), ""),
       "2021-07-04 13.45.10"},
      {"a camera's blank date: the XMP creation date",
       CameraJpeg(ExifTakenAt("    :  :     :  :  "), test::XmpMeta("xmp:CreateDate='2019-05-04T10:00:00'", ""), ""),
       "2019-05-04 10.00.00"},
  };
  for (const auto& c : cases) {
    auto item = Loaded("b.jpg", c.Bytes);
    EXPECT_EQ(Expand(*item, "<Img Year>-<Img Month>-<Img Day> <Img Hour>.<Img Min>.<Img Sec>"), c.Date) << c.Label;
  }
}

// A TIFF's IPTC block sits inside its EXIF block; its by-line was no author.
TEST_F(CameraFilesTest, TheIptcOfATiffGivesTheAuthor) {
  const std::string iptc = test::IptcBuilder().Dataset(2, 80, "Ann Example").Dataset(2, 5, "Pier").Build();
  auto item = Loaded("scan.tif", TiffBuilder().Short(0, 256, {4}).Short(0, 257, {2}).Undefined(0, 33723, iptc).Build());
  EXPECT_EQ(Expand(*item, "<Author> - <Title>"), "Ann Example - Pier");
}

// Nikon, Sony, Canon and other cameras write an image description of blanks: it was the
// title, and names ended in a run of spaces.
TEST_F(CameraFilesTest, ABlankDescriptionIsNoTitle) {
  auto blank = Loaded(
      "c.jpg", CameraJpeg(TiffBuilder().Ascii(0, 270, std::string(32, ' ')).Ascii(0, 271, "NIKON").Build(), "", ""));
  EXPECT_EQ(Expand(*blank, "[<Title>]"), "[]");
  EXPECT_EQ(Expand(*blank, "[<Subject>]"), "[]");
  // The next source of the title is taken instead.
  auto named = Loaded("d.jpg", CameraJpeg(TiffBuilder().Ascii(0, 270, std::string(10, ' ') + "\0\0"s).Build(), "",
                                          test::IptcBuilder().Dataset(2, 5, "Pier").Build()));
  EXPECT_EQ(Expand(*named, "[<Title>]"), "[Pier]");
}

// The orientation was "1" for photos whose XMP holds tiff:Orientation and "Horizontal
// (normal)" for the others.
TEST_F(CameraFilesTest, TheOrientationReadsAlikeFromEitherBlock) {
  const std::string exif = TiffBuilder().Short(0, 274, {1}).Build();
  auto both = Loaded("e.jpg", CameraJpeg(exif, test::XmpMeta("tiff:Orientation='1'", ""), ""));
  auto exifOnly = Loaded("f.jpg", CameraJpeg(exif, "", ""));
  auto xmpOnly = Loaded("g.jpg", CameraJpeg("", test::XmpMeta("tiff:Orientation='8'", ""), ""));
  EXPECT_EQ(Expand(*both, "<Orientation>"), "Horizontal (normal)");
  EXPECT_EQ(Expand(*exifOnly, "<Orientation>"), "Horizontal (normal)");
  EXPECT_EQ(Expand(*xmpOnly, "<Orientation>"), "Rotate 270 CW");
}

// A file without a reader has no resolution: <Img DPI> was "0".
TEST_F(CameraFilesTest, AFileWithoutAReaderHasNoDpi) {
  auto text = Loaded("notes.txt", "text");
  EXPECT_EQ(Expand(*text, "[<Img DPI>][<DPI:000>]"), "[][]");
  auto song = Loaded("song.mp3", test::Id3Builder(3).Text("TIT2", "Song").Build());
  EXPECT_EQ(Expand(*song, "[<Img DPI>]"), "[]");
  auto photo = Loaded("h.jpg", CameraJpeg("", "", ""));
  EXPECT_EQ(Expand(*photo, "<Img DPI>"), "72");
}

// An iTunes rip's comment was "3": the frame its CD database's track number is kept in.
TEST_F(CameraFilesTest, TheCommentOfARipIsTheUsersComment) {
  const std::string tag = test::Id3Builder(3)
                              .Text("COMM", "engiTunNORM\0 00000A8F 000009D1"s)
                              .Text("COMM",
                                    "engiTunes_CDDB_TrackNumber\0"
                                    "3"s)
                              .Text("COMM", "eng\0Ripped at home"s)
                              .Text("TCON", "13")
                              .Build();
  auto item = Loaded("rip.mp3", tag);
  EXPECT_EQ(Expand(*item, "<Comment> (<Genre>)"), "Ripped at home (Pop)");
}

// WAVE files: the track number of their INFO list and the texts of their ID3 chunk.
TEST_F(CameraFilesTest, WaveFilesGiveTheirTrackAndTag) {
  auto info = Loaded(
      "a.wav", test::Riff("WAVE", test::List("INFO", test::Chunk("INAM", "Take") + test::Chunk("ITRK", "02/10\0"s))));
  EXPECT_EQ(Expand(*info, "<Audio Track> of <Audio TrackCount>"), "02 of 10");
  auto tagged = Loaded(
      "b.wav",
      test::Riff(
          "WAVE",
          test::Chunk(
              "id3 ",
              test::Id3Builder(4).Text("TIT2", "Tagged", 3).Text("TPE1", "Ann", 3).Text("TRCK", "5", 3).Build())));
  EXPECT_EQ(Expand(*tagged, "<Audio Artist> - <Audio Title> <Audio Track>"), "Ann - Tagged 5");
}

// A camera's AVI clip is dated by its "IDIT" chunk.
TEST_F(CameraFilesTest, CameraClipsAreDatedByTheirIdit) {
  for (const std::string& idit : {"Mon Mar 10 15:04:43 2003\n\0"s, "2003/03/10 15:04:43\0"s}) {
    auto clip = Loaded("clip.avi", test::Riff("AVI ", test::List("hdrl", test::Chunk("IDIT", idit))));
    EXPECT_EQ(Expand(*clip, "<Video Date:yyyy-mm-dd> <Video Time:hh.nn.ss>"), "2003-03-10 15.04.43") << idit;
  }
}

// ffmpeg keeps "-metadata location=" in a 3GPP "loci" box.
TEST_F(CameraFilesTest, AnMp4IsPlacedByItsThreeGppLocation) {
  const std::string loci = test::FullAtom(
      "loci", 0, 0,
      test::Be16(0) + "\0\0"s + test::Be32(0x00024B64) + test::Be32(0x0030DBB2) + test::Be32(0) + "earth\0\0"s);
  auto clip = Loaded("clip.mp4",
                     test::Ftyp("isom") + test::Atom("moov", test::Mvhd(0, 0, 1000, 2000) + test::Atom("udta", loci)));
  EXPECT_EQ(Expand(*clip, "<GPS Lat> <GPS Lng>"), "48.8582 2.2945");
}

// A raw file was named by its preview's size.
TEST_F(CameraFilesTest, ARawFileHasItsPicturesSize) {
  TiffBuilder nef(true);
  const int raw = nef.AddIfd();
  nef.Long(0, 254, {1}).Short(0, 256, {160}).Short(0, 257, {106}).Pointer(0, 330, raw);
  nef.Long(raw, 254, {0}).Long(raw, 256, {3040}).Long(raw, 257, {2014});
  auto item = Loaded("DSC_0001.NEF", nef.Build());
  EXPECT_EQ(Expand(*item, "<Width>x<Height>"), "3040x2014");
}

// A CR3 file's date and camera are in its Canon box.
TEST_F(CameraFilesTest, ACr3FileIsDatedByItsCanonBox) {
  const std::string box =
      test::Atom("uuid", "\x85\xC0\xB6\x87\x82\x0F\x11\xE0\x81\x11\xF4\xCE\x46\x2B\x6A\x48"s +
                             test::Atom("CMT1", TiffBuilder().Ascii(0, 271, "Canon").Build()) +
                             test::Atom("CMT2", TiffBuilder().Ascii(0, 36867, "2021:07:04 13:45:10").Build()));
  auto item = Loaded("IMG_0001.CR3", test::Ftyp("crx ") + test::Atom("moov", box));
  EXPECT_EQ(Expand(*item, "<Make> <Img Year>-<Img Month>-<Img Day>"), "Canon 2021-07-04");
}

}  // namespace
}  // namespace vant
