// Reading the EXIF capture date of 10,000 JPEG files: our reader (chosen by the
// factory, as for an item), side by side with exiftool (one process over the whole
// folder) and exiv2 (one process over all files). The files are generated once per
// run into a temporary folder: a JFIF header, an EXIF block of a typical camera (IFD0,
// EXIF and GPS directories, each file with its own date), tables, a frame and a short
// scan. Every program reads the same files from the page cache, so the figures
// compare parsing, not disk speed.
//
// A fourth figure is a whole vantc test run over the folder that names every file by
// its EXIF date (vantc is looked for beside this program's folder, as the build lays
// it out). Each benchmark iteration reads all files; the external programs run once
// (they take seconds). A program that is not there is reported as skipped.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "../tests/metadata/builders/JpegBuilder.h"
#include "../tests/metadata/builders/TiffBuilder.h"
#include "metadata/MetaFileFactory.h"
#include "support/BenchVantc.h"

namespace {

using namespace vant;

constexpr int kFiles = 10000;

std::string CameraJpeg(int i) {
  test::TiffBuilder t(true);
  const int exif = t.AddIfd();
  const int gps = t.AddIfd();
  t.Ascii(0, 271, "Vantrel").Ascii(0, 272, "Bench Cam 1").Short(0, 274, {1}).Rational(0, 282, {{72, 1}})
      .Rational(0, 283, {{72, 1}}).Short(0, 296, {2}).Ascii(0, 305, "bench 1.0")
      .Ascii(0, 306, "2022:01:02 03:04:05").Pointer(0, 34665, exif).Pointer(0, 34853, gps);
  t.Rational(exif, 33434, {{1, 250}}).Rational(exif, 33437, {{28, 10}}).Short(exif, 34855, {200})
      .Undefined(exif, 36864, "0232")
      .Ascii(exif, 36867, fmt::format("2021:{:02}:{:02} {:02}:{:02}:{:02}", 1 + i % 12, 1 + i % 28, i % 24,
                                      i % 60, (i / 60) % 60))
      .Ascii(exif, 36868, "2021:07:04 13:45:10").Short(exif, 37385, {16}).Rational(exif, 37386, {{425, 100}})
      .Short(exif, 40961, {1}).Long(exif, 40962, {4000}).Long(exif, 40963, {3000});
  t.Ascii(gps, 1, "N").Rational(gps, 2, {{48, 1}, {51, 1}, {2950, 100}}).Ascii(gps, 3, "E")
      .Rational(gps, 4, {{2, 1}, {17, 1}, {402, 10}});
  return test::JpegBuilder()
      .Jfif(1, 1, 1, 72, 72)
      .Exif(t.Build())
      .Dqt()
      .Sof(0xC0, 4000, 3000)
      .Dht()
      .ScanAndEnd()
      .Build();
}

// The generated folder, made on first use and removed when the program ends.
const bench::TBenchFolder& Files() {
  static bench::TBenchFolder files("vant-exif-bench");
  if (files.Paths.empty()) {
    for (int i = 0; i < kFiles; ++i) files.Add(fmt::format("img{:05}.jpg", i), CameraJpeg(i));
  }
  return files;
}

bool Installed(const char* tool) {
  return std::system(fmt::format("command -v {} >/dev/null 2>&1", tool).c_str()) == 0;
}

void BM_VantrelJpegReader(benchmark::State& state) {
  const bench::TBenchFolder& files = Files();
  for (auto _ : state) {
    int64_t dated = 0;
    for (const std::string& path : files.Paths) {
      // The path an item takes: a reader chosen by the extension, then the file read.
      std::unique_ptr<TMetaData> reader = TMetaFileFactory::CreateMetaDataForFile(path);
      reader->LoadFromFile(path);
      dated += reader->GetValueAsDateTime("DateTimeOriginal") != 0;
    }
    if (dated != kFiles) state.SkipWithError("not every date was read");
    benchmark::DoNotOptimize(dated);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_VantrelJpegReader)->Unit(benchmark::kMillisecond)->UseRealTime();

void RunTool(benchmark::State& state, const char* tool, const std::string& command) {
  if (!Installed(tool)) {
    state.SkipWithError(fmt::format("{} is not installed", tool).c_str());
    return;
  }
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(fmt::format("{} failed", tool).c_str());
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_VantcTestRun(benchmark::State& state) {
  bench::BenchmarkVantcTestRun(state, Files().Folder, "<Img Year>-<Img Month>-<Img Day>_<Inc Nr:1>", kFiles);
}
BENCHMARK(BM_VantcTestRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// -fast2: exiftool stops at the image data and skips the maker notes, its quickest
// way to a capture date.
void BM_ExiftoolOneProcess(benchmark::State& state) {
  RunTool(state, "exiftool",
          fmt::format("exiftool -q -fast2 -s3 -DateTimeOriginal '{}' >/dev/null", Files().Folder));
}
BENCHMARK(BM_ExiftoolOneProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_Exiv2OneProcess(benchmark::State& state) {
  // The shell expands the file names, so the command line stays short.
  RunTool(state, "exiv2",
          fmt::format("cd '{}' && exiv2 -q -K Exif.Photo.DateTimeOriginal -Pv *.jpg >/dev/null", Files().Folder));
}
BENCHMARK(BM_Exiv2OneProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
