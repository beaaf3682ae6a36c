// Memory of reading crafted image files, as the item list keeps them: every reader
// stays alive after its file was read, as an item keeps its reader for the session.
//
// Two kinds of small hostile JPEG are generated once per run into a temporary folder:
//   xmpext  1 KB files whose extended-XMP segment announces a 32 MB packet that never
//           completes (VANT_HOSTILE_XMPEXT files, default 100);
//   exif    62 KB files whose EXIF directory has 84 text entries that all point at
//           the same 60,000 bytes (VANT_HOSTILE_EXIF files, default 300).
// Reported per benchmark: the live heap the kept readers hold (mallinfo2, after minus
// before) and, for a whole vantc test run over the folder, the child's peak resident
// set (ru_maxrss). The same folder read with ordinary files would hold kilobytes.
//
// Run: build-bench/bench/hostile_meta_bench (vantc is looked for beside bench/).

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../tests/metadata/builders/ByteWriter.h"
#include "../tests/metadata/builders/JpegBuilder.h"
#include "metadata/MetaFileFactory.h"
#include "metadata/Xmp.h"
#include "support/BenchVantc.h"

extern char** environ;

namespace {

using namespace vant;

int Count(const char* env, int fallback) {
  const char* v = std::getenv(env);
  return v && *v ? std::atoi(v) : fallback;
}

// A 1 KB JPEG announcing the largest extended packet a reader would assemble.
std::string XmpExtendedJpeg(int i) {
  const std::string guid = fmt::format("{:032x}", i);
  return test::JpegBuilder()
      .XmpExtended(guid, kMaxExtendedXmpBytes, 0, std::string(900, 'x'))
      .Sof(0xC0, 16, 16)
      .ScanAndEnd()
      .Build();
}

// EXIF tag numbers stored as texts (those without value-text tables).
constexpr uint16_t kTextTags[] = {
    256,   257,   258,   262,   270,   271,   272,   277,   282,   283,   284,   305,   306,   315,   530,
    531,   33432, 33434, 33437, 34852, 34855, 34856, 34865, 34866, 34867, 34868, 34869, 36864, 36867, 36868,
    36880, 36881, 36882, 37122, 37377, 37378, 37379, 37380, 37381, 37382, 37386, 37396, 37510, 37520, 37521,
    37522, 37888, 37889, 37890, 37891, 37892, 37893, 40960, 40962, 40963, 40964, 41483, 41484, 41486, 41487,
    41492, 41493, 41985, 41988, 41989, 41995, 41996, 42016, 42032, 42033, 42034, 42035, 42036, 42037, 42038,
    42039, 42040, 42041, 42042, 42043, 42044, 42081, 42082, 42240};

// A 62 KB JPEG whose EXIF text entries all point at the same 60,000 bytes.
std::string ExifFloodJpeg(int i) {
  constexpr uint32_t kText = 60000;
  const uint32_t count = static_cast<uint32_t>(std::size(kTextTags));
  const uint32_t textAt = 8 + 2 + 12 * count + 4;
  test::ByteWriter w(false);
  w.Bytes("II").U16(42).U32(8).U16(count);
  for (uint16_t tag : kTextTags) w.U16(tag).U16(2).U32(kText).U32(textAt);
  w.U32(0).Bytes(std::string(kText - 8, static_cast<char>('a' + i % 26))).Bytes(fmt::format("{:08}", i));
  return test::JpegBuilder().Exif(w.Take()).Sof(0xC0, 16, 16).ScanAndEnd().Build();
}

const bench::TBenchFolder& Files() {
  static bench::TBenchFolder files("vant-hostile-bench");
  if (files.Paths.empty()) {
    for (int i = 0, n = Count("VANT_HOSTILE_XMPEXT", 100); i < n; ++i) {
      files.Add(fmt::format("xmpext{:04}.jpg", i), XmpExtendedJpeg(i));
    }
    for (int i = 0, n = Count("VANT_HOSTILE_EXIF", 300); i < n; ++i) {
      files.Add(fmt::format("exif{:04}.jpg", i), ExifFloodJpeg(i));
    }
  }
  return files;
}

uint64_t LiveHeap() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

void BM_HostileFilesReadersKept(benchmark::State& state) {
  const bench::TBenchFolder& files = Files();
  uint64_t held = 0;
  for (auto _ : state) {
    const uint64_t before = LiveHeap();
    std::vector<std::unique_ptr<TMetaData>> kept;
    kept.reserve(files.Paths.size());
    for (const std::string& path : files.Paths) {
      kept.push_back(TMetaFileFactory::CreateMetaDataForFile(path));
      try {
        kept.back()->LoadFromFile(path);
      } catch (...) {
      }
    }
    held = LiveHeap() - before;
    benchmark::DoNotOptimize(kept);
  }
  state.counters["files"] = static_cast<double>(files.Paths.size());
  state.counters["file_MB"] = static_cast<double>(files.Bytes) / 1e6;
  state.counters["kept_heap_MB"] = static_cast<double>(held) / 1e6;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.Paths.size()));
}
BENCHMARK(BM_HostileFilesReadersKept)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_HostileFilesVantcPeakRss(benchmark::State& state) {
  const bench::TBenchFolder& files = Files();
  const bench::TVantcTestRun run(files.Folder, "<Width>x<Height> <Inc Nr:1>");
  if (!run.Found()) {
    state.SkipWithError("vantc is not built beside the benchmarks");
    return;
  }
  long peakKb = 0;
  for (auto _ : state) {
    pid_t pid = 0;
    const char* argv[] = {"sh", "-c", run.Command().c_str(), nullptr};
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("cannot start vantc");
      break;
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("vantc failed");
      break;
    }
    peakKb = usage.ru_maxrss;
  }
  state.counters["files"] = static_cast<double>(files.Paths.size());
  state.counters["peak_RSS_MB"] = static_cast<double>(peakKb) / 1024;
}
BENCHMARK(BM_HostileFilesVantcPeakRss)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
