// The longest time the desktop program's event loop waits (a "stall") during each
// user action, over 25,000 and 100,000 files on tmpfs, on Qt's offscreen platform:
// - Preview: the automatic test of the list (one New name method, "<Name>-1");
// - Sort: a click on the Name header and the repaint; SortKeepingSelection the same
//   with 30 rows selected across the list;
// - AddEnd: adding the paths to an empty list, reading them and the preview after, with
//   the adding window the program shows;
// - AddFolder: the "Folders" command's adding of the files in one folder: the folder
//   walk, then the adding, the reading and the preview as in AddEnd;
// - SelectAll, RemoveAll: selecting every row (Ctrl+A), then removing the selection
//   (Delete), each with the repaint after;
// - ItemDetails: the item-details frame showing a row in the middle of the list, with
//   the repaint after;
// - RealRun: a real batch (rename) with the progress window and, at its end, the
//   result frame under the grid, against vantc's real run of the same folder
//   ("vantc_ms"), both in wall time;
// - SlowExifTool: a preview whose tags read four files through an exiftool that takes
//   2 s (the window must paint meanwhile).
// A stall is the longest gap between two turns of the event loop (a zero-time timer
// fires at every turn, nested ones included) from the action's start to its end. The
// figures are reported as counters: "stall_ms" and, where there is one, "vantc_ms".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "gui/GuiBenchMain.h"
#include "gui/MainParts.h"
#include "gui/StallMeter.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/widgets/main/BatchWindows.h"
#include "gui/widgets/main/ItemDetails.h"
#include "gui/widgets/main/ResultPanel.h"
#include "metadata/ExifToolUtil.h"
#include "support/BenchFiles.h"
#include "support/BenchVantc.h"

namespace {

using namespace vant;
using bench::TStallMeter;

std::string FileName(int i) {
  const char* const exts[] = {".jpg", ".txt", ".png", ".pdf", ".mp3"};
  return "file " + std::to_string(i) + exts[i % 5];
}

struct TTree : bench::TBenchFiles {
  explicit TTree(int count) : TBenchFiles("vant-stall-bench", count, FileName) {}
  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (size_t i = 0; i < List().Count(); ++i) paths.push_back(List()[i]->Filename);
    return paths;
  }
};

using TMainParts = bench::TMainParts<TBatchWindows>;

TTree& TreeOf(int count) { return bench::SharedPerCount<TTree>(count); }

void BM_Preview(benchmark::State& state) {
  TTree& tree = TreeOf(static_cast<int>(state.range(0)));
  TMainParts parts("<Name>-1");
  parts.controller.AddToList(tree.Paths());
  TStallMeter meter;
  double stall = 0;
  for (auto _ : state) {
    meter.Begin();
    parts.control.RunBatch(true);
    stall = std::max(stall, meter.End());
  }
  state.counters["stall_ms"] = stall;
}
BENCHMARK(BM_Preview)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A click on the Name header and the repaint, with `selected` rows selected across
// the list and the first of them focused (the selection follows its items, the
// focused one is brought into view).
void SortStall(benchmark::State& state, int selected) {
  const int count = static_cast<int>(state.range(0));
  TMainParts parts("<Name>-1");
  parts.control.SetAutoRefresh(false);
  parts.controller.AddToList(TreeOf(count).Paths());
  QItemSelection selection;
  for (int i = 0; i < selected; ++i) {
    const QModelIndex row = parts.helper.Model().index(i * (count / selected), 0);
    selection.select(row, row);
  }
  QItemSelectionModel& rows = parts.helper.Selection();
  rows.select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  if (selected > 0) rows.setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
  TStallMeter meter;
  double stall = 0;
  for (auto _ : state) {
    meter.Begin();
    parts.helper.HeaderClick(1);
    parts.grid.viewport()->repaint();
    stall = std::max(stall, meter.End());
  }
  if (parts.helper.SelectedRows().size() != static_cast<size_t>(selected)) {
    state.SkipWithError("the sort lost the selection");
  }
  state.counters["stall_ms"] = stall;
}

void BM_Sort(benchmark::State& state) { SortStall(state, 0); }
BENCHMARK(BM_Sort)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortKeepingSelection(benchmark::State& state) { SortStall(state, 30); }
BENCHMARK(BM_SortKeepingSelection)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The longest stall while `add` adds to an empty list, with the adding window the
// program shows (it handles events as the program's does); `expected` items at the end.
void AddStall(benchmark::State& state, const std::function<void(TVantMainController&)>& add, size_t expected) {
  TStallMeter meter;
  double stall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto parts = std::make_unique<TMainParts>("<Name>-1", true);
    state.ResumeTiming();
    meter.Begin();
    add(parts->controller);
    stall = std::max(stall, meter.End());
    state.PauseTiming();
    if (parts->controller.Items().Count() != expected) state.SkipWithError("not every item was added");
    parts.reset();
    state.ResumeTiming();
  }
  state.counters["stall_ms"] = stall;
}

void BM_AddEnd(benchmark::State& state) {
  const std::vector<std::string> paths = TreeOf(static_cast<int>(state.range(0))).Paths();
  AddStall(
      state, [&paths](TVantMainController& controller) { controller.AddToList(paths); }, paths.size());
}
BENCHMARK(BM_AddEnd)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The files of the tree's folder added as the "Folders" command adds them (no
// sub-folders, every name), to an empty list.
void BM_AddFolder(benchmark::State& state) {
  TTree& tree = TreeOf(static_cast<int>(state.range(0)));
  AddStall(
      state,
      [&tree](TVantMainController& controller) { controller.AddFolderContents({tree.Folder()}, false, "", "", false); },
      tree.List().Count());
}
BENCHMARK(BM_AddFolder)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Select all, then Delete: a fresh list per iteration, as Delete empties it.
void BM_SelectAllRemoveAll(benchmark::State& state) {
  const std::vector<std::string> paths = TreeOf(static_cast<int>(state.range(0))).Paths();
  TStallMeter meter;
  double selectStall = 0, removeStall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto parts = std::make_unique<TMainParts>("<Name>-1");
    parts->control.SetAutoRefresh(false);
    parts->controller.AddToList(paths);
    parts->grid.viewport()->repaint();
    state.ResumeTiming();
    meter.Begin();
    parts->helper.SelectAll();
    parts->grid.viewport()->repaint();
    selectStall = std::max(selectStall, meter.End());
    meter.Begin();
    parts->helper.RemoveSelected();
    parts->grid.viewport()->repaint();
    removeStall = std::max(removeStall, meter.End());
    state.PauseTiming();
    if (!parts->controller.Items().Empty()) state.SkipWithError("the list is not empty");
    parts.reset();
    state.ResumeTiming();
  }
  state.counters["select_stall_ms"] = selectStall;
  state.counters["remove_stall_ms"] = removeStall;
}
BENCHMARK(BM_SelectAllRemoveAll)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The item-details frame beside the grid, as on its page of the main window, taking
// the middle item of the list.
void BM_ItemDetails(benchmark::State& state) {
  TTree& tree = TreeOf(static_cast<int>(state.range(0)));
  TMainParts parts("<Name>-1");
  parts.control.SetAutoRefresh(false);
  parts.controller.AddToList(tree.Paths());
  TfrmItemDetails details(parts.ui, nullptr);
  details.resize(300, 640);
  details.show();
  QApplication::processEvents();
  TBatchList& list = parts.controller.Items();
  TStallMeter meter;
  double stall = 0;
  size_t shown = list.Count() / 2;
  for (auto _ : state) {
    meter.Begin();
    details.SetItem(list[shown++]);
    details.repaint();
    stall = std::max(stall, meter.End());
  }
  state.counters["stall_ms"] = stall;
}
BENCHMARK(BM_ItemDetails)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A fresh folder per run: a real run renames its files.
void BM_RealRun(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TStallMeter meter;
  double stall = 0;
  double guiMs = 0, vantcMs = 0;
  const std::string vantc = bench::VantcPath();
  for (auto _ : state) {
    state.PauseTiming();
    {
      // vantc's real run of its own copy of the folder.
      bench::TBenchFiles files("vant-stall-vantc", count, FileName);
      const std::string side = files.Folder().substr(0, files.Folder().size() - 1) + "-side";
      std::filesystem::create_directories(side + "/data");
      std::ofstream(side + "/list.vant") << test::NewNameMethodList("<Name>-1");
      const std::string command =
          fmt::format("XDG_DATA_HOME='{0}/data' exec '{1}' -e '{0}/list.vant' -p '{2}' >/dev/null", side, vantc,
                      files.Folder());
      QElapsedTimer clock;
      clock.start();
      if (vantc.empty() || std::system(command.c_str()) != 0) state.SkipWithError("vantc failed");
      vantcMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
      for (const auto& entry : std::filesystem::directory_iterator(files.Folder())) std::filesystem::remove(entry);
      std::filesystem::remove_all(side);
    }
    bench::TBenchFiles files("vant-stall-run", count, FileName);
    auto parts = std::make_unique<TMainParts>("<Name>-1");
    parts->control.SetAutoRefresh(false);
    std::vector<std::string> paths;
    for (size_t i = 0; i < files.List().Count(); ++i) paths.push_back(files.List()[i]->Filename);
    parts->controller.AddToList(paths);
    Config.AddFilesAfterBatch = afNone;
    // The result frame under the grid, as the main window shows it.
    TResultPanel results(nullptr);
    parts->windows.OnShowBatchResult = [&results](std::shared_ptr<const TBatchResultLists> lists) {
      results.ShowResult(std::move(lists), true);
      results.ShowPanel(true);
    };
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    meter.Begin();
    parts->control.RunBatch(false);
    stall = std::max(stall, meter.End());
    guiMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    parts.reset();
    // The renamed files are not the listed ones: the folder is emptied here.
    for (const auto& entry : std::filesystem::directory_iterator(files.Folder())) std::filesystem::remove(entry);
    state.ResumeTiming();
  }
  state.counters["stall_ms"] = stall;
  state.counters["gui_ms"] = guiMs / static_cast<double>(state.iterations());
  state.counters["vantc_ms"] = vantcMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RealRun)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// exiftool answering after 2 s, over four photos (the capability query answers at once).
void BM_SlowExifTool(benchmark::State& state) {
  bench::TBenchFiles files("vant-stall-exif", 4, [](int i) { return "photo" + std::to_string(i) + ".jpg"; });
  for (size_t i = 0; i < files.List().Count(); ++i) std::ofstream(files.List()[i]->Filename) << "x";
  const std::string program = files.Folder() + "exiftool";
  std::ofstream(program) << "#!/bin/sh\n"
                            "if [ \"$1\" = -ver ]; then\n"
                            "  printf '12.57\\nSupported file extensions:\\n  JPG\\nWritable file extensions:\\n  JPG\\n'\n"
                            "  exit 0\n"
                            "fi\n"
                            "sleep 2\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  SetExifToolProgram(program);
  TMainParts parts("<Name>-<ExifTool:Artist>");
  parts.control.SetAutoRefresh(false);
  std::vector<std::string> paths;
  for (size_t i = 0; i < files.List().Count(); ++i) paths.push_back(files.List()[i]->Filename);
  parts.controller.AddToList(paths);
  TStallMeter meter;
  double stall = 0;
  meter.Begin();
  parts.controller.LoadExifToolSupport();
  state.counters["startup_stall_ms"] = meter.End();
  if (!ExifToolCapabilities().SupportedExtensions.contains(".jpg")) state.SkipWithError("no capabilities");
  for (auto _ : state) {
    state.PauseTiming();
#if __has_include("gui/core/ExifToolWait.h")
    ForgetExifToolFailure();
#endif
    for (size_t i = 0; i < parts.controller.Items().Count(); ++i) parts.controller.Items()[i]->ExifToolLoaded = false;
    state.ResumeTiming();
    meter.Begin();
    parts.control.RunBatch(true);
    stall = std::max(stall, meter.End());
  }
  state.counters["stall_ms"] = stall;
  std::filesystem::remove(program);
  SetExifToolProgram("");
}
BENCHMARK(BM_SlowExifTool)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return vant::bench::RunGuiBenchmarks(argc, argv, "vant-stall-bench"); }
