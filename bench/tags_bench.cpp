// Tag expansion over a large batch: "<Name>_<Inc Nr:1>" for 100,000 items, prepared once
// and expanded per item as a method does. The "ns/item" counter is the figure to quote.
// The second case counts checked items only, which must stay linear in the batch size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"

namespace {

constexpr int kItems = 100000;

std::vector<std::unique_ptr<vant::TRenInfo>> MakeItems() {
  std::vector<std::unique_ptr<vant::TRenInfo>> items;
  items.reserve(kItems);
  for (int i = 0; i < kItems; ++i)
    items.push_back(std::make_unique<vant::TRenInfo>(
        "/data/photos/2024/holiday_picture_" + std::to_string(i) + ".jpg", true));
  return items;
}

void ExpandBatch(benchmark::State& state, bool skipUnchecked) {
  auto items = MakeItems();
  vant::TBatchItemList list;
  for (auto& item : items) list.push_back(item.get());
  for (size_t i = 0; i < items.size(); i += 7) items[i]->Checked = false;
  vant::Config.IncNrSkipUnchecked = skipUnchecked;
  vant::SetBatchValues(std::move(list), kItems, 0);
  for (auto _ : state) {
    std::string pattern = vant::PrepareTags("<Name>_<Inc Nr:1>");
    for (int i = 0; i < kItems; ++i) {
      std::string name = vant::ReplaceTags(pattern, i, *items[static_cast<size_t>(i)]);
      benchmark::DoNotOptimize(name);
    }
  }
  vant::Config.IncNrSkipUnchecked = false;
  state.SetItemsProcessed(state.iterations() * kItems);
  state.counters["ns/item"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kItems,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NameIncNr(benchmark::State& state) { ExpandBatch(state, false); }
void BM_NameIncNrSkipUnchecked(benchmark::State& state) { ExpandBatch(state, true); }

BENCHMARK(BM_NameIncNr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameIncNrSkipUnchecked)->Unit(benchmark::kMillisecond);

}  // namespace
