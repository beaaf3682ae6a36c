// Adding 100,000 items to a list and sorting them by name in natural order.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/Columns.h"
#include "core/items/list/ItemSort.h"

namespace {

// The fixed seed gives both benchmarks the same paths on every run. The index in each name keeps
// the paths unique even where the random number repeats, and every third file is an .xmp: index 4
// ends in _4.jpg, index 6 in _6.xmp.
std::vector<std::string> MakePaths(size_t count) {
  std::mt19937 rng(42);
  std::vector<std::string> paths;
  paths.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    paths.push_back("/photos/" + std::to_string(i % 100) + "/IMG_" + std::to_string(rng() % 1000000) + "_" +
                    std::to_string(i) + (i % 3 ? ".jpg" : ".xmp"));
  }
  return paths;
}

void BM_AddItems(benchmark::State& state) {
  auto paths = MakePaths(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // The list lives inside the timed loop, so destroying it is part of the figure.
    vant::TBatchList list;
    for (const auto& p : paths) list.Add(std::make_unique<vant::TRenInfo>(p, true));
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddItems)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SortByName(benchmark::State& state) {
  auto paths = MakePaths(static_cast<size_t>(state.range(0)));
  vant::TBatchList list;
  for (const auto& p : paths) list.Add(std::make_unique<vant::TRenInfo>(p, true));
  vant::TColumn name(vant::ckName, "");
  bool descending = false;
  for (auto _ : state) {
    vant::SortByColumn(list, name, descending);
    // The list keeps its order between passes, so the direction flips; otherwise every pass after
    // the first would sort an already sorted list.
    descending = !descending;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortByName)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
