// Text methods over a large batch: 100,000 items through Replace (plain and by
// expression, over ASCII names and over names in other alphabets), List replace with
// ten pairs, New name with a numbering mask, and the position, case, trim, swap and
// renumber methods. Each iteration starts from fresh new names. The "ns/item" counter
// is the figure to quote.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/tags/BatchValues.h"
#include "core/methods/MethodListReplace.h"
#include "core/methods/MethodNewCase.h"
#include "core/methods/MethodNewName.h"
#include "core/methods/MethodPosition.h"
#include "core/methods/MethodRenumber.h"
#include "core/methods/MethodReplace.h"
#include "core/methods/MethodTrim.h"

namespace {

constexpr int kItems = 100000;

struct TBatch {
  std::vector<std::unique_ptr<vant::TRenInfo>> owned;
  vant::TWorkList list;

  // `stem` is the name before each item's number.
  explicit TBatch(const std::string& stem = "Holiday_Picture_") {
    owned.reserve(kItems);
    for (int i = 0; i < kItems; ++i) {
      owned.push_back(
          std::make_unique<vant::TRenInfo>("/data/photos/2024/" + stem + std::to_string(i) + ".jpg", true));
      list.push_back(owned.back().get());
    }
    vant::SetBatchValues(list, kItems, 0);
  }
  ~TBatch() { vant::ResetBatchValues(); }
  void ResetNames() {
    for (auto& item : owned) item->NewName = item->Name + item->Ext;
  }
};

void Run(benchmark::State& state, vant::TBatchMethod& method, const std::string& stem = "Holiday_Picture_") {
  TBatch batch(stem);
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

// Names beyond ASCII through the expressions that know every alphabet: every word
// capitalised, and every character that is no digit replaced.
void BM_ReplaceExpressionAccentedWords(benchmark::State& state) {
  vant::TBatchMethodReplace method;
  method.Replace = R"((\w)(\w*))";
  method.ReplaceWith = R"(\u$1\L$2)";
  method.RegularExpressions = true;
  Run(state, method, "été à Ἀθῆναι – résumé_");
}

void BM_ReplaceExpressionNonDigits(benchmark::State& state) {
  vant::TBatchMethodReplace method;
  method.Replace = R"(\D)";
  method.ReplaceWith = "#";
  method.RegularExpressions = true;
  method.CaseSensitive = true;
  Run(state, method, "été à Ἀθῆναι – résumé_");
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

void BM_AddAfterSearchText(benchmark::State& state) {
  vant::TBatchMethodAdd method;
  method.Position = "_";
  method.AddText = "x";
  Run(state, method);
}

void BM_RemoveByExpression(benchmark::State& state) {
  vant::TBatchMethodRemove method;
  method.Start = "1";
  // Assigned as a whole string: copying the literal into the default "1" makes g++ 12
  // at -O2 warn of an uninitialised read inside the string (a false alarm).
  method.Count = std::string(R"(\d)");
  method.RegularExpressions = true;
  Run(state, method);
}

void BM_MoveBackwards(benchmark::State& state) {
  vant::TBatchMethodMove method;
  method.MoveCount = "3";
  method.MoveTo = std::string("20");  // as Count above
  method.Backwards = true;
  Run(state, method);
}

void BM_NewCaseWordStarts(benchmark::State& state) {
  vant::TBatchMethodNewCase method;
  method.NewCaseType = vant::TNewCaseType::Upper;
  method.NewCaseLocation = vant::TNewCaseLocation::FirstLetterWord;
  Run(state, method);
}

void BM_TrimAllInverse(benchmark::State& state) {
  vant::TBatchMethodTrim method;
  method.Characters = "0123456789";
  method.Location = vant::TTrimLocation::All;
  method.InverseMatch = true;
  Run(state, method);
}

void BM_SwapSecondSeparator(benchmark::State& state) {
  vant::TBatchMethodSwap method;
  method.Separator = "_";
  method.Occurrence = 2;
  Run(state, method);
}

void BM_RenumberAbsolute(benchmark::State& state) {
  vant::TBatchMethodRenumber method;
  method.NumberPosition = 2;
  Run(state, method);
}

BENCHMARK(BM_ReplacePlainIgnoringCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceExpression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceExpressionAccentedWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceExpressionNonDigits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListReplaceTenPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewNameNumbered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAfterSearchText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveByExpression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveBackwards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewCaseWordStarts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrimAllInverse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwapSecondSeparator)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenumberAbsolute)->Unit(benchmark::kMillisecond);

}  // namespace
