// Text methods over a large batch: 100,000 items through Replace (plain and by
// expression), List replace with ten pairs, and New name with a numbering mask. Each
// iteration starts from fresh new names. The "ns/item" counter is the figure to quote.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/items/BatchValues.h"
#include "core/items/Config.h"
#include "core/items/RenInfo.h"
#include "core/methods/MethodListReplace.h"
#include "core/methods/MethodNewName.h"
#include "core/methods/MethodReplace.h"

namespace {

constexpr int kItems = 100000;

struct TBatch {
  std::vector<std::unique_ptr<vant::TRenInfo>> owned;
  vant::TWorkList list;

  TBatch() {
    owned.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
      owned.push_back(std::make_unique<vant::TRenInfo>(
          "/data/photos/2024/Holiday_Picture_" + std::to_string(i) + ".jpg", true));
      list.push_back(owned.back().get());
    }
    vant::SetBatchValues(list, kItems, 0);
  }
  ~TBatch() { vant::ResetBatchValues(); }
  void ResetNames() {
    for (auto& item : owned) item->NewName = item->Name + item->Ext;
  }
};

void Run(benchmark::State& state, vant::TBatchMethod& method) {
  TBatch batch;
  for (auto _ : state) {
    state.PauseTiming();
    batch.ResetNames();
    state.ResumeTiming();
    method.Execute(batch.list, true);
  }
  state.counters["ns/item"] = benchmark::Counter(static_cast<double>(state.iterations()) * kItems,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReplacePlainIgnoringCase(benchmark::State& state) {
  vant::TBatchMethodReplace method;
  method.Replace = "holiday/picture";
  method.ReplaceWith = "trip";
  Run(state, method);
}

void BM_ReplaceExpression(benchmark::State& state) {
  vant::TBatchMethodReplace method;
  method.Replace = R"(_(\d+)$)";
  method.ReplaceWith = R"(-\1)";
  method.RegularExpressions = true;
  Run(state, method);
}

void BM_ListReplaceTenPairs(benchmark::State& state) {
  vant::TBatchMethodListReplace method;
  for (int k = 0; k < 10; ++k) {
    method.ReplaceList.push_back(std::to_string(k));
    method.ReplaceWithList.push_back(std::string(1, static_cast<char>('a' + k)));
  }
  Run(state, method);
}

void BM_NewNameNumbered(benchmark::State& state) {
  vant::TBatchMethodNewName method;
  method.Mask = "<Name>_<Inc Nr:1>";
  Run(state, method);
}

BENCHMARK(BM_ReplacePlainIgnoringCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceExpression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListReplaceTenPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewNameNumbered)->Unit(benchmark::kMillisecond);

}  // namespace
