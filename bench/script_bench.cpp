// The Script method: one run over 1 item (the fixed cost of an engine, the generated
// sources and the natives) and over 1,000 to 100,000 items for the default script, a
// simple renaming script and one that expands a tag per item. Each iteration starts from
// fresh new names. The "ns/item" counter is the figure to quote.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/tags/BatchValues.h"
#include "core/methods/MethodScript.h"

namespace {

struct TBatch {
  std::vector<std::unique_ptr<vant::TRenInfo>> owned;
  vant::TWorkList list;

  explicit TBatch(int count) {
    owned.reserve(count);
    for (int i = 0; i < count; ++i) {
      owned.push_back(std::make_unique<vant::TRenInfo>(
          "/data/photos/2024/Holiday_Picture_" + std::to_string(i) + ".jpg", true));
      list.push_back(owned.back().get());
    }
    vant::SetBatchValues(list, static_cast<uint32_t>(count), 0);
  }
  ~TBatch() { vant::ResetBatchValues(); }
  void ResetNames() {
    for (auto& item : owned) item->NewName = item->Name + item->Ext;
  }
};

void Run(benchmark::State& state, const char* script) {
  const int count = static_cast<int>(state.range(0));
  TBatch batch(count);
  vant::TBatchMethodScript method;
  method.Script = script;
  for (auto _ : state) {
    state.PauseTiming();
    batch.ResetNames();
    state.ResumeTiming();
    method.Execute(batch.list, true);
  }
  if (batch.owned.front()->ErrorCode != 100) state.SkipWithError(batch.owned.front()->ErrorMessage.c_str());
  state.counters["ns/item"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DefaultScript(benchmark::State& state) { Run(state, "return item.newBasename;"); }

void BM_SimpleScript(benchmark::State& state) {
  Run(state, "return item.name.toUpperCase().replace('HOLIDAY', 'trip') + '_' + (index + 1);");
}

void BM_TagScript(benchmark::State& state) { Run(state, "return app.parseTags('<Name>_<Inc Nr:0001>');"); }

BENCHMARK(BM_DefaultScript)->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimpleScript)->Arg(1)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagScript)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
