// The tags users rename by, over a sample of every format a built-in reader reads (the
// metadata samples of tests/fixtures/metadata, and an executable built here, as no tool
// writes one): vantc and the desktop program, each in one real run over all of them,
// leave every file with the same name, and the samples laid out as cameras, phones,
// photo programs and players write them (scripts/make-camera-fixtures.sh) carry the
// names their content gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "gui/RunControlFixture.h"
#include "metadata/MetaFileFactory.h"
#include "metadata/builders/PeBuilder.h"
#include "metadata/builders/ReaderCheck.h"
#include "support/NewNameList.h"
#include "support/TempDir.h"
#include "support/VantcRun.h"

namespace vant {
namespace {

// One name of many tags, a field each, "~" between them; the sample's own name first,
// so that every file keeps a name of its own.
constexpr const char* kSampleTags[] = {
    "<Name>",           "<Img Year>.<Img Month>.<Img Day> <Img Hour>.<Img Min>.<Img Sec>",
    "<Width>x<Height>", "<Img DPI>",
    "<Orientation>",    "<Author>",
    "<Title>",          "<Comment>",
    "<Genre>",          "<Audio Artist>",
    "<Audio Track>",    "<GPS Lat>,<GPS Lng>",
    "<Product>",
};
enum TSampleField {
  kDate = 1,
  kSize,
  kDpi,
  kOrientation,
  kAuthor,
  kTitle,
  kComment,
  kGenre,
  kArtist,
  kTrack,
  kGps,
  kProduct
};

// What a sample's name must say, in one of its fields.
struct TSampleTagRow {
  const char* Sample;
  TSampleField Field;
  const char* Value;
};

const TSampleTagRow kSampleTagRows[] = {
    // A phone's HEIF whose Exif item has no "Exif" mark.
    {"phone.heic", kDate, "2021.07.04 13.45.10"},
    // Photo Mechanic's XMP time beside the IPTC date and time.
    {"photomechanic.jpg", kDate, "2006.10.29 06.27.51"},
    {"photomechanic.jpg", kAuthor, "Ann Example"},
    // A TIFF's IPTC block.
    {"iptc.tif", kAuthor, "Ann Example"},
    {"iptc.tif", kTitle, "Pier"},
    // A camera's description of blanks is no title.
    {"blank-title.jpg", kTitle, ""},
    // The orientation in EXIF and XMP, in XMP alone, in EXIF alone.
    {"orientation.jpg", kOrientation, "Horizontal (normal)"},
    {"xmp.jpg", kOrientation, "Horizontal (normal)"},
    {"exif-ii.jpg", kOrientation, "Rotate 90 CW"},
    // No reader, no resolution; a picture without one has 72.
    {"notes.txt", kDpi, ""},
    {"sample.ico", kDpi, "72"},
    // A genre by its number alone, in an MP3 and in an AIFF's ID3 chunk.
    {"genre-number.mp3", kGenre, "Pop"},
    {"genre-number.aiff", kGenre, "Pop"},
    // iTunes' own comment frames before the user's.
    {"rip.mp3", kComment, "Ripped at home"},
    // WAVE track numbers and ID3 chunks, an AVI's camera date, an MP4's 3GPP location.
    {"track.wav", kTrack, "02"},
    {"id3.wav", kArtist, "Ann Example"},
    {"id3.wav", kTrack, "05"},
    {"id3.wav", kGenre, "Pop"},
    {"camera.avi", kDate, "2009.10.27 12.14.34"},
    {"location.mp4", kGps, "48.8582,2.2945"},
    // Raw files: the picture's size, not the preview's; a CR3's Canon box.
    {"raw.nef", kSize, "3040x2014"},
    {"raw.dng", kSize, "4000x3000"},
    {"raw.cr2", kSize, "3456x2304"},
    {"raw.rw2", kSize, "3000x2000"},
    {"raw.cr3", kDate, "2021.07.04 13.45.10"},
    // The executable built here, read by its own reader.
    {"program.exe", kProduct, "Sample Tool"},
};

// The samples: every fixture of a format with a built-in reader, an executable, and a
// file no reader reads. Each is written under a name of its own ("clip-avi.avi" for
// "clip.avi"), so that no two share a base name and are renamed as a pair.
std::map<std::string, std::string> SampleFiles() {
  std::map<std::string, std::string> files;  // file name -> bytes
  const std::string folder = test::FixturePath("");
  for (const std::string& name : test::VisibleNames(folder)) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.ends_with(".json")) continue;
    const TMetaFileFactoryEntry* entry = TMetaFileFactory::Find(name.substr(dot));
    if (entry == nullptr || entry->ExifToolOnly) continue;
    files[name.substr(0, dot) + "-" + name.substr(dot + 1) + name.substr(dot)] = test::ReadFile(folder + name);
  }
  files["program-exe.exe"] =
      test::PeFile(test::VersionInfo({{{"ProductName", "Sample Tool"}, {"FileVersion", "1.2.3"}}}));
  files["notes-txt.txt"] = "notes";
  return files;
}

// The sample a renamed file was: its name up to the first "~" (the old base name).
std::map<std::string, std::string> NamesBySample(const std::vector<std::string>& onDisk) {
  std::map<std::string, std::string> names;
  for (const std::string& name : onDisk) {
    const size_t tilde = name.find('~');
    if (tilde != std::string::npos) names[name.substr(0, tilde)] = name;
  }
  return names;
}

std::vector<std::string> Fields(const std::string& name) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tilde; (tilde = name.find('~', start)) != std::string::npos; start = tilde + 1)
    fields.push_back(name.substr(start, tilde - start));
  fields.push_back(name.substr(start, name.rfind('.') - start));
  return fields;
}

class SampleTagsBothPrograms : public test::RunControlTest {};

TEST_F(SampleTagsBothPrograms, VantcAndTheDesktopProgramNameEverySampleAlike) {
  std::string mask;
  for (const char* tags : kSampleTags) mask += (mask.empty() ? "" : "~") + std::string(tags);
  const std::map<std::string, std::string> samples = SampleFiles();
  // Every format with a built-in reader has its sample.
  std::vector<const TMetaFileFactoryEntry*> readers;
  for (const auto& [name, bytes] : samples) readers.push_back(TMetaFileFactory::Find(name.substr(name.rfind('.'))));
  for (const char* ext :
       {".jpg",  ".png", ".gif", ".bmp", ".tif", ".rw2", ".wmv", ".wma",  ".avi",  ".webp", ".wav",  ".mov", ".m4a",
        ".heic", ".mp4", ".ico", ".psd", ".mp3", ".xcf", ".svg", ".flac", ".docx", ".odt",  ".aiff", ".exe"}) {
    EXPECT_NE(std::find(readers.begin(), readers.end(), TMetaFileFactory::Find(ext)), readers.end()) << ext;
  }

  // vantc: one real run over a folder of the samples.
  test::TempDir console;
  const std::string work = console / "work/";
  const std::string data = console / "data/";
  test::WriteFile(data + ".keep", "");
  for (const auto& [name, bytes] : samples) test::WriteFile(work + name, bytes);
  test::WriteFile(console / "list.vant", test::NewNameMethodList(mask));
  const test::TVantcResult run = test::RunVantc({"-e", console / "list.vant", "-p", "."}, work, data);
  EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
  const std::map<std::string, std::string> byVantc = NamesBySample(test::VisibleNames(work));

  // The desktop program: the same list, the files added to its list, one real run.
  test::WriteFile(home_ / "list.vant", test::NewNameMethodList(mask));
  controller_->LoadMethodsFile(home_ / "list.vant", false);
  const std::string desktop = files_ / "desktop/";
  std::vector<std::string> paths;
  for (const auto& [name, bytes] : samples) {
    test::WriteFile(desktop + name, bytes);
    paths.push_back(desktop + name);
  }
  controller_->AddToList(paths);
  control_->PreviewTimer().stop();
  control_->StartBatch();
  const std::map<std::string, std::string> byDesktop = NamesBySample(test::VisibleNames(desktop));

  ASSERT_EQ(byVantc.size(), samples.size()) << run.Out;
  ASSERT_EQ(byDesktop.size(), samples.size());
  for (const auto& [sample, name] : byVantc) {
    ASSERT_TRUE(byDesktop.contains(sample)) << sample;
    EXPECT_EQ(name, byDesktop.at(sample)) << "vantc and the desktop program name " << sample << " apart";
  }
  for (const TSampleTagRow& row : kSampleTagRows) {
    std::string sample = row.Sample;
    sample.replace(sample.rfind('.'), 1, "-");
    ASSERT_TRUE(byVantc.contains(sample)) << row.Sample;
    const std::vector<std::string> fields = Fields(byVantc.at(sample));
    ASSERT_EQ(fields.size(), std::size(kSampleTags)) << byVantc.at(sample);
    EXPECT_EQ(fields[row.Field], row.Value)
        << row.Sample << ": " << kSampleTags[row.Field] << " in " << byVantc.at(sample);
  }
}

}  // namespace
}  // namespace vant
