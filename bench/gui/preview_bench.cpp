// The desktop program's preview against vantc's test run, over 25,000 files on tmpfs
// with one New name method ("<Name>-1"):
// - BM_GuiPreview: one preview of the listed items as the main window runs it (the run
//   control's test run, the status texts, the grid's model told and its visible rows
//   repainted);
// - BM_GuiAddAndPreview: adding the 25,000 paths to an empty list (reading each file's
//   information) and the preview that follows, which is what a vantc test run does;
// - BM_VantcTestRun: the whole vantc test run (-v) over the same folder, its CPU time
//   from the finished child's usage.
// The figures compare CPU time: the machine these run on is shared.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "gui/core/RunControl.h"
#include "gui/core/Ui.h"
#include "gui/MainParts.h"
#include "support/BenchFiles.h"
#include "support/BenchVantc.h"

namespace {

using namespace vant;

constexpr int kFiles = 25000;
constexpr const char* kMask = "<Name>-1";

// A preview opens no window.
class TNoWindows : public IBatchWindows {
 public:
  bool ConfirmStart(const TKeyValueRows&, const std::function<bool()>&) override { return false; }
  void OpenProgress(TBatchProgress&) override {}
  void ProgressAdvanced() override {}
  void PaintPending() override { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
  bool AskContinueWithErrors(const TProgressErrorList&) override { return false; }
  void FreeProgress() override {}
  void ShowSummary() override {}
  void HideProgress() override {}
  void ShowBatchResult(const TBatchResultLists&) override {}
};

struct TTree : bench::TBenchFiles {
  explicit TTree(int count)
      : TBenchFiles("vant-preview-bench", count, [](int i) {
          const char* const exts[] = {".jpg", ".txt", ".png", ".pdf", ".mp3"};
          return "file " + std::to_string(i) + exts[i % 5];
        }) {}
  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (size_t i = 0; i < List().Count(); ++i) paths.push_back(List()[i]->Filename);
    return paths;
  }
};

TTree& Tree() { return bench::SharedPerCount<TTree>(kFiles); }

// The main window's preview path without the window.
struct TMainParts : bench::TMainParts<TNoWindows> {
  TMainParts() : bench::TMainParts<TNoWindows>(kMask) {}
};

void BM_GuiPreview(benchmark::State& state) {
  TMainParts parts;
  parts.controller.AddToList(Tree().Paths());
  for (auto _ : state) parts.control.RunBatch(true);
  if (parts.controller.Items()[0]->NewName != "file 0-1.jpg") state.SkipWithError("the preview did not rename");
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_GuiPreview)->Unit(benchmark::kMillisecond);

void BM_GuiAddAndPreview(benchmark::State& state) {
  const std::vector<std::string> paths = Tree().Paths();
  for (auto _ : state) {
    state.PauseTiming();
    auto parts = std::make_unique<TMainParts>();
    state.ResumeTiming();
    parts->controller.AddToList(paths);  // adding previews at once (automatic test)
    state.PauseTiming();
    if (parts->control.PreviewCount() != 1) state.SkipWithError("adding did not preview once");
    parts.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_GuiAddAndPreview)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_VantcTestRun(benchmark::State& state) { bench::BenchmarkVantcTestRun(state, Tree().Folder(), kMask, kFiles); }
BENCHMARK(BM_VantcTestRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The controller and vantc read and write nothing of a real home.
  char dataHome[] = "/tmp/vant-preview-bench-home-XXXXXX";
  if (!::mkdtemp(dataHome)) return 1;
  ::setenv("XDG_DATA_HOME", dataHome, 1);
  QApplication app(argc, argv);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  std::system((std::string("rm -rf '") + dataHome + "'").c_str());
  return 0;
}
