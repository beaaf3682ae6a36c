// Item record: constructing and loading 100,000 items from a generated tree
// (100 folders of 1,000 files each, in a private temporary folder).
//
// Counters: items_per_second (its inverse is the time per item), bytes_per_item
// (growth of the resident set while the items are alive, divided by their count),
// peak_rss_per_item (the process's peak resident set divided by the count, which
// includes the benchmark's own baseline), sizeof_item (the record without its
// heap-held texts).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "platform/FileInfo.h"
#include "platform/ItemCount.h"
#include "platform/Paths.h"

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;

class TTree {
 public:
  TTree() {
    std::string pattern = vant::TempFolder() + "vant-reninfo-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern + "/";
    paths_.reserve(kFolders * kFilesPerFolder);
    for (int d = 0; d < kFolders; ++d) {
      std::string folder = root_ + "Folder " + std::to_string(d) + "/";
      std::filesystem::create_directory(folder);
      for (int f = 0; f < kFilesPerFolder; ++f) {
        std::string path = folder + "IMG_" + std::to_string(20240000 + f) + (f % 3 ? ".jpg" : ".txt");
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) std::abort();
        if (::write(fd, "data", 1 + f % 4) < 0) std::abort();
        ::close(fd);
        paths_.push_back(std::move(path));
      }
    }
  }
  ~TTree() { std::filesystem::remove_all(root_); }
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::string root_;
  std::vector<std::string> paths_;
};

const TTree& Tree() {
  static TTree tree;
  return tree;
}

// Resident set (VmRSS) or its peak (VmHWM) in bytes.
long ProcStatusBytes(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size())) * 1024;
  return 0;
}

// One pass in a fresh process, so the growth of the resident set is the items' own.
void BM_MemoryPerItem(benchmark::State& state) {
  const auto& paths = Tree().Paths();
  for (auto _ : state) {
    vant::ClearFolderCounters();
    long before = ProcStatusBytes("VmRSS:");
    std::vector<std::unique_ptr<vant::TRenInfo>> items;
    items.reserve(paths.size());
    for (const std::string& p : paths) {
      items.push_back(std::make_unique<vant::TRenInfo>(p, true));
      items.back()->LoadFileInfo();
    }
    long after = ProcStatusBytes("VmRSS:");
    state.counters["bytes_per_item"] = static_cast<double>(after - before) / static_cast<double>(paths.size());
    state.counters["peak_rss_per_item"] =
        static_cast<double>(ProcStatusBytes("VmHWM:")) / static_cast<double>(paths.size());
    benchmark::DoNotOptimize(items.data());
  }
  state.counters["sizeof_item"] = sizeof(vant::TRenInfo);
}
BENCHMARK(BM_MemoryPerItem)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConstructAndLoad(benchmark::State& state) {
  const auto& paths = Tree().Paths();
  for (auto _ : state) {
    // Counting each folder again is part of loading a fresh list.
    vant::ClearFolderCounters();
    std::vector<std::unique_ptr<vant::TRenInfo>> items;
    items.reserve(paths.size());
    for (const std::string& p : paths) {
      items.push_back(std::make_unique<vant::TRenInfo>(p, true));
      items.back()->LoadFileInfo();
    }
    benchmark::DoNotOptimize(items.data());
    state.PauseTiming();
    items.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}
BENCHMARK(BM_ConstructAndLoad)->Unit(benchmark::kMillisecond);

void BM_ConstructOnly(benchmark::State& state) {
  const auto& paths = Tree().Paths();
  for (auto _ : state) {
    std::vector<std::unique_ptr<vant::TRenInfo>> items;
    items.reserve(paths.size());
    for (const std::string& p : paths) items.push_back(std::make_unique<vant::TRenInfo>(p, true));
    benchmark::DoNotOptimize(items.data());
    state.PauseTiming();
    items.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}
BENCHMARK(BM_ConstructOnly)->Unit(benchmark::kMillisecond);

void BM_GetFileInfo(benchmark::State& state) {
  const auto& paths = Tree().Paths();
  vant::TFileInfo info;
  for (auto _ : state) {
    for (const std::string& p : paths) benchmark::DoNotOptimize(vant::GetFileInfo(p, info));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}
BENCHMARK(BM_GetFileInfo)->Unit(benchmark::kMillisecond);

}  // namespace
