// The exiftool bridge: one run for a whole list against one run per file (the reason
// every not yet loaded file of a list goes into one run), the launcher's own cost per
// process, and parsing "-args" output. Needs the real exiftool on PATH.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "metadata/ExifToolUtil.h"
#include "platform/FileLauncher.h"

namespace vant {
namespace {

// A minimal JPEG: start, a comment, a frame header, end.
std::string TinyJpeg(const std::string& comment) {
  std::string b = "\xFF\xD8";
  b += "\xFF\xFE";
  // A segment's length is big-endian and counts its own two bytes: the comment "n7" gives 4,
  // stored as 00 04.
  b += static_cast<char>(((comment.size() + 2) >> 8) & 0xFF);
  b += static_cast<char>((comment.size() + 2) & 0xFF);
  b += comment;
  // The explicit 13 keeps the zero bytes, at which a plain literal would end.
  b += std::string("\xFF\xC0\x00\x0B\x08\x00\x08\x00\x10\x01\x01\x11\x00", 13);
  b += "\xFF\xD9";
  return b;
}

// `count` small JPEG files in a fresh folder, removed at the end.
class Photos {
 public:
  explicit Photos(int count) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vant-bench-XXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    for (int i = 0; i < count; ++i) {
      std::string path = dir_ + "/photo " + std::to_string(i) + ".jpg";
      // The temporary stream closes at the end of the statement, so each file is fully written
      // before exiftool reads it.
      std::ofstream(path, std::ios::binary) << TinyJpeg("n" + std::to_string(i));
      paths_.push_back(path);
    }
  }
  ~Photos() { std::filesystem::remove_all(dir_); }
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::string dir_;
  std::vector<std::string> paths_;
};

struct Item {
  bool Loaded = false;
  TMetaDataDictionary Values;
};

// Reads count paths, starting at from, in one LoadMetadata call. count must be at least 1, since
// the first result is checked, and from + count must stay within paths.
void ReadAll(const std::vector<std::string>& paths, size_t from, size_t count) {
  // Sized once and never grown: the items hold pointers into it.
  std::vector<Item> store(count);
  std::vector<TExifToolItem> items;
  for (size_t i = 0; i < count; ++i) {
    items.push_back(TExifToolItem{paths[from + i], true, 40, ".jpg", &store[i].Loaded, &store[i].Values, nullptr});
  }
  TExifToolUtil().LoadMetadata(items);
  // A run that yields nothing would otherwise pass as a very fast one.
  if (store[0].Values.GetValue("Comment").empty()) throw std::runtime_error("exiftool read nothing");
}

// Called before the timed loops, so loading the capabilities is not measured; once the extension
// list is filled, later calls do nothing.
void EnsureCapabilities() {
  if (ExifToolCapabilities().SupportedExtensions.empty()) TExifToolUtil().LoadCapabilities();
}

void BM_OneRunForTheList(benchmark::State& state) {
  EnsureCapabilities();
  Photos photos(static_cast<int>(state.range(0)));
  for (auto _ : state) ReadAll(photos.Paths(), 0, photos.Paths().size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OneRunForTheList)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OneRunPerFile(benchmark::State& state) {
  EnsureCapabilities();
  Photos photos(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Each file gets its own LoadMetadata call, and items are still counted per file, so the rate
    // compares with BM_OneRunForTheList.
    for (size_t i = 0; i < photos.Paths().size(); ++i) ReadAll(photos.Paths(), i, 1);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OneRunPerFile)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LaunchTrue(benchmark::State& state) {
  for (auto _ : state) TFileLauncher::RunHidden("true", {}, std::chrono::seconds(10), false);
}
BENCHMARK(BM_LaunchTrue)->Unit(benchmark::kMicrosecond);

// Builds the output once, without running exiftool: 43 lines a file, so 430,000 for 10,000 files.
// Directory and FileName together spell the path given to that file's item.
void BM_ParseOutput(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  std::string output;
  std::vector<Item> store(static_cast<size_t>(files));
  std::vector<TExifToolItem> items;
  for (int i = 0; i < files; ++i) {
    std::string name = "photo " + std::to_string(i) + ".jpg";
    output += "-ExifToolVersion=12.57\n-FileName=" + name + "\n-Directory=/data/photos\n";
    for (int v = 0; v < 40; ++v) output += "-Tag" + std::to_string(v) + "=value " + std::to_string(v) + "\n";
    items.push_back(TExifToolItem{"/data/photos/" + name, true, 40, ".jpg", &store[i].Loaded, &store[i].Values, nullptr});
  }
  std::vector<TExifToolItem*> run;
  // Taken only after items is complete, as its growth could move the elements.
  for (TExifToolItem& item : items) run.push_back(&item);
  for (auto _ : state) {
    // Emptied on every pass so that none starts with the values of the one before; the clearing is
    // timed too.
    for (Item& s : store) s.Values.Clear();
    benchmark::DoNotOptimize(TExifToolUtil::ParseOutput(output, run));
  }
  state.SetItemsProcessed(state.iterations() * files);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(output.size()));
}
BENCHMARK(BM_ParseOutput)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vant
