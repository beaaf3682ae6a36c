// The desktop program's runner: how often a real batch lets the window handle events.
#include "gui/core/BatchRunnerGui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/items/settings/Config.h"
#include "core/methods/BatchRunner.h"
#include "core/methods/Undo.h"
#include "gui/RunControlFixture.h"
#include "gui/core/BatchProgress.h"
#include "gui/core/TurnPacing.h"
#include "platform/FileIO.h"

namespace vant {
namespace {

using namespace std::chrono_literals;

class BatchRunnerGui : public test::RunControlTest {
 protected:
  // The runner over the controller's list and methods.
  void SetUpRunner(TBatchRunnerGUI& runner) {
    runner.FilesMode = true;
    runner.BatchList = &controller_->Items();
    runner.Methods = controller_->Methods;
    runner.BatchMode = controller_->BatchMode;
    runner.OutputFolderMethod = controller_->OutputFolderMethod.get();
    runner.CollisionRule = controller_->CollisionRule.get();
  }
};

TEST_F(BatchRunnerGui, ARealBatchHandlesEventsByElapsedTimeNotAtEveryItem) {
  // Ten files, the clock stepping 10 ms per item: the window is advanced at the first
  // item, then whenever 40 ms have passed (at 40 and 80 ms), while the record counts
  // every item.
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) names.push_back("f" + std::to_string(i) + ".txt");
  Prepare("<Name>-1", names);
  TBatchProgress progress(names.size());
  TBatchRunnerGUI runner(ui_, windows_, &progress);
  SetUpRunner(runner);
  std::chrono::steady_clock::time_point now{};
  runner.Clock = [&] {
    const auto t = now;
    now += 10ms;
    return t;
  };
  std::vector<size_t> advancedAt;
  windows_.DuringRun = [&] { advancedAt.push_back(progress.Position()); };
  runner.Run(false);

  EXPECT_TRUE(runner.Finished());
  EXPECT_EQ(progress.Position(), names.size());
  EXPECT_EQ(progress.Lists().SuccessfulItems.size(), names.size());
  EXPECT_EQ(advancedAt, (std::vector<size_t>{1, 5, 9}));
  std::set<std::string> expected;
  for (int i = 0; i < 10; ++i) expected.insert("f" + std::to_string(i) + "-1.txt");
  EXPECT_EQ(OnDisk(), expected);
}

// The checks before the first operation held the window until the file pass: with the
// progress window open, they give it turns by elapsed time, as the file pass does.
TEST_F(BatchRunnerGui, ARealBatchsChecksGiveTheWindowTurnsByElapsedTimeNotAtEveryItem) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("f" + std::to_string(i) + ".txt");
  auto turnsWithClockStep = [&](std::chrono::milliseconds step) {
    TearDown();
    SetUp();
    Prepare("<Name>-1", names);
    TBatchProgress progress(names.size());
    TBatchRunnerGUI runner(ui_, windows_, &progress);
    SetUpRunner(runner);
    std::chrono::steady_clock::time_point now{};
    runner.Clock = [&] { return now += step; };
    windows_.ChecksTurns = 0;
    int openAtTurn = 0;
    windows_.DuringChecks = [&] { openAtTurn += windows_.Progress == &progress ? 1 : 0; };
    runner.Run(false);
    EXPECT_TRUE(runner.Finished());
    EXPECT_EQ(progress.Position(), names.size());
    // Only once the progress window is open: before, the main window would take input.
    EXPECT_EQ(openAtTurn, windows_.ChecksTurns);
    return windows_.ChecksTurns;
  };
  const int frozen = turnsWithClockStep(0ms);
  const int everyStep = turnsWithClockStep(TTurnPacing::kPeriod);
  const int quarter = turnsWithClockStep(TTurnPacing::kPeriod / 4);
  EXPECT_EQ(frozen, 0);
  EXPECT_GE(everyStep, static_cast<int>(5 * names.size()));
  EXPECT_GT(quarter, 0);
  EXPECT_LT(3 * quarter, everyStep);
}

// Completing the undo file of a long run takes a while after its last operation, and the
// window waited through it on top of the time since its last turn.
TEST_F(BatchRunnerGui, ARealBatchGivesTheWindowATurnBeforeItCompletesTheUndoFile) {
  const struct {
    std::chrono::milliseconds ClockStep;
    std::vector<size_t> AdvancedAt;
  } cases[] = {
      // The last item's turn was a moment ago: no other.
      {TTurnPacing::kPeriod / 4, {1}},
      // More than half a period since: one more, before the undo file is complete.
      {TTurnPacing::kPeriod * 3 / 4, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ClockStep.count());
    TearDown();
    SetUp();
    Prepare("<Name>-1", {"a.txt"});
    TBatchProgress progress(1);
    TBatchRunnerGUI runner(ui_, windows_, &progress);
    SetUpRunner(runner);
    std::chrono::steady_clock::time_point now{};
    runner.Clock = [&] { return now += c.ClockStep; };
    std::vector<size_t> advancedAt;
    bool undoFileDone = false;
    windows_.DuringRun = [&] {
      advancedAt.push_back(progress.Position());
      undoFileDone = !runner.UndoFileName.empty();
    };
    runner.Run(false);
    EXPECT_TRUE(runner.Finished());
    EXPECT_EQ(advancedAt, c.AdvancedAt);
    EXPECT_FALSE(undoFileDone);
    EXPECT_FALSE(runner.UndoFileName.empty());
  }
}

// What a real run left: the names on disk, and the undo entries with the folder taken
// out of their paths.
struct RunOutcome {
  std::set<std::string> OnDisk;
  std::vector<std::pair<std::string, std::string>> Undo;
  bool operator==(const RunOutcome&) const = default;
};

std::vector<std::pair<std::string, std::string>> UndoEntries(const std::string& undoFile, const std::string& folder) {
  TUndoList undo;
  undo.LoadFromFile(undoFile);
  std::vector<std::pair<std::string, std::string>> entries;
  auto strip = [&](std::string path) { return path.starts_with(folder) ? path.substr(folder.size()) : "?" + path; };
  for (size_t i = 0; i < undo.Count(); ++i) {
    entries.emplace_back(strip(undo.GetItem(i).OldFilename), strip(undo.GetItem(i).NewFilename));
  }
  return entries;
}

TEST_F(BatchRunnerGui, ARealBatchOfTheWindowEndsExactlyAsTheEnginesOwnRun) {
  // The window's run (progress window, events by elapsed time, skipping failed items)
  // against the engine's runner alone over a copy of the same files: the same names on
  // disk and the same undo entries in the same order.
  struct Case {
    std::string Mask;
    std::vector<std::string> Names;
    std::vector<std::string> OnDiskOnly;
  };
  std::vector<std::string> many;
  for (int i = 0; i < 120; ++i) many.push_back("m" + std::to_string(i) + ".txt");
  const Case cases[] = {
      {"<Name>-1", {"a.txt", "b.txt", "c.txt"}, {"c-1.txt"}},  // a taken name fails c
      {"same", {"a.txt", "b.txt", "c.dat"}, {}},               // two items want one name
      {"<Name>", {"a.txt", "b.txt"}, {}},                      // nothing changes
      {"x<Name>", many, {}},
  };
  // Also with the window taking a turn at every step of the checks (each reading of the
  // clock a period after the last).
  std::chrono::steady_clock::time_point now{};
  for (size_t run = 0; run < 2 * std::size(cases); ++run) {
    const Case& c = cases[run % std::size(cases)];
    const bool turns = run >= std::size(cases);
    SCOPED_TRACE(c.Mask + (turns ? " with turns" : ""));
    if (turns) control_->Clock = [&] { return now += TTurnPacing::kPeriod; };
    Prepare(c.Mask, c.Names, c.OnDiskOnly);
    const std::set<std::string> undoBefore = UndoFiles();
    windows_.ChecksTurns = 0;
    control_->RunBatch(false);
    if (turns) {
      EXPECT_GE(windows_.ChecksTurns, static_cast<int>(5 * c.Names.size()));
    }
    RunOutcome window{OnDisk(), {}};
    for (const std::string& name : UndoFiles()) {
      if (!undoBefore.contains(name)) window.Undo = UndoEntries(UndoFolder() + name, folder_);
    }

    const std::string folder = files_ / ("engine-" + std::to_string(folders_)) + "/";
    TBatchList list;
    for (const std::string& name : c.Names) {
      test::WriteFile(folder + name, name);
      list.AddFile(folder + name);
    }
    for (const std::string& name : c.OnDiskOnly) test::WriteFile(folder + name, name);
    const test::TempDir undo;
    TBatchRunner runner;
    runner.BatchList = &list;
    runner.Methods = controller_->Methods;
    runner.CollisionRule = controller_->CollisionRule.get();
    runner.UndoFolder = undo.Path();
    runner.Run(false);
    RunOutcome engine;
    for (const std::string& name : test::VisibleNames(folder)) engine.OnDisk.insert(name);
    for (const std::string& name : test::VisibleNames(undo.Path())) engine.Undo = UndoEntries(undo / name, folder);

    EXPECT_EQ(window.OnDisk, engine.OnDisk);
    EXPECT_EQ(window.Undo, engine.Undo);
    EXPECT_FALSE(engine.Undo.empty() && c.Mask != "<Name>");
  }
}

}  // namespace
}  // namespace vant
