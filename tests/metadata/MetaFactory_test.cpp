/*
 * Checks the table that maps file extensions to reader classes: the kinds a reader gets, the class
 * that is created, how registrations are counted and how a path is reduced to its extension. All
 * tests work on one shared registry, and some add entries of their own, so the fixture restores
 * the built-in table after each test. The expected counts and extension lists mirror that table
 * and have to change along with it.
 */
#include "metadata/MetaFileFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "metadata/BmpMeta.h"
#include "metadata/ExeMeta.h"
#include "metadata/GifMeta.h"
#include "metadata/IcoMeta.h"
#include "metadata/JpegMeta.h"
#include "metadata/OOXmlMeta.h"
#include "metadata/OdfMeta.h"
#include "metadata/PngMeta.h"
#include "metadata/PsdMeta.h"
#include "metadata/SvgMeta.h"
#include "metadata/TiffMeta.h"
#include "metadata/XcfMeta.h"

namespace vant {
namespace {

constexpr TMetaFileTypes kImage{TMetaFileType::mftImage};
constexpr TMetaFileTypes kVideo{TMetaFileType::mftVideo};
constexpr TMetaFileTypes kAudio{TMetaFileType::mftAudio};
constexpr TMetaFileTypes kDocument{TMetaFileType::mftDocument};
constexpr TMetaFileTypes kOther{TMetaFileType::mftOther};

class TTestMeta : public TMetaData {};

class MetaFactoryTest : public ::testing::Test {
 protected:
  // The registry outlives a single test. Both FullCountsOfTheBuiltInTable and
  // RegisteredClassIsCreated register .tst and .tst2, and a repeated extension throws, so without
  // this reset the second of them to run in one process would fail.
  void TearDown() override {
    TMetaFileFactory::ResetRegistry();
  }
};

TEST_F(MetaFactoryTest, KindsByExtension) {
  const std::pair<const char*, TMetaFileTypes> cases[] = {
      {".jpg", kImage},  {".JPG", kImage},  {".mpo", kImage},     {".tif", kImage},  {".TIF", kImage},
      {".cr2", kImage},  {".rw2", kImage},  {".cr3", kImage},     {".heic", kImage}, {".webp", kImage},
      {".avi", kVideo},  {".wav", kAudio},  {".mp4", kVideo | kAudio}, {".m4a", kAudio}, {".mov", kVideo},
      {".wma", kAudio},  {".wmv", kVideo},  {".docx", kDocument}, {".ods", kDocument}, {".exe", kOther},
      {".pdf", kDocument}, {".mkv", kVideo}, {".ogg", kAudio},    {".raf", kImage},  {".svg", kImage},
      {".aifc", kAudio}, {".flac", kAudio}, {".mp3", kAudio},     {".xcf", kImage},  {".360", kVideo},
  };
  for (const auto& [ext, kinds] : cases) {
    auto reader = TMetaFileFactory::CreateMetaData(ext);
    ASSERT_TRUE(reader) << ext;
    EXPECT_EQ(reader->FileTypes, kinds) << ext;
    // The kinds reach the reader's values and children, and so the key registry.
    EXPECT_EQ(reader->Values.FileTypes, kinds) << ext;
    EXPECT_EQ(reader->Children.FileTypes, kinds) << ext;
  }
  // The numeric values are pinned here as well as the names: image is 4, other is 2, and video
  // with audio is 24, that is 8 and 16 together.
  EXPECT_EQ(kVideo | kAudio, TMetaFileTypes::FromBits(24));
  EXPECT_EQ(kImage.Bits(), 4);
  EXPECT_EQ(kOther.Bits(), 2);
}

TEST_F(MetaFactoryTest, FullCountsOfTheBuiltInTable) {
  using TCounts = TMetaFileFactory::TCounts;
  // 118 extensions in 29 registrations of 20 reader classes (the ExifTool-only formats
  // count as one class).
  EXPECT_EQ(TMetaFileFactory::Counts(), (TCounts{118, 29, 20}));
  TMetaFileFactory::RegisterReader(&NewMeta<TTestMeta>, {".tst", ".tst2"}, kDocument);
  // Two new extensions, one call and one new class: 118 + 2, 29 + 1, 20 + 1.
  EXPECT_EQ(TMetaFileFactory::Counts(), (TCounts{120, 30, 21}));
  // A class already in the table adds a registration but no class.
  TMetaFileFactory::RegisterReader(&NewMeta<TPngMeta>, {".tst3"}, kImage);
  EXPECT_EQ(TMetaFileFactory::Counts(), (TCounts{121, 31, 21}));
  // An extension registered twice, in any case, is refused and counts for nothing.
  EXPECT_THROW(TMetaFileFactory::RegisterReader(&NewMeta<TTestMeta>, {".JPEG"}, kImage), EVantError);
  EXPECT_EQ(TMetaFileFactory::Counts(), (TCounts{121, 31, 21}));
  TMetaFileFactory::ResetRegistry();
  EXPECT_EQ(TMetaFileFactory::Counts(), (TCounts{118, 29, 20}));
}

TEST_F(MetaFactoryTest, ReaderClassByExtension) {
  const std::pair<const char*, const std::type_info*> cases[] = {
      {".jpg", &typeid(TJpegMeta)}, {".JFIF", &typeid(TJpegMeta)}, {".png", &typeid(TPngMeta)},
      {".tif", &typeid(TTiffMeta)}, {".TIF", &typeid(TTiffMeta)},  {".cr2", &typeid(TTiffMeta)},
      {".nef", &typeid(TTiffMeta)}, {".rw2", &typeid(TRW2Meta)},   {".pdf", &typeid(TExifToolMeta)},
      {".mkv", &typeid(TExifToolMeta)}, {".raf", &typeid(TExifToolMeta)}, {".ogg", &typeid(TExifToolMeta)},
      {".gif", &typeid(TGifMeta)},  {".bmp", &typeid(TBmpMeta)},   {".ico", &typeid(TIcoMeta)},
      {".CUR", &typeid(TIcoMeta)},  {".psd", &typeid(TPsdMeta)},   {".xcf", &typeid(TXcfMeta)},
      {".svg", &typeid(TSvgMeta)},  {".docx", &typeid(TOOXmlMeta)}, {".xlsm", &typeid(TOOXmlMeta)},
      {".pptx", &typeid(TOOXmlMeta)}, {".odt", &typeid(TOdfMeta)}, {".ods", &typeid(TOdfMeta)},
      {".exe", &typeid(TExeMeta)},
  };
  for (const auto& [ext, type] : cases) {
    auto reader = TMetaFileFactory::CreateMetaData(ext);
    ASSERT_TRUE(reader) << ext;
    // typeid on a reference to a polymorphic object gives its dynamic class, so a reader merely
    // derived from the expected class fails here, where dynamic_cast would accept it.
    const TMetaData& r = *reader;
    EXPECT_EQ(typeid(r), *type) << ext;
  }
}

TEST_F(MetaFactoryTest, ExifToolOnlyFormatsGetTheExifToolReader) {
  for (const char* ext : {".pdf", ".mkv", ".raf", ".ogg", ".rtf", ".webm"}) {
    auto reader = TMetaFileFactory::CreateMetaData(ext);
    ASSERT_TRUE(reader) << ext;
    EXPECT_NE(dynamic_cast<TExifToolMeta*>(reader.get()), nullptr) << ext;
  }
  // The counter-check: if every reader passed the cast, the loop above would prove nothing.
  EXPECT_EQ(dynamic_cast<TExifToolMeta*>(TMetaFileFactory::CreateMetaData(".jpg").get()), nullptr);
}

// The extension runs from the last dot of the last path component: archive.tar.gz counts as .gz,
// which has no reader, and the dot in /p.d/noext belongs to the directory. An empty name, a bare
// trailing dot or an unknown extension gives a null pointer, not an exception.
TEST_F(MetaFactoryTest, FileNamesAreJudgedByTheLastExtension) {
  const std::pair<const char*, bool> cases[] = {
      {"/p/photo.JPG", true},  {"/p/archive.tar.gz", false}, {"/p/README", false},  {"/p/.bashrc", false},
      {"/p/.hidden.png", true}, {"/p.d/noext", false},       {"", false},           {"/p/clip.Mp4", true},
      {"/p/photo.", false},
  };
  for (const auto& [name, has] : cases) EXPECT_EQ(TMetaFileFactory::CreateMetaDataForFile(name) != nullptr, has) << name;
  EXPECT_EQ(TMetaFileFactory::CreateMetaDataForFile("/x/clip.mp4")->FileTypes, kVideo | kAudio);
}

TEST_F(MetaFactoryTest, RegisteredClassIsCreated) {
  // Registered as .Tst but requested as .TST below, so case must be ignored both when storing and
  // when looking up.
  TMetaFileFactory::RegisterReader(&NewMeta<TTestMeta>, {".Tst", ".tst2"}, kDocument);
  auto reader = TMetaFileFactory::CreateMetaDataForFile("/a/b.TST");
  ASSERT_TRUE(reader);
  EXPECT_NE(dynamic_cast<TTestMeta*>(reader.get()), nullptr);
  EXPECT_EQ(reader->FileTypes, kDocument);
  ASSERT_NE(TMetaFileFactory::Find(".tst2"), nullptr);
  // MetaClass is the address of the creating function, so this comparison identifies the class
  // without building a reader.
  EXPECT_EQ(TMetaFileFactory::Find(".tst2")->MetaClass, &NewMeta<TTestMeta>);
  TMetaFileFactory::ResetRegistry();
  EXPECT_EQ(TMetaFileFactory::Find(".tst"), nullptr);
}
}  // namespace
}  // namespace vant
