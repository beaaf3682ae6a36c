// The longest time the desktop program's event loop waits (a "stall") during each
// user action, over 25,000 and 100,000 files on tmpfs, on Qt's offscreen platform:
// - Preview: the automatic test of the list (one New name method, "<Name>-1");
// - ScriptPreview: the same with one Script method in its place, giving each name its
//   number ("preview_ms": the preview's own time);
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
//   2 s (the window must paint meanwhile);
// - CsvDataImport: Add > Import > Data from CSV over the list with a file of 1,000,000
//   short lines: the dialog opened and shown, the file loaded, Import, and the refresh
//   and preview after ("gui_ms" its wall time);
// - UndoThisList: "Undo this list" in the undo dialog over a run of that many renamed
//   files, the run chosen first ("gui_ms" the undo's wall time);
// - OpenUndoDialog: the undo dialog opened and shown over an undo folder keeping ten runs
//   of 100,000 entries (1,000,000 in all); "First" the same with no summary kept beside
//   the runs, as at the first opening after an update ("gui_ms" the wall time).
// - SlowGeoService: a preview whose place-name tags ask a service on the loopback
//   interface about four photos: one that answers after 3 s, and one that never answers
//   (the look-up is bounded); "wall_ms" is how long the preview took, "again_ms" how
//   long the next preview (the next keystroke) takes. The second argument 1 shows the
//   adding window with its Cancel after half a second, as the program does.
// A stall is the longest gap between two turns of the event loop (a zero-time timer
// fires at every turn, nested ones included) from the action's start to its end. The
// figures are reported as counters: "stall_ms" and, where there is one, "vantc_ms".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "../../tests/metadata/builders/GpsPhoto.h"
#include "../../tests/support/LoopbackHttp.h"
#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/system/GeoCoding.h"
#include "core/methods/Undo.h"
#include "gui/GuiBenchMain.h"
#include "gui/MainParts.h"
#include "gui/StallMeter.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/dialogs/CsvDialogs.h"
#include "gui/widgets/dialogs/UndoBatch.h"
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

void BM_ScriptPreview(benchmark::State& state) {
  TTree& tree = TreeOf(static_cast<int>(state.range(0)));
  TMainParts parts("<Name>-1");
  TMethodList& methods = parts.controller.MethodList();
  const TJson options = {{"script", "return item.newBasename + '-' + (index + 1);"}};
  methods.AddMethod(*BatchMethods().Find("script"), true, &options);
  methods.RemoveMethod(0);
  parts.control.PreviewTimer().stop();
  parts.controller.AddToList(tree.Paths());
  TStallMeter meter;
  double stall = 0;
  QElapsedTimer clock;
  clock.start();
  for (auto _ : state) {
    meter.Begin();
    parts.control.RunBatch(true);
    stall = std::max(stall, meter.End());
  }
  const TBatchList& list = parts.controller.Items();
  if (list.Empty() || list[0]->NewName != "file 0-1.jpg") state.SkipWithError("the script gave other names");
  state.counters["stall_ms"] = stall;
  state.counters["preview_ms"] = static_cast<double>(clock.elapsed()) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScriptPreview)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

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
      [&tree](TVantMainController& controller) {
        controller.Adding().AddFolderContents({tree.Folder()}, false, "", "", false);
      },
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
    MutableConfig().AddFilesAfterBatch = afNone;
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

// Adds every file of `files` to the window's list.
void AddAllFiles(TMainParts& parts, bench::TBenchFiles& files) {
  std::vector<std::string> paths;
  for (size_t i = 0; i < files.List().Count(); ++i) paths.push_back(files.List()[i]->Filename);
  parts.controller.AddToList(paths);
}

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
  AddAllFiles(parts, files);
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

// Add > Import > Data from CSV over the list, with a file of 1,000,000 short lines.
void BM_CsvDataImport(benchmark::State& state) {
  TTree& tree = TreeOf(static_cast<int>(state.range(0)));
  // The adding window handles events as the program's does (the refresh reads every item).
  TMainParts parts("<Name>-<Csv:1>", true);
  parts.controller.AddToList(tree.Paths());
  parts.control.RunBatch(true);
  const std::string file = tree.Folder() + "lines.csv";
  {
    std::ofstream out(file);
    for (int i = 0; i < 1000000; ++i) out << "v" << i << ";w\n";
  }
  TStallMeter meter;
  // The longest stall of each step: the dialog shown, the file loaded (read, split,
  // shown), Import, the refresh and preview after.
  double open = 0, load = 0, import = 0, refresh = 0, guiMs = 0;
  const auto step = [&meter](double& longest) {
    longest = std::max(longest, meter.End());
    meter.Begin();
  };
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    meter.Begin();
    {
      TfrmCSVImportData dialog(parts.ui, parts.controller.Items(), SettingsStore().CsvImport(), nullptr);
      dialog.show();
      QApplication::processEvents();
      dialog.findChild<QLineEdit*>(QStringLiteral("edtFilename"))->setText(QString::fromStdString(file));
      step(open);
      dialog.LoadFileTimerTimer();
      dialog.repaint();
      QApplication::processEvents();
      step(load);
      dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    }
    step(import);
    parts.control.RefreshItems();
    step(refresh);
    meter.End();
    guiMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }
  if (parts.controller.Items()[0]->GetCsvValue(1) != "v0") state.SkipWithError("not imported");
  std::filesystem::remove(file);
  state.counters["stall_ms"] = std::max({open, load, import, refresh});
  state.counters["load_stall_ms"] = load;
  state.counters["import_stall_ms"] = import;
  state.counters["refresh_stall_ms"] = refresh;
  state.counters["gui_ms"] = guiMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CsvDataImport)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// "Undo this list" over a run that renamed `count` files (a fresh run per iteration).
void BM_UndoThisList(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  bench::TSilentUi ui;
  TStallMeter meter;
  double stall = 0, guiMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::TBenchFiles files("vant-stall-undo", count, [](int i) { return "Holiday " + std::to_string(i) + ".jpg"; });
    const std::string undo = files.Folder() + "undo/";
    {
      TUndoList run;
      for (size_t i = 0; i < files.List().Count(); ++i)
        run.Add(files.Folder() + "IMG_" + std::to_string(10000 + i) + ".JPG", files.List()[i]->Filename);
      run.SaveToUndoFolder(undo, std::time(nullptr));
    }
    auto form = std::make_unique<TUndoBatchForm>(ui, nullptr, undo);
    form->show();
    form->SelectJob(0);
    QApplication::processEvents();
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    meter.Begin();
    form->UndoList();
    form->repaint();
    stall = std::max(stall, meter.End());
    guiMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    form.reset();
    if (std::filesystem::exists(files.Folder() + "Holiday 0.jpg")) state.SkipWithError("not undone");
    // The files are back under their first names, which the folder removes itself.
    for (const auto& entry : std::filesystem::directory_iterator(files.Folder())) std::filesystem::remove_all(entry);
    state.ResumeTiming();
  }
  state.counters["stall_ms"] = stall;
  state.counters["gui_ms"] = guiMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UndoThisList)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

// An undo folder keeping ten runs of 100,000 entries each.
struct TKeptRuns {
  explicit TKeptRuns(int) {
    char pattern[] = "/dev/shm/vant-stall-kept-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    folder = std::string(pattern) + "/";
    const std::time_t now = std::time(nullptr);
    for (int r = 0; r < 10; ++r) {
      TUndoList run;
      for (int i = 0; i < 100000; ++i)
        run.Add(folder + "photos/IMG_" + std::to_string(i) + ".JPG",
                folder + "photos/Holiday " + std::to_string(r) + "-" + std::to_string(i) + ".jpg");
      run.SaveToUndoFolder(folder, now - 3600 * (r + 1));
    }
  }
  ~TKeptRuns() { std::filesystem::remove_all(folder); }
  std::string folder;
};

void OpenUndoDialog(benchmark::State& state, bool first) {
  TKeptRuns& kept = bench::SharedPerCount<TKeptRuns>(0);
  bench::TSilentUi ui;
  TStallMeter meter;
  double stall = 0, guiMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (first) {
      // What an older program left: no summary beside any run.
      for (const auto& entry : std::filesystem::directory_iterator(kept.folder))
        if (entry.path().filename().string().ends_with(".summary")) std::filesystem::remove(entry);
    }
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    meter.Begin();
    auto form = std::make_unique<TUndoBatchForm>(ui, nullptr, kept.folder);
    form->show();
    form->repaint();
    stall = std::max(stall, meter.End());
    guiMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (form->findChild<QListWidget*>(QStringLiteral("listUndoJobs"))->count() != 10) state.SkipWithError("runs");
    state.PauseTiming();
    form.reset();
    state.ResumeTiming();
  }
  state.counters["stall_ms"] = stall;
  state.counters["gui_ms"] = guiMs / static_cast<double>(state.iterations());
}
void BM_OpenUndoDialog(benchmark::State& state) { OpenUndoDialog(state, false); }
void BM_OpenUndoDialogFirst(benchmark::State& state) { OpenUndoDialog(state, true); }
BENCHMARK(BM_OpenUndoDialog)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenUndoDialogFirst)->Unit(benchmark::kMillisecond)->Iterations(2);

// A place-name service on the loopback interface that answers every request after
// `delay` with four places, or (delay 0) holds every request without an answer until it
// is stopped.
class TSlowGeoService {
 public:
  explicit TSlowGeoService(std::chrono::milliseconds delay)
      : delay_(delay), server_([this](const std::string&) {
          const auto until = std::chrono::steady_clock::now() + delay_;
          while (!stop_ && (delay_.count() == 0 || std::chrono::steady_clock::now() < until)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
          return test::LoopbackHttpServer::Ok("[{\"city\":\"A\"},{\"city\":\"B\"},{\"city\":\"C\"},{\"city\":\"D\"}]");
        }) {}
  ~TSlowGeoService() { stop_ = true; }
  std::string Url() const { return server_.Url("/"); }

 private:
  std::chrono::milliseconds delay_;
  std::atomic<bool> stop_{false};
  test::LoopbackHttpServer server_;
};

// Arg 3000: answers after 3 s; arg 0: never answers. Then 1: the adding window shows.
void BM_SlowGeoService(benchmark::State& state) {
  const bool window = state.range(1) != 0;
  TSlowGeoService service{std::chrono::milliseconds(state.range(0))};
  ::setenv("VANTREL_GEO_URL", service.Url().c_str(), 1);
  test::ClearHttpProxies();
  bench::TBenchFiles files("vant-stall-geo", 4, [](int i) { return "photo" + std::to_string(i) + ".jpg"; });
  for (size_t i = 0; i < files.List().Count(); ++i) {
    std::ofstream(files.List()[i]->Filename) << test::GpsPhoto(40 + static_cast<uint32_t>(i), 5);
  }
  TMainParts parts("<Name>-<GPS City>", window);
  parts.control.SetAutoRefresh(false);
  AddAllFiles(parts, files);
  TStallMeter meter;
  double stall = 0, wallMs = 0, againMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetGeoCoding();
    SetGeoWait(&parts.controller.GeoWaiter());
    // No one presses Cancel in the adding window, if it shows.
    if (!window) parts.controller.GeoWaiter().ShowAfterMs = 1 << 30;
    for (size_t i = 0; i < parts.controller.Items().Count(); ++i) {
      parts.controller.Items()[i]->GpsLocationFetched = false;
    }
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    meter.Begin();
    parts.control.RunBatch(true);
    stall = std::max(stall, meter.End());
    wallMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
    clock.start();
    parts.control.RunBatch(true);
    againMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
  }
  state.counters["stall_ms"] = stall;
  state.counters["wall_ms"] = wallMs / static_cast<double>(state.iterations());
  state.counters["again_ms"] = againMs / static_cast<double>(state.iterations());
  ::unsetenv("VANTREL_GEO_URL");
}
BENCHMARK(BM_SlowGeoService)
    ->Args({3000, 0})
    ->Args({0, 0})
    ->Args({3000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return vant::bench::RunGuiBenchmarks(argc, argv, "vant-stall-bench"); }
