// The undo dialog over a run of 25,000 and 100,000 entries (renamed files on tmpfs, so
// every entry is still whole), on Qt's offscreen platform:
// - "open_ms": the dialog built and shown, its job list read from the undo folder;
// - "choose_ms": choosing the run in the job list and painting its entries;
// - "choose_stall_ms": the longest the event loop waited meanwhile (see StallMeter.h);
// - "read_cpu_ms": reading the run's undo file alone, for scale (CPU time);
// - "bytes_per_entry": the heap the process holds more, with the run chosen and shown,
//   than before the dialog was opened, per entry.
// Wall-clock milliseconds of the first opening (the undo file is then in the page cache
// already: it was just written).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <malloc.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>

#include "core/methods/Undo.h"
#include "gui/GuiBenchMain.h"
#include "gui/SilentUi.h"
#include "gui/StallMeter.h"
#include "gui/widgets/dialogs/UndoBatch.h"
#include "support/BenchFiles.h"

namespace {

using namespace vant;

// Heap bytes in use (small blocks and mapped ones): what the dialog holds, whatever
// the allocator keeps for later.
long HeapBytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<long>(info.uordblks + info.hblkhd);
}

// CPU time of this process in ms.
double CpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A run that renamed `count` photos: the renamed files exist, the undo file lists them.
struct TRun : bench::TBenchFiles {
  explicit TRun(int count)
      : TBenchFiles("vant-undo-bench", count, [](int i) { return "Holiday " + std::to_string(i) + ".jpg"; }) {
    undo = Folder() + "undo/";
    TUndoList list;
    for (size_t i = 0; i < List().Count(); ++i)
      list.Add(Folder() + "IMG_" + std::to_string(10000 + i) + ".JPG", List()[i]->Filename);
    file = list.SaveToUndoFolder(undo, std::time(nullptr));
  }
  ~TRun() {
    ::unlink(file.c_str());
    ::rmdir(undo.c_str());
  }
  std::string undo;
  std::string file;
};

void BM_UndoDialog(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TRun& run = bench::SharedPerCount<TRun>(count);
  bench::TSilentUi ui;
  bench::TStallMeter meter;
  double openMs = 0, chooseMs = 0, chooseStallMs = 0, perEntry = 0;
  for (auto _ : state) {
    const long before = HeapBytes();
    QElapsedTimer clock;
    clock.start();
    auto form = std::make_unique<TUndoBatchForm>(ui, nullptr, run.undo);
    form->show();
    QApplication::processEvents();
    openMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    meter.Begin();
    form->SelectJob(0);
    form->repaint();
    QApplication::processEvents();
    chooseStallMs = meter.End();
    chooseMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    perEntry = static_cast<double>(HeapBytes() - before) / count;
    form.reset();
    // The first opening also pays Qt's fonts and styles: the second is measured.
  }
  // For scale: reading the run's file alone (CPU time, the best of three).
  double readMs = 1e9;
  for (int i = 0; i < 3; ++i) {
    const double start = CpuMs();
    TUndoList alone;
    alone.LoadFromFile(run.file);
    readMs = std::min(readMs, CpuMs() - start);
  }
  state.counters["read_cpu_ms"] = readMs;
  state.counters["open_ms"] = openMs;
  state.counters["choose_ms"] = chooseMs;
  state.counters["choose_stall_ms"] = chooseStallMs;
  state.counters["bytes_per_entry"] = perEntry;
}
BENCHMARK(BM_UndoDialog)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return vant::bench::RunGuiBenchmarks(argc, argv, "vant-undo-bench"); }
