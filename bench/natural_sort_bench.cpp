// Natural ordering of generated file names: the cost of sorting a large added list.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/items/text/TextUtils.h"

namespace {

// The fixed seed gives the same names on every run, which keeps timings comparable. Adding or
// reordering a draw shifts the names after it.
std::vector<std::string> MakeNames(size_t count) {
  static const char* kStems[] = {"IMG_", "img_", "DSC", "Photo ", "holiday-", "Track ", "scan", "Report_v"};
  static const char* kExts[] = {".jpg", ".JPG", ".png", ".mp3", ".pdf", ".txt"};
  std::mt19937 rng(42);
  std::vector<std::string> names;
  names.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    std::string s = kStems[rng() % 8];
    s += std::to_string(rng() % 100000);
    if (rng() % 4 == 0) s += "_" + std::to_string(rng() % 100);
    // About one name in fifty gets 22 equal digits that join any number before them: "scan123"
    // plus 22 sevens ends in 25 digits, more than a 64-bit integer holds.
    if (rng() % 50 == 0) s += std::string(22, static_cast<char>('0' + rng() % 10));  // no number
    s += kExts[rng() % 6];
    names.push_back(std::move(s));
  }
  return names;
}

void BM_NaturalSort(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    // The sort works in place, so each pass needs an unsorted copy, made off the clock.
    std::vector<std::string> list = names;
    state.ResumeTiming();
    vant::NaturalSort(list);
    benchmark::DoNotOptimize(list.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NaturalSort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_NaturalCompare(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames(1024);
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps because 1024 is a power of two: at i = 1023 the last name meets names[0].
    benchmark::DoNotOptimize(vant::NaturalCompare(names[i & 1023], names[(i + 1) & 1023]));
    ++i;
  }
}
BENCHMARK(BM_NaturalCompare);

}  // namespace
