// The undo dialog's logic over real runs: runs made by the main window's run control,
// listed from the data folder's undo folder and reversed from there.
#include "gui/core/UndoBatchLogic.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <future>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gui/RunControlFixture.h"
#include "platform/DateTime.h"
#include "platform/FileSystem.h"

namespace vant {
namespace {

using test::FakeUi;
using test::ReadFile;
using test::WriteFile;

class UndoBatch : public test::RunControlTest {
 protected:
  // Renames `names` to "<Name>-1" through a real run; the run leaves one undo file.
  void RealRun(const std::vector<std::string>& names) {
    Prepare("<Name>-1", names);
    control_->StartBatch();
    ASSERT_EQ(UndoFiles().size(), 1u);
  }
  std::vector<std::string> States(const TUndoBatchLogic& logic) const {
    std::vector<std::string> states;
    for (const TUndoRow& row : logic.Rows()) states.push_back(row.State);
    return states;
  }
  // Every part of every row, one text per row.
  static std::vector<std::string> Rows(const TUndoBatchLogic& logic) {
    std::vector<std::string> rows;
    for (const TUndoRow& row : logic.Rows()) {
      rows.push_back(row.OldFolder + row.OldName + " > " + row.NewFolder + row.NewName + " | " + row.State + " |" +
                     (row.Checked ? " checked" : "") + (row.Erroneous ? " erroneous" : "") +
                     (row.Reverted ? " reverted" : ""));
    }
    return rows;
  }
  // Chooses the only run, for an undo whose every operation finds a period over (each
  // one gets its turn) and whose adding window shows at once.
  void ChooseTheRunTurnByTurn(TUndoBatchLogic& logic) {
    logic.Clock = [this] { return now_ += std::chrono::milliseconds(41); };
    logic.ProgressAfterMs = 0;
    logic.LoadJobs();
    ASSERT_TRUE(logic.SelectJob(0));
  }
  FakeUi dialogUi_;
  std::chrono::steady_clock::time_point now_{};
};

TEST_F(UndoBatch, RealRunUndoneFromTheDialogRestoresEveryNameAndDropsTheRun) {
  RealRun({"a.txt", "b.txt", "c.txt"});
  ASSERT_EQ(OnDisk(), (std::set<std::string>{"a-1.txt", "b-1.txt", "c-1.txt"}));
  TUndoBatchLogic logic(dialogUi_);
  logic.LoadJobs();
  ASSERT_EQ(logic.JobRows().size(), 1u);
  EXPECT_FALSE(logic.JobRows()[0].Damaged);
  ASSERT_TRUE(logic.SelectJob(0));
  EXPECT_EQ(logic.ModeColumnCaptions(), (std::pair<std::string, std::string>{"Renamed item", "Renamed item path"}));
  ASSERT_EQ(logic.Rows().size(), 3u);
  const TUndoRow& first = logic.Rows()[0];
  EXPECT_EQ(first.OldName, "a.txt");
  EXPECT_EQ(first.NewName, "a-1.txt");
  EXPECT_EQ(first.OldFolder, folder_);
  EXPECT_EQ(first.NewFolder, folder_);
  EXPECT_TRUE(first.Checked);
  EXPECT_EQ(States(logic), (std::vector<std::string>{"OK", "OK", "OK"}));

  EXPECT_TRUE(logic.UndoChecked());
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(ReadFile(folder_ + "b.txt"), "b.txt");
  EXPECT_TRUE(UndoFiles().empty());
  EXPECT_TRUE(logic.JobRows().empty());
  EXPECT_FALSE(logic.HasSelection());
  ASSERT_EQ(dialogUi_.Messages.size(), 1u);
  EXPECT_EQ(dialogUi_.Messages[0].Text, "The batch has been successfully reverted.");
}

TEST_F(UndoBatch, AnOldNameTakenAgainIsNeverReplacedAndItsEntryStaysInTheFile) {
  RealRun({"a.txt", "b.txt"});
  WriteFile(folder_ + "a.txt", "someone else's");
  const std::string undoFile = UndoFolder() + *UndoFiles().begin();
  const TDateTime runDate = TUndoList::ReadFileDateTime(undoFile);
  TUndoBatchLogic logic(dialogUi_);
  logic.LoadJobs();
  ASSERT_TRUE(logic.SelectJob(0));
  EXPECT_EQ(States(logic), (std::vector<std::string>{"Original file still exists", "OK"}));
  EXPECT_TRUE(logic.Rows()[0].Erroneous);
  EXPECT_TRUE(logic.Rows()[0].Checked);  // shown only: every row starts checked

  EXPECT_FALSE(logic.UndoChecked());
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"a.txt", "a-1.txt", "b.txt"}));
  EXPECT_EQ(ReadFile(folder_ + "a.txt"), "someone else's");
  EXPECT_EQ(States(logic), (std::vector<std::string>{"Could not revert item: File exists", "Item reverted OK"}));
  ASSERT_EQ(dialogUi_.Messages.size(), 1u);
  EXPECT_EQ(dialogUi_.Messages[0].Text, "Undo batch has ended with 1 errors.");
  TUndoList kept;
  kept.LoadFromFile(undoFile);
  ASSERT_EQ(kept.Count(), 1u);
  EXPECT_EQ(kept.GetItem(0).OldFilename, folder_ + "a.txt");
  EXPECT_EQ(kept.GetItem(0).NewFilename, folder_ + "a-1.txt");
  EXPECT_EQ(TUndoList::ReadFileDateTime(undoFile), runDate);

  // Once the name is free again, a second click reverts the rest from the same rows.
  ASSERT_EQ(::rename((folder_ + "a.txt").c_str(), (files_ / "elsewhere.txt").c_str()), 0);
  logic.SetChecked(0, true);
  EXPECT_TRUE(logic.UndoChecked());
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"a.txt", "b.txt"}));
  EXPECT_TRUE(UndoFiles().empty());
}

TEST_F(UndoBatch, OnlyTheCheckedEntriesAreUndoneAndTheOthersStayInTheRun) {
  RealRun({"a.txt", "b.txt", "c.txt"});
  TUndoBatchLogic logic(dialogUi_);
  logic.LoadJobs();
  ASSERT_TRUE(logic.SelectJob(0));
  logic.SetChecked(1, false);
  EXPECT_TRUE(logic.UndoChecked());
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"a.txt", "b-1.txt", "c.txt"}));
  EXPECT_EQ(dialogUi_.Messages.back().Text, "The batch has been successfully reverted.");
  ASSERT_EQ(logic.JobRows().size(), 1u);
  ASSERT_TRUE(logic.SelectJob(0));
  ASSERT_EQ(logic.Rows().size(), 1u);
  EXPECT_EQ(logic.Rows()[0].NewName, "b-1.txt");
}

TEST_F(UndoBatch, MissingRenamedFileFailsAndUncheckErroneousLeavesItOut) {
  RealRun({"a.txt", "b.txt"});
  ASSERT_EQ(::unlink((folder_ + "b-1.txt").c_str()), 0);
  TUndoBatchLogic logic(dialogUi_);
  logic.LoadJobs();
  ASSERT_TRUE(logic.SelectJob(0));
  EXPECT_EQ(States(logic), (std::vector<std::string>{"OK", "Renamed file could not be found"}));
  logic.UncheckErroneous();
  EXPECT_TRUE(logic.Rows()[0].Checked);
  EXPECT_FALSE(logic.Rows()[1].Checked);
  logic.CheckAll(true);
  EXPECT_FALSE(logic.UndoChecked());
  EXPECT_EQ(States(logic),
            (std::vector<std::string>{"Item reverted OK", "Could not revert item: No such file or directory"}));
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"a.txt"}));
}

TEST_F(UndoBatch, ADamagedUndoFileIsListedAsDamagedAndTheOtherRunsStillShow) {
  RealRun({"a.txt"});
  WriteFile(UndoFolder() + "1700000000.json", "{\"datetime\": \"2026-12-01 10:00:00\", \"files\": [");
  TUndoBatchLogic logic(dialogUi_);
  logic.LoadJobs();
  ASSERT_EQ(logic.JobRows().size(), 2u);
  EXPECT_FALSE(logic.JobRows()[0].Damaged);
  EXPECT_TRUE(logic.JobRows()[1].Damaged);
  EXPECT_NE(logic.JobRows()[1].Caption.find("1700000000.json"), std::string::npos) << logic.JobRows()[1].Caption;
  EXPECT_FALSE(logic.SelectJob(1));
  EXPECT_TRUE(logic.SelectJob(0));
  EXPECT_TRUE(logic.UndoChecked());
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"a.txt"}));
  // The file was put aside, never deleted, and stays listed while the dialog is open.
  EXPECT_TRUE(test::Exists(UndoFolder() + "1700000000.json.damaged"));
  ASSERT_EQ(logic.JobRows().size(), 1u);
  EXPECT_TRUE(logic.JobRows()[0].Damaged);
}

// A run two days before the logic's clock is listed with its date, one 40 days before
// it is purged, whatever day the test runs on.
TEST_F(UndoBatch, TheThirtyDayPurgeCountsBackFromTheGivenClock) {
  const std::time_t now = 1720953062;  // 2024-07-14 10:31:02 UTC
  TUndoList recent;
  recent.Add(folder_ + "a.txt", folder_ + "b.txt");
  recent.SaveToUndoFolder(UndoFolder(), now - 2 * 86400);
  TUndoList old;
  old.Add(folder_ + "c.txt", folder_ + "d.txt");
  old.SaveToUndoFolder(UndoFolder(), now - 40 * 86400);
  TUndoBatchLogic logic(dialogUi_, {}, [now] { return UnixToDateTime(now); });
  logic.LoadJobs();
  ASSERT_EQ(logic.JobRows().size(), 1u);
  EXPECT_EQ(logic.Jobs()[0].DateTime, UnixToDateTime(now - 2 * 86400));
  EXPECT_EQ(UndoFiles().size(), 1u);
}

TEST_F(UndoBatch, DeleteRemovesTheRunsFileWithoutAsking) {
  RealRun({"a.txt"});
  TUndoBatchLogic logic(dialogUi_);
  logic.LoadJobs();
  EXPECT_FALSE(logic.DeleteSelectedJob());  // nothing selected
  ASSERT_TRUE(logic.SelectJob(0));
  EXPECT_TRUE(logic.DeleteSelectedJob());
  EXPECT_TRUE(UndoFiles().empty());
  EXPECT_TRUE(logic.JobRows().empty());
  EXPECT_TRUE(dialogUi_.Questions.empty());
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"a-1.txt"}));
}

TEST_F(UndoBatch, UndoWithoutASelectedRunSaysSo) {
  TUndoBatchLogic logic(dialogUi_);
  logic.LoadJobs();
  EXPECT_FALSE(logic.UndoChecked());
  ASSERT_EQ(dialogUi_.Messages.size(), 1u);
  EXPECT_EQ(dialogUi_.Messages[0].Text, "No undo list has been selected.");
}

// A run of thousands of entries used to cost two looks at the disk per entry before its
// first row showed (100,000 entries: seconds). Its rows are now read when asked for.
TEST_F(UndoBatch, ChoosingALargeRunLooksAtTheDiskOnlyForTheRowsAskedFor) {
  constexpr size_t kEntries = 5000;
  folder_ = files_ / "large/";
  TUndoList run;
  for (size_t i = 0; i < kEntries; ++i)
    run.Add(folder_ + "IMG_" + std::to_string(i) + ".jpg", folder_ + "Beach " + std::to_string(i) + ".jpg");
  WriteFile(folder_ + "Beach 4321.jpg", "kept");
  run.SaveToUndoFolder(UndoFolder());
  TUndoBatchLogic logic(dialogUi_);
  logic.LoadJobs();
  TFaultyFileSystem counting;
  TFileSystemOverride route(counting);
  ASSERT_TRUE(logic.SelectJob(0));
  ASSERT_EQ(logic.Rows().size(), kEntries);
  EXPECT_EQ(counting.Calls(TFsOp::Stat), 0);

  const TUndoRow row = logic.Rows()[4321];
  EXPECT_EQ(row.OldName, "IMG_4321.jpg");
  EXPECT_EQ(row.NewName, "Beach 4321.jpg");
  EXPECT_EQ(row.OldFolder, folder_);
  EXPECT_EQ(row.State, "OK");
  EXPECT_TRUE(row.Checked);
  EXPECT_FALSE(row.Erroneous);
  EXPECT_EQ(logic.Rows()[17].State, "Renamed file could not be found");
  EXPECT_TRUE(logic.Rows()[17].Erroneous);
  EXPECT_LE(counting.Calls(TFsOp::Stat), 4);

  // Unticking the erroneous rows looks at every row once, and only once.
  logic.UncheckErroneous();
  const int looks = counting.Calls(TFsOp::Stat);
  EXPECT_LE(looks, static_cast<int>(2 * kEntries));
  EXPECT_TRUE(logic.Rows()[4321].Checked);
  EXPECT_FALSE(logic.Rows()[0].Checked);
  EXPECT_FALSE(logic.Rows()[kEntries - 1].Checked);
  EXPECT_EQ(counting.Calls(TFsOp::Stat), looks);
}

// Choosing a run of 100,000 entries held the window for the whole read of its file (a
// tenth of a second and more). The file is read beside the caller now, who gets its
// turns meanwhile; the rows, their ticks and an undo of them are those of a read in one
// piece.
TEST_F(UndoBatch, ChoosingARunReadsItsFileBesideTheCallerAndGivesTheSameRows) {
  RealRun({"a.txt", "b.txt", "c.txt"});
  ASSERT_EQ(::unlink((folder_ + "b-1.txt").c_str()), 0);
  TUndoBatchLogic whole(dialogUi_);
  whole.LoadJobs();
  ASSERT_TRUE(whole.SelectJob(0));

  TUndoBatchLogic beside(dialogUi_);
  beside.LoadJobs();
  int turns = 0;
  bool readWhileTheCallerWaited = false;
  ASSERT_TRUE(beside.SelectJob(0, [&] {
    if (turns++ == 0) {
      // The caller is busy with its own events here; the read goes on without it.
      for (int i = 0; i < 1000 && beside.ReadPending(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      readWhileTheCallerWaited = !beside.ReadPending();
    }
    return true;
  }));
  EXPECT_TRUE(readWhileTheCallerWaited);
  EXPECT_FALSE(beside.ReadPending());
  EXPECT_EQ(Rows(beside), Rows(whole));
  EXPECT_EQ(beside.UndoList().BatchMode, whole.UndoList().BatchMode);
  whole.UncheckErroneous();
  beside.UncheckErroneous();
  EXPECT_EQ(Rows(beside), Rows(whole));
  EXPECT_TRUE(beside.UndoChecked());
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"a.txt", "c.txt"}));
}

// Giving the read up leaves nothing chosen and says nothing; the next choice reads anew.
TEST_F(UndoBatch, AReadGivenUpSelectsNothingAndTheRunCanBeChosenAgain) {
  RealRun({"a.txt", "b.txt"});
  TUndoBatchLogic logic(dialogUi_);
  logic.LoadJobs();
  EXPECT_FALSE(logic.SelectJob(0, [] { return false; }));
  EXPECT_FALSE(logic.HasSelection());
  EXPECT_EQ(logic.Rows().size(), 0u);
  EXPECT_TRUE(dialogUi_.Messages.empty());
  ASSERT_TRUE(logic.SelectJob(0, [] { return true; }));
  EXPECT_EQ(States(logic), (std::vector<std::string>{"OK", "OK"}));
}

// The caller slept a whole turn's pause after the read had ended and had one more turn
// before it learnt so. The wait ends as the read does: a read let go during the first
// turn ends the wait in that turn's pause, however long the pause would be.
TEST_F(UndoBatch, TheWaitForARunsFileEndsWhenTheReadDoesNotAtTheNextTurn) {
  RealRun({"a.txt", "b.txt"});
  TUndoBatchLogic logic(dialogUi_);
  logic.LoadJobs();
  // Holds the worker's opening of the run's file until the caller lets it go.
  struct THeldOpen : TFaultyFileSystem {
    std::promise<void> Release;
    std::shared_future<void> Released = Release.get_future().share();
    int OpenRead(const std::string& path, int& fd, TFileStat& st) override {
      Released.wait();
      return TFaultyFileSystem::OpenRead(path, fd, st);
    }
  } held;
  const TFileSystemOverride route(held);
  logic.TurnPeriod = std::chrono::minutes(10);
  int turns = 0;
  ASSERT_TRUE(logic.SelectJob(0, [&] {
    if (turns++ == 0) held.Release.set_value();
    return true;
  }));
  EXPECT_EQ(turns, 1);
  EXPECT_EQ(States(logic), (std::vector<std::string>{"OK", "OK"}));
}

// "Undo this list" reverted every entry in one block: at 100,000 entries the window
// froze for a second and more, without progress and without a way to stop. The undo
// now hands the window a turn every period between two operations, shows the adding
// window with its progress, and its Cancel stops the undo there: the entries reverted
// leave the run's file, the others stay in it as they were, and the user is told so.
TEST_F(UndoBatch, UndoGoesInTurnsAndItsCancelLeavesTheRestAsItWas) {
  RealRun({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"});
  const std::string undoFile = UndoFolder() + *UndoFiles().begin();
  TUndoBatchLogic logic(dialogUi_);
  ChooseTheRunTurnByTurn(logic);
  // The third turn presses Cancel: three entries were reverted, last first.
  dialogUi_.CancelAtUpdate = 3;
  EXPECT_FALSE(logic.UndoChecked());
  ASSERT_EQ(dialogUi_.ProgressWindows.size(), 1u);
  EXPECT_EQ(dialogUi_.ProgressWindows[0].Text, "Reverting items...");
  // Three turns, then the run's file is saved beside the window: the bar stays.
  const std::vector<size_t>& positions = dialogUi_.ProgressWindows[0].Positions;
  ASSERT_GE(positions.size(), 4u);
  EXPECT_EQ(std::vector<size_t>(positions.begin(), positions.begin() + 3), (std::vector<size_t>{1, 2, 3}));
  EXPECT_TRUE(std::all_of(positions.begin() + 3, positions.end(), [](size_t p) { return p == 3; }));
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"a-1.txt", "b-1.txt", "c.txt", "d.txt", "e.txt"}));
  EXPECT_EQ(dialogUi_.OnlyMessage(),
            "Undo was stopped: 3 of the 5 checked items were reverted.\n"
            "The other 2 were left as they were and stay in this undo list.");
  ASSERT_TRUE(logic.HasSelection());
  EXPECT_EQ(Rows(logic)[0], folder_ + "a.txt > " + folder_ + "a-1.txt | OK | checked");
  EXPECT_EQ(Rows(logic)[4], folder_ + "e.txt > " + folder_ + "e-1.txt | Item reverted OK | reverted");
  TUndoList kept;
  kept.LoadFromFile(undoFile);
  ASSERT_EQ(kept.Count(), 2u);
  EXPECT_EQ(kept.GetItem(0).NewFilename, folder_ + "a-1.txt");
  EXPECT_EQ(kept.GetItem(1).NewFilename, folder_ + "b-1.txt");

  // The same click again takes up the rest.
  EXPECT_TRUE(logic.UndoChecked());
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}));
  EXPECT_TRUE(UndoFiles().empty());
  EXPECT_EQ(dialogUi_.Messages.back().Text, "The batch has been successfully reverted.");
}

// A second undo after a stopped one: the rows the first reverted keep showing their
// entries, and those the second reverts or fails on show theirs.
TEST_F(UndoBatch, RowsRevertedBeforeAStopKeepTheirEntriesThroughTheNextUndo) {
  RealRun({"a.txt", "b.txt", "c.txt", "d.txt"});
  TUndoBatchLogic logic(dialogUi_);
  ChooseTheRunTurnByTurn(logic);
  dialogUi_.CancelAtUpdate = 2;  // d and c are reverted
  EXPECT_FALSE(logic.UndoChecked());
  ASSERT_EQ(::unlink((folder_ + "a-1.txt").c_str()), 0);
  dialogUi_.CancelAtUpdate = 0;
  EXPECT_FALSE(logic.UndoChecked());
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"b.txt", "c.txt", "d.txt"}));
  const auto rows = Rows(logic);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0],
            folder_ + "a.txt > " + folder_ + "a-1.txt | Could not revert item: No such file or directory | erroneous");
  for (const char* name : {"b", "c", "d"}) {
    const size_t row = static_cast<size_t>(*name - 'a');
    EXPECT_EQ(rows[row], folder_ + name + ".txt > " + folder_ + name + "-1.txt | Item reverted OK | reverted");
  }
}

// The list of runs said "1 Items".
TEST(UndoJobCaption, CountsItemsInPlainEnglish) {
  TUndoJob job;
  job.DateTime = EncodeDateTime(2024, 7, 14, 10, 31, 0);
  job.BatchMode = TBatchMode::Move;
  const std::string date = DateTimeToDisplayText(job.DateTime);
  for (const auto& [count, text] : {std::pair<size_t, const char*>{1, "1 item"}, {0, "0 items"}, {5, "5 items"}}) {
    job.Count = count;
    EXPECT_EQ(TUndoBatchLogic::JobCaption(job), date + "\nMove, " + text);
  }
}

// "Undo last batch..." opens with the batch's own run chosen, or the newest when that
// one is gone.
TEST_F(UndoBatch, TheRunOfAFileIsFoundElseTheNewest) {
  RealRun({"a.txt"});
  const std::string first = UndoFolder() + *UndoFiles().begin();
  TUndoList later;
  later.Add(folder_ + "x.txt", folder_ + "y.txt");
  const std::string second = later.SaveToUndoFolder(UndoFolder(), std::time(nullptr) + 60);
  TUndoBatchLogic logic(dialogUi_);
  logic.LoadJobs([] {});
  ASSERT_EQ(logic.JobRows().size(), 2u);
  EXPECT_EQ(logic.JobRowOf(second), std::optional<size_t>(0));
  EXPECT_EQ(logic.JobRowOf(first), std::optional<size_t>(1));
  EXPECT_EQ(logic.JobRowOf(UndoFolder() + "gone.json"), std::optional<size_t>(0));
  ASSERT_EQ(::unlink(first.c_str()), 0);
  ASSERT_EQ(::unlink(second.c_str()), 0);
  logic.LoadJobs();
  EXPECT_EQ(logic.JobRowOf(first), std::nullopt);
}

TEST(UndoColumnWidths, OnlyFiveEntriesApplyAndOnlyNumbersAboveZero) {
  struct Case {
    std::string Setting;
    std::vector<int> Expected;
  };
  const std::vector<int> design = {188, 188, 150, 188, 188};
  const Case cases[] = {
      {"100,200,90,300,400", {100, 200, 90, 300, 400}},
      {"100,200,90,300", design},
      {"100,200,90,300,400,500", design},
      {"", design},
      {"0,x,-5,12a,77", {188, 188, 150, 188, 77}},
  };
  for (const Case& c : cases) {
    std::vector<int> widths = design;
    ApplyUndoColumnWidths(c.Setting, widths);
    EXPECT_EQ(widths, c.Expected) << c.Setting;
  }
  EXPECT_EQ(UndoColumnWidthsText({1, 22, 333, 4, 5}), "1,22,333,4,5");
}

}  // namespace
}  // namespace vant
