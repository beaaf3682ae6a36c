// Reading the song tags and play time of 2,000 MP3 files: our reader (chosen by the
// factory, as for an item), side by side with exiftool (one process over the whole
// folder). The files are generated once per run into a temporary folder, laid out as
// music collections hold them: an ID3 version 2.3 tag with the usual text frames, a
// comment and a 16 KB cover picture, 2 seconds of 128 kbit/s audio frames, and an ID3
// version 1 block at the end. Every program reads the same files from the page cache,
// so the figures compare parsing, not disk speed.
//
// A third figure is a whole vantc test run over the folder that names every file by
// "<Audio Artist> - <Audio Title> (<Audio Year>)" (vantc is looked for beside this
// program's folder, as the build lays it out).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "metadata/MetaFileFactory.h"
#include "support/BenchVantc.h"

namespace {

using namespace vant;

constexpr int kFiles = 2000;

// One ID3 version 2.3 frame: id, 32-bit size, two flag bytes, the data.
std::string Frame(std::string_view id, const std::string& data) {
  const auto n = static_cast<uint32_t>(data.size());
  std::string f(id);
  for (int shift = 24; shift >= 0; shift -= 8) f.push_back(static_cast<char>(n >> shift));
  f.append(2, '\0');
  return f + data;
}

// A text frame in ISO-8859-1 (encoding byte 0).
std::string Text(std::string_view id, const std::string& text) { return Frame(id, '\0' + text); }

std::string Song(int i) {
  std::string frames = Text("TIT2", fmt::format("Song number {}", i)) + Text("TPE1", "Ann Example") +
                       Text("TALB", fmt::format("Album {}", i / 12)) + Text("TYER", fmt::format("{}", 1970 + i % 50)) +
                       Text("TRCK", fmt::format("{}/12", 1 + i % 12)) + Text("TPOS", "1/1") + Text("TCON", "(17)") +
                       Frame("COMM", std::string("\0eng\0Ripped at home", 19)) +
                       Frame("APIC", std::string("\0image/jpeg\0\3\0", 14) + std::string(16 * 1024, '\x5A'));
  frames.append(1024, '\0');  // padding
  // The tag size is synchsafe: 7 bits a byte.
  const auto n = static_cast<uint32_t>(frames.size());
  std::string tag = std::string("ID3\3\0\0", 6);
  for (int shift = 21; shift >= 0; shift -= 7) tag.push_back(static_cast<char>((n >> shift) & 0x7F));
  tag += frames;
  // MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes and 1152 samples a frame.
  std::string frame = "\xFF\xFB\x90\x64" + std::string(413, '\0');
  std::string audio;
  for (int f = 0; f < 77; ++f) audio += frame;
  std::string v1 = "TAG" + std::string(125, '\0');
  v1.replace(3, 4, "Song");
  return tag + audio + v1;
}

// The generated folder, made on first use and removed when the program ends.
const bench::TBenchFolder& Files() {
  static bench::TBenchFolder files("vant-audio-bench");
  if (files.Paths.empty()) {
    for (int i = 0; i < kFiles; ++i) files.Add(fmt::format("song{:04}.mp3", i), Song(i));
  }
  return files;
}

void BM_VantrelMp3Reader(benchmark::State& state) {
  const bench::TBenchFolder& files = Files();
  for (auto _ : state) {
    int64_t titled = 0;
    for (const std::string& path : files.Paths) {
      // The path an item takes: a reader chosen by the extension, then the file read.
      std::unique_ptr<TMetaData> reader = TMetaFileFactory::CreateMetaDataForFile(path);
      reader->LoadFromFile(path);
      titled += !reader->GetValue("Title").empty();
    }
    if (titled != kFiles) state.SkipWithError("not every title was read");
    benchmark::DoNotOptimize(titled);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Files().Bytes));
}
BENCHMARK(BM_VantrelMp3Reader)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VantcTestRun(benchmark::State& state) {
  bench::BenchmarkVantcTestRun(state, Files().Folder, "<Audio Artist> - <Audio Title> (<Audio Year>)", kFiles);
}
BENCHMARK(BM_VantcTestRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ExiftoolOneProcess(benchmark::State& state) {
  if (std::system("command -v exiftool >/dev/null 2>&1") != 0) {
    state.SkipWithError("exiftool is not installed");
    return;
  }
  const std::string command =
      fmt::format("exiftool -q -fast -s3 -Artist -Title -Year -Duration '{}' >/dev/null", Files().Folder);
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("exiftool failed");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ExiftoolOneProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
