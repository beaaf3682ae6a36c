#include "gui/core/RunControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/methods/Undo.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/RunControlFixture.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/MainController.h"
#include "gui/core/TurnPacing.h"
#include "support/NewNameList.h"

namespace vant {
namespace {

using test::FakeBatchWindows;

class RunControl : public test::RunControlTest {};

TEST_F(RunControl, SkippingTheErroneousFileRenamesTheOthersAndOffersTheThreeLists) {
  Prepare("<Name>-1", {"a.txt", "b.txt", "c.txt"}, {"c-1.txt"});
  const std::set<std::string> undoBefore = UndoFiles();
  control_->StartBatch();

  ASSERT_EQ(windows_.StartRows.size(), 1u);
  EXPECT_EQ(windows_.StartRows[0], (TKeyValueRows{{"Methods:", "1"}, {"Items:", "3"}, {"Batch mode:", "Rename"}}));
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"a-1.txt", "b-1.txt", "c.txt", "c-1.txt"}));
  ASSERT_EQ(windows_.ErrorQuestions.size(), 1u);
  const TProgressErrorList& question = windows_.ErrorQuestions[0];
  ASSERT_EQ(question.Rows.size(), 1u);
  EXPECT_EQ(question.Rows[0].first, folder_ + "c.txt");
  EXPECT_EQ(question.Rows[0].second, "(109) " + GetStatusText(109));
  EXPECT_EQ(question.StatusPanels(), (std::array<std::string, 2>{"Total files: 3", "Errors: 1"}));

  const TBatchProgress* progress = control_->LastProgress();
  ASSERT_NE(progress, nullptr);
  ASSERT_EQ(progress->ErrorRows().size(), 1u);
  EXPECT_EQ(progress->ErrorRows()[0].Filename, folder_ + "c.txt");
  EXPECT_EQ(progress->ErrorRows()[0].Code, "109");
  EXPECT_EQ(progress->AddFilesEntries(),
            (std::vector<std::string>{"None", "All items (3)", "Items with errors (1)", "Items without errors (2)",
                                      "Unchanged items (0)"}));
  EXPECT_EQ(progress->StatusPanels(), (std::array<std::string, 3>{"Total files: 3", "Successfull: 2", "Errors: 1"}));
  EXPECT_EQ(progress->Position(), progress->Total());
  // The window stays open because of the error; the processed items left the list.
  EXPECT_EQ(windows_.Summaries, 1);
  EXPECT_EQ(windows_.Hidden, 0);
  EXPECT_EQ(windows_.Results, 1);
  EXPECT_EQ(windows_.LastResult.SuccessfulItems, (std::vector<std::string>{folder_ + "a-1.txt", folder_ + "b-1.txt"}));
  // The result frame shares the batch's lists: copying every path twice held the window
  // at the end of a long batch.
  EXPECT_EQ(windows_.SharedResult.get(), &progress->Lists());
  EXPECT_TRUE(controller_->Items().Empty());
  EXPECT_FALSE(controller_->Busy);

  std::set<std::string> undoAfter = UndoFiles();
  for (const std::string& name : undoBefore) undoAfter.erase(name);
  EXPECT_EQ(undoAfter.size(), 1u);
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(RunControl, TheReAddChoiceAppliesAtTheFirstCloseOnlyAndNeverAskAgainStoresIt) {
  Prepare("<Name>-1", {"a.txt", "b.txt", "c.txt"}, {"c-1.txt"});
  control_->StartBatch();
  TBatchProgress* progress = control_->LastProgress();
  ASSERT_NE(progress, nullptr);
  progress->AddFilesIndex = afErrorItems;
  progress->NeverAskAgain = true;
  control_->ProgressClosing(true);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"c.txt"}));
  EXPECT_EQ(Config.AddFilesAfterBatch, afErrorItems);
  // "Show errors..." shows the window again; closing it adds nothing twice.
  control_->ProgressClosing(false);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"c.txt"}));
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(RunControl, StoppingAtAQuestionTouchesNothing) {
  struct Case {
    const char* name;
    std::string mask;
    std::vector<std::string> files;
    std::vector<std::string> onDiskOnly;
    bool errorQuestion;
  };
  const Case cases[] = {
      {"errors", "<Name>-1", {"a.txt", "b.txt", "c.txt"}, {"c-1.txt"}, true},
      {"extension", "<Name>.md", {"a.txt", "b.txt"}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MutableConfig().ExtensionChangeWarning = true;
    Prepare(c.mask, c.files, c.onDiskOnly, !c.errorQuestion);
    const std::set<std::string> before = OnDisk();
    const std::set<std::string> undoBefore = UndoFiles();
    windows_ = FakeBatchWindows();
    windows_.SkipErrors = false;
    if (!c.errorQuestion) ui_.Answers.push_back(TAnswer::No);
    control_->StartBatch();

    EXPECT_EQ(OnDisk(), before);
    EXPECT_EQ(UndoFiles(), undoBefore);
    EXPECT_EQ(windows_.ErrorQuestions.size(), c.errorQuestion ? 1u : 0u);
    EXPECT_EQ(ui_.Questions.size(), c.errorQuestion ? 0u : 1u);
    // Like the errors question, the extension question frees the window.
    EXPECT_EQ(windows_.Opened, 1);
    EXPECT_EQ(windows_.Freed, 1);
    EXPECT_EQ(windows_.Summaries, 0);
    EXPECT_EQ(control_->LastProgress(), nullptr);
    EXPECT_EQ(controller_->Items().Count(), c.files.size());
    EXPECT_FALSE(controller_->Busy);
  }
}

TEST_F(RunControl, ACleanBatchClosesByItselfAndAddsTheStoredChoice) {
  struct Case {
    int setting;
    bool uncheckB;
    std::vector<std::string> listAfter;
  };
  const Case cases[] = {
      {afAllItems, false, {"a-1.txt", "b-1.txt"}},
      {afErrorItems, false, {}},
      {afNone, true, {"b.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    TearDown();
    SetUp();
    MutableConfig().AddFilesAfterBatch = c.setting;
    windows_ = FakeBatchWindows();
    Prepare("<Name>-1", {"a.txt", "b.txt"});
    if (c.uncheckB) controller_->Items()[1]->Checked = false;
    control_->StartBatch();

    EXPECT_EQ(windows_.Summaries, 1);
    EXPECT_EQ(windows_.Hidden, 1);
    EXPECT_EQ(ListNames(), c.listAfter);
    EXPECT_TRUE(ui_.Messages.empty());
  }
}

TEST_F(RunControl, AskingKeepsTheWindowOfACleanBatchOpen) {
  MutableConfig().AddFilesAfterBatch = afAsk;
  Prepare("<Name>-1", {"a.txt"});
  control_->StartBatch();
  EXPECT_EQ(windows_.Summaries, 1);
  EXPECT_EQ(windows_.Hidden, 0);
  ASSERT_NE(control_->LastProgress(), nullptr);
  EXPECT_EQ(control_->LastProgress()->AddFilesIndex, afNone);
}

TEST_F(RunControl, AnEmptyListIsRefusedAndTheWindowStays) {
  control_->StartBatch();
  ASSERT_EQ(windows_.StartRows.size(), 1u);
  EXPECT_EQ(ui_.OnlyMessage(), "Error\n\nCannot start renaming because there are no files in the list.");
  EXPECT_EQ(ui_.Messages[0].Kind, TMessageKind::Error);
  EXPECT_EQ(windows_.Opened, 0);
}

TEST_F(RunControl, MoveModeListsTheOutputFolderAndSkippingTheWindowRunsAtOnce) {
  Prepare("<Name>-1", {"a.txt"});
  controller_->SetBatchMode(TBatchMode::Move);
  controller_->OutputFolderMethod->OutputFolder = "/tmp/out";
  controller_->MethodList().Method(0).Active = false;
  EXPECT_EQ(control_->PreRenamingRows(), (TKeyValueRows{{"Methods:", "0"},
                                                        {"Items:", "1"},
                                                        {"Batch mode:", "Move"},
                                                        {"Output folder:", "/tmp/out"}}));
  controller_->SetBatchMode(TBatchMode::Rename);
  controller_->MethodList().Method(0).Active = true;
  MutableConfig().SkipPreRenaming = true;
  control_->StartBatch();
  EXPECT_TRUE(windows_.StartRows.empty());
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"a-1.txt"}));
}

TEST_F(RunControl, StatusTextsCountMarkedItemsAndTheirErrors) {
  Prepare("<Name>-1", {"a.txt", "b.txt", "c.txt"}, {"c-1.txt"});
  controller_->Items()[1]->Checked = false;
  control_->RunBatch(true);
  EXPECT_EQ(controller_->Items()[2]->ErrorCode, 109);
  const TStatusTexts& texts = control_->StatusTexts();
  EXPECT_EQ(texts.ItemCount, "   2 (3) Items");
  EXPECT_EQ(texts.Errors, "1 Errors");
  EXPECT_EQ(texts.Status, "Status: Got Errors");
  EXPECT_TRUE(texts.HasErrors);

  controller_->Items()[1]->Checked = true;
  controller_->Items()[2]->Checked = false;
  control_->RunBatch(true);
  EXPECT_EQ(control_->StatusTexts().ItemCount, "   2 (3) Items");
  EXPECT_EQ(control_->StatusTexts().Errors, "0 Errors");
  EXPECT_EQ(control_->StatusTexts().Status, "Status: OK");
  EXPECT_FALSE(control_->StatusTexts().HasErrors);
}

TEST_F(RunControl, FiveEditsGiveOnePreviewAfterTheDelay) {
  Prepare("<Name>-1", {"a.txt"});
  // Adding the items previewed at once (automatic test is on).
  const size_t before = control_->PreviewCount();
  EXPECT_EQ(before, 1u);
  for (int i = 0; i < 5; ++i) controller_->MethodList().MethodChanged();
  EXPECT_EQ(control_->PreviewCount(), before);
  EXPECT_TRUE(control_->PreviewTimer().isActive());
  EXPECT_EQ(control_->PreviewTimer().interval(), 400);
  EXPECT_TRUE(control_->PreviewTimer().isSingleShot());
  EXPECT_TRUE(test::ProcessUntil([&] { return !control_->PreviewTimer().isActive(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(control_->PreviewCount(), before + 1);
  EXPECT_EQ(controller_->Items()[0]->NewName, "a-1.txt");
}

TEST_F(RunControl, TheNextPreviewTakesTheRuleAndSeparatorOfTheControls) {
  Prepare("a", {"x.jpg", "y.jpg"});
  controller_->SelectCollisionRule(
      controller_->CollisionRuleManager.IndexOfRule(TNameCollisionRuleAppendNumber()));
  controller_->CollisionRuleManager.Separator = "-";
  control_->RefreshRows(true);
  const TBatchList& items = controller_->Items();
  ASSERT_EQ(items.Count(), 2u);
  EXPECT_EQ(items[0]->NewName, "a-001.jpg");
  EXPECT_EQ(items[1]->NewName, "a-002.jpg");
  EXPECT_EQ(items[0]->ErrorCode, scCollisionRuleApplied);
  EXPECT_EQ(items[1]->ErrorCode, scCollisionRuleApplied);
}

TEST_F(RunControl, WithoutAutomaticTestOnlyRefreshPreviewsAndSwitchingItOnPreviews) {
  control_->SetAutoRefresh(false);
  Prepare("<Name>-1", {"a.txt"});
  controller_->MethodList().MethodChanged();
  EXPECT_FALSE(control_->PreviewTimer().isActive());
  EXPECT_EQ(control_->PreviewCount(), 0u);
  control_->RunBatch(true);  // "Refresh"
  EXPECT_EQ(control_->PreviewCount(), 1u);
  control_->SetAutoRefresh(true);
  EXPECT_EQ(control_->PreviewCount(), 2u);
}

// "Refresh" reads every item again and previews exactly once, whether automatic test
// previews the list update or not.
TEST_F(RunControl, RefreshReadsTheItemsAgainAndPreviewsOnce) {
  for (const bool autoTest : {true, false}) {
    control_->SetAutoRefresh(autoTest);
    Prepare("<Name>-1", {"a.txt"});
    TRenInfo& item = *controller_->Items()[controller_->Items().Count() - 1];  // the new one
    ASSERT_EQ(item.Size, 5) << autoTest;
    test::WriteFile(folder_ + "a.txt", "longer");
    const size_t before = control_->PreviewCount();
    control_->RefreshItems();
    EXPECT_EQ(control_->PreviewCount(), before + 1) << autoTest;
    EXPECT_EQ(item.Size, 6) << autoTest;
    EXPECT_EQ(item.NewName, "a-1.txt") << autoTest;
  }
}

TEST_F(RunControl, TogglingACheckBoxRestartsTheDelay) {
  Prepare("<Name>-1", {"a.txt", "b.txt"});
  ASSERT_FALSE(control_->PreviewTimer().isActive());
  helper_->Model().setData(helper_->Model().index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_TRUE(control_->PreviewTimer().isActive());
  EXPECT_EQ(control_->StatusTexts().ItemCount, "   1 (2) Items");
}

TEST_F(RunControl, APreviewAskedForDuringARealRunRunsOnceAfterIt) {
  struct Case {
    const char* name;
    bool skip;
  };
  for (const Case& c : {Case{"finished", true}, Case{"stopped", false}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Prepare("<Name>-1", {"a.txt", "b.txt", "c.txt"}, {"c-1.txt"});
    windows_ = FakeBatchWindows();
    windows_.SkipErrors = c.skip;
    const size_t before = control_->PreviewCount();
    size_t duringRun = 0;
    windows_.DuringRun = [&] {
      EXPECT_FALSE(control_->RunBatch(true));
      control_->RestartPreviewTimer();
      duringRun = control_->PreviewCount();
    };
    control_->StartBatch();
    EXPECT_EQ(duringRun, before);
    EXPECT_EQ(control_->PreviewCount(), before + 1);
    // The preview ran over what is left: nothing after the finished batch, the three
    // untouched items after the stopped one.
    EXPECT_EQ(controller_->Items().Count(), c.skip ? 0u : 3u);
  }
}

TEST_F(RunControl, StopPressedDuringARealRunEndsItAfterTheOperationUnderWay) {
  Prepare("<Name>-1", {"a.txt", "b.txt", "c.txt", "d.txt"});
  const std::set<std::string> undoBefore = UndoFiles();
  int steps = 0;
  // The user presses Stop while the window shows the first item done.
  windows_.DuringRun = [&] {
    if (steps++ == 0) windows_.Progress->RequestStop();
  };
  control_->StartBatch();

  EXPECT_EQ(OnDisk(), (std::set<std::string>{"a-1.txt", "b.txt", "c.txt", "d.txt"}));
  // The done item left the grid like after a whole batch; the rest stay under their names.
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"b.txt", "c.txt", "d.txt"}));
  std::set<std::string> undoAfter = UndoFiles();
  for (const std::string& name : undoBefore) undoAfter.erase(name);
  ASSERT_EQ(undoAfter.size(), 1u);
  TUndoList undo;
  undo.LoadFromFile(UndoFolder() + *undoAfter.begin());
  ASSERT_EQ(undo.Count(), 1u);
  EXPECT_EQ(undo.GetItem(0).OldFilename, folder_ + "a.txt");
  EXPECT_EQ(undo.GetItem(0).NewFilename, folder_ + "a-1.txt");

  // The summary and the result frame come up as after a whole batch, and stay up to say
  // the batch was stopped.
  const TBatchProgress* progress = control_->LastProgress();
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(progress->Stopped());
  EXPECT_EQ(progress->NotDoneCount(), 3u);
  EXPECT_EQ(progress->Position(), 1u);
  EXPECT_EQ(windows_.Freed, 0);
  EXPECT_EQ(windows_.Summaries, 1);
  EXPECT_EQ(windows_.Hidden, 0);
  EXPECT_EQ(windows_.Results, 1);
  EXPECT_EQ(windows_.LastResult.SuccessfulItems, (std::vector<std::string>{folder_ + "a-1.txt"}));
  EXPECT_FALSE(controller_->Busy);
  EXPECT_TRUE(ui_.Messages.empty());
}

// After Stop the items left were previewed afresh: numbered from 1 again, they ran
// into the files the stopped batch had just named, and Start broke the sequence (one
// failed, the rest were renamed to other numbers). They keep the names the stopped
// batch showed them, and Start finishes the batch as first previewed.
TEST_F(RunControl, StartAfterAStopFinishesTheBatchAsFirstPreviewed) {
  Prepare("<Inc Nr>", {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"});
  ASSERT_TRUE(control_->RunBatch(true));
  const auto newNames = [this] {
    std::vector<std::string> names;
    const TBatchList& list = controller_->Items();
    for (size_t i = 0; i < list.Count(); ++i) {
      names.push_back(list[i]->NewName);
      EXPECT_TRUE(IsOkCode(list[i]->ErrorCode)) << list[i]->NewName << " " << list[i]->ErrorCode;
    }
    return names;
  };
  ASSERT_EQ(newNames(), (std::vector<std::string>{"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"}));
  // Stop is pressed while the window shows the first item done.
  int steps = 0;
  windows_.DuringRun = [&] {
    if (steps++ == 0) windows_.Progress->RequestStop();
  };
  control_->StartBatch();
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"1.txt", "b.txt", "c.txt", "d.txt", "e.txt"}));
  // The grid shows what Start will do.
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"b.txt", "c.txt", "d.txt", "e.txt"}));
  EXPECT_EQ(newNames(), (std::vector<std::string>{"2.txt", "3.txt", "4.txt", "5.txt"}));
  EXPECT_EQ(control_->StatusTexts().Errors, "0 Errors");

  windows_.DuringRun = nullptr;
  control_->StartBatch();
  EXPECT_TRUE(windows_.ErrorQuestions.empty());
  EXPECT_EQ(OnDisk(), (std::set<std::string>{"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"}));
  EXPECT_TRUE(controller_->Items().Empty());
  EXPECT_TRUE(ui_.Messages.empty());
}

// The checks of a real run before its first operation did not look at Stop: stopped at
// any of their turns, the run ends there as at a question, with nothing renamed and no
// undo file, and the rows show again what the preview showed.
TEST_F(RunControl, StopPressedDuringTheChecksOfARealRunTouchesNothing) {
  auto rows = [this] {
    std::vector<std::string> shown;
    const TBatchList& list = controller_->Items();
    for (size_t i = 0; i < list.Count(); ++i)
      shown.push_back(list[i]->NewName + " " + std::to_string(list[i]->ErrorCode));
    return shown;
  };
  int stops = 0;
  for (int stopAt = 1;; ++stopAt) {
    SCOPED_TRACE(stopAt);
    TearDown();
    SetUp();
    // Every reading of the clock is a period after the last: a turn at every step.
    std::chrono::steady_clock::time_point now{};
    control_->Clock = [&] { return now += TTurnPacing::kPeriod; };
    // c.txt fails: the whole run would ask whether to skip it.
    Prepare("<Name>-1", {"a.txt", "b.txt", "c.txt"}, {"c-1.txt"});
    control_->RunBatch(true);
    const std::vector<std::string> shown = rows();
    const size_t previews = control_->PreviewCount();
    const std::set<std::string> before = OnDisk();
    const std::set<std::string> undoBefore = UndoFiles();
    windows_ = FakeBatchWindows();
    int turns = 0;
    windows_.DuringChecks = [&] {
      if (++turns == stopAt) windows_.Progress->RequestStop();
    };
    control_->StartBatch();
    if (turns < stopAt) {
      // The run went through: every turn of its checks was tried.
      EXPECT_NE(OnDisk(), before);
      break;
    }
    ++stops;
    EXPECT_EQ(OnDisk(), before);
    EXPECT_EQ(UndoFiles(), undoBefore);
    EXPECT_TRUE(windows_.ErrorQuestions.empty());
    EXPECT_EQ(windows_.Opened, 1);
    EXPECT_EQ(windows_.Freed, 1);
    EXPECT_EQ(windows_.Summaries, 0);
    EXPECT_EQ(windows_.Results, 0);
    EXPECT_EQ(control_->LastProgress(), nullptr);
    EXPECT_FALSE(controller_->Busy);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(control_->PreviewCount(), previews + 1);
    EXPECT_EQ(rows(), shown);
  }
  // Each of the three items in each pass before the operations, at the least.
  EXPECT_GE(stops, 15);
}

}  // namespace
}  // namespace vant
