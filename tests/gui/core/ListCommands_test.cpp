/*
 * Runs the commands of TListCommands on real files in a list and checks the names, marks, order
 * and previews that result. The base fixture supplies the controller with its items, the helper
 * with the grid's model and selection, and the run control that previews. Prepare fills the list,
 * Select chooses rows, and a command then acts on both. Questions a command would put to the user
 * are answered from queues, which a test must fill before the call.
 */
#include "gui/core/ListCommands.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/Columns.h"
#include "core/items/list/RenInfo.h"
#include "gui/ProcessUntil.h"
#include "gui/RunControlFixture.h"
#include "gui/core/ItemsListHelper.h"
#include "platform/RegExpr.h"

namespace vant {
namespace {

class ListCommands : public test::RunControlTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, because the commands are built on the controller, helper and
    // control it creates.
    RunControlTest::SetUp();
    commands_ = std::make_unique<TListCommands>(*controller_, *helper_, *control_);
    // Stands in for the pattern window: each request is recorded, then the next queued answer is
    // handed out. A queued nullopt is an answer without a pattern, whereas an empty queue fails
    // the test, so a question that should not be asked is noticed.
    commands_->AskPattern = [this](const TPatternRequest& request) -> std::optional<TPatternAnswer> {
      requests_.push_back(request);
      if (patterns_.empty()) {
        ADD_FAILURE() << "unexpected pattern window: " << request.Caption;
        return std::nullopt;
      }
      std::optional<TPatternAnswer> answer = patterns_.front();
      patterns_.pop_front();
      return answer;
    };
  }
  void TearDown() override {
    // The reverse of SetUp: the commands go while the objects they were given still exist.
    commands_.reset();
    RunControlTest::TearDown();
  }

  void Select(const std::vector<int>& rows) {
    QItemSelection selection;
    // Only the first column's cells are collected; the Rows flag below widens them to whole rows.
    for (int row : rows) selection.select(helper_->Model().index(row, 0), helper_->Model().index(row, 0));
    helper_->Selection().select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!rows.empty()) {
      // The first row given becomes the focused one. NoUpdate keeps the selection just made, which
      // a plain move of the current index could replace.
      helper_->Selection().setCurrentIndex(helper_->Model().index(rows[0], 0), QItemSelectionModel::NoUpdate);
    }
  }
  std::vector<bool> Marks() const {
    std::vector<bool> marks;
    for (size_t i = 0; i < controller_->Items().Count(); ++i) marks.push_back(controller_->Items()[i]->Checked);
    return marks;
  }

  std::unique_ptr<TListCommands> commands_;
  std::deque<std::optional<TPatternAnswer>> patterns_;
  std::vector<TPatternRequest> requests_;
};

TEST_F(ListCommands, RemovingByPatternMatchesTheFileName) {
  struct Case {
    std::vector<std::string> files;
    TPatternAnswer pattern;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      // Anywhere in the name, without regard to case; a name without a dot gets one.
      {{"photo.JPG", "README", "a.png"}, {"jpg", false}, {"README", "a.png"}},
      {{"photo.JPG", "README", "a.png"}, {"*.", false}, {"photo.JPG", "a.png"}},
      // A regular expression is case-sensitive.
      {{"IMG_1.jpg", "img_1.jpg"}, {"^IMG", true}, {"img_1.jpg"}},
  };
  // "*." removes README, which counts as "README.", but leaves photo.JPG, so a mask with a star
  // has to fit the whole name and not just some part of it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern.Text);
    Prepare("<Name>", c.files);
    patterns_.push_back(c.pattern);
    commands_->RemoveByPattern("Remove by pattern...");
    EXPECT_EQ(ListNames(), c.left);
    ASSERT_FALSE(requests_.empty());
    // The last request is read because requests_ keeps growing over the cases.
    EXPECT_TRUE(requests_.back().RegexOption);
    EXPECT_EQ(requests_.back().Caption, "Remove by pattern...");
    // Empties the list for the next case, and after the last one for the call below the loop. The
    // pattern queue is empty by then too, so a question there would fail the test.
    commands_->ClearList();
  }
  // An empty list asks nothing; a broken expression removes nothing.
  commands_->RemoveByPattern("Remove by pattern...");
  Prepare("<Name>", {"a.txt"});
  patterns_.push_back(TPatternAnswer{"(", true});
  // The error leaves the command as an exception, with the list as it was.
  EXPECT_THROW(commands_->RemoveByPattern("Remove by pattern..."), ERegExprError);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"a.txt"}));
}

TEST_F(ListCommands, MarkingByPattern) {
  struct Case {
    bool unmark, notMatching;
    std::vector<bool> before;
    std::vector<bool> after;
  };
  // Items: a.jpg, b.png, c.jpg; pattern "*.jpg".
  const Case cases[] = {
      {true, false, {true, false, true}, {false, true, false}},   // unmark by pattern
      {false, false, {false, false, false}, {true, false, true}},  // mark by pattern adds marks
      {false, true, {false, false, false}, {false, true, false}},  // mark not matching
  };
  for (const Case& c : cases) {
    Prepare("<Name>", {"a.jpg", "b.png", "c.jpg"});
    // The marks are set by hand after the list is filled, so a case does not depend on how new
    // items are marked.
    for (size_t i = 0; i < c.before.size(); ++i) controller_->Items()[i]->Checked = c.before[i];
    patterns_.push_back(TPatternAnswer{"*.jpg", false});
    commands_->MarkByPattern(c.unmark, c.notMatching, "Unmark by pattern...");
    // Each outcome covers every item, not only the matching ones: in the unmark case b.png starts
    // unmarked and is expected to end marked.
    EXPECT_EQ(Marks(), c.after);
    commands_->ClearList();
  }
}

TEST_F(ListCommands, MarkingAndInvertingBySelection) {
  Prepare("<Name>", {"a.txt", "b.txt", "c.txt"});
  // This selection lasts through the whole test, and each command starts from the marks the one
  // before left. MarkSelected therefore marks b.txt again after MarkNone, and RemoveUnmarked
  // leaves only that item.
  Select({1});
  commands_->UnmarkSelected();
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, true}));
  commands_->InverseMarks();
  EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false}));
  commands_->MarkAll();
  EXPECT_EQ(Marks(), (std::vector<bool>{true, true, true}));
  commands_->MarkNone();
  EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false}));
  commands_->MarkSelected();
  EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false}));
  // Marks change what the status line counts.
  EXPECT_EQ(control_->StatusTexts().ItemCount, "   1 (3) Items");
  commands_->RemoveUnmarked();
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"b.txt"}));
}

TEST_F(ListCommands, OverridingTheNewNameOfTheSelectedItems) {
  // Names without an extension: the forced names change no extension.
  Prepare("<Name>", {"a", "b", "c", "d"});
  Select({0, 1, 2});
  patterns_.push_back(TPatternAnswer{"<Name>-x", false});
  commands_->OverrideNewName("Override new filename...");
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].Text, "a");  // the focused item's new name
  // The command only starts the timer for a preview; the batch is run directly below instead of
  // waiting for it.
  EXPECT_TRUE(control_->PreviewTimer().isActive());
  control_->RunBatch(true);
  const TBatchList& list = controller_->Items();
  const std::vector<std::string> expected = {"a-x", "b-x", "c-x"};
  for (size_t i = 0; i < expected.size(); ++i) {
    // Each item holds its own resolved name, such as "b-x" for b, rather than the pattern. The
    // fourth item was not selected and keeps an empty override and another code.
    EXPECT_EQ(list[i]->ExtraOrEmpty().NewNameOverride, expected[i]);
    EXPECT_EQ(list[i]->ErrorCode, 129) << expected[i];
  }
  EXPECT_EQ(list[3]->ExtraOrEmpty().NewNameOverride, "");
  EXPECT_EQ(list[3]->ErrorCode, 100);

  // Without a focused item nothing is asked.
  helper_->Selection().clear();
  commands_->OverrideNewName("Override new filename...");
  EXPECT_EQ(requests_.size(), 1u);
}

TEST_F(ListCommands, RemovingErroneousItemsKeepsExtensionChanges) {
  Prepare("<Name>", {"a.txt", "b.txt", "c.txt", "d.txt"});
  // One code per file in order: a.txt and c.txt, with 100 and 115, stay, while b.txt and d.txt,
  // with 128 and 109, go.
  const int codes[] = {100, 128, 115, 109};
  for (size_t i = 0; i < 4; ++i) controller_->Items()[i]->SetErrorCode(codes[i]);
  commands_->RemoveErrors();
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"a.txt", "c.txt"}));
}

TEST_F(ListCommands, SavingTheListWritesOneFullPathALine) {
  Prepare("<Name>", {"a.txt", "b.txt"});
  const std::string target = home_ / "list.txt";
  // Queued as the answer to the file dialog, like the answers to questions further down.
  ui_.FileNames.push_back(target);
  EXPECT_TRUE(commands_->SaveList());
  EXPECT_EQ(test::ReadFile(target), folder_ + "a.txt\n" + folder_ + "b.txt\n");
  ASSERT_EQ(ui_.FileDialogs.size(), 1u);
  EXPECT_EQ(ui_.FileDialogs[0].Title, "Save List");
  EXPECT_EQ(ui_.FileDialogs[0].DefaultSuffix, "txt");
  // The dialog is told not to ask about an existing file, since the command asks itself; otherwise
  // the user would be asked twice.
  EXPECT_FALSE(ui_.FileDialogs[0].ConfirmOverwrite);

  // An existing file is replaced only after the question.
  controller_->Items()[0]->Checked = false;
  // With a.txt gone the list differs from the saved file, so the checks below can tell whether the
  // file was written again.
  commands_->RemoveUnmarked();
  ui_.FileNames.push_back(target);
  ui_.Answers.push_back(TAnswer::No);
  // Answering No returns false and leaves both old lines in the file; Yes replaces them with the
  // one line left.
  EXPECT_FALSE(commands_->SaveList());
  EXPECT_EQ(test::ReadFile(target), folder_ + "a.txt\n" + folder_ + "b.txt\n");
  ASSERT_EQ(ui_.Questions.size(), 1u);
  EXPECT_EQ(ui_.Questions[0], "Overwrite file?\n\nYou are about to overwrite the file \"" + target +
                                  "\". Do you want to continue?");
  ui_.FileNames.push_back(target);
  ui_.Answers.push_back(TAnswer::Yes);
  EXPECT_TRUE(commands_->SaveList());
  EXPECT_EQ(test::ReadFile(target), folder_ + "b.txt\n");
}

TEST_F(ListCommands, AColumnSortAfterAShuffleIsAscendingAndReordersPreview) {
  TColumnList columns = TColumnList::CreateDefaultSet();
  helper_->SetColumns(&columns);
  Prepare("<Inc Nr:1>", {"c.txt", "a.txt", "b.txt"});
  // Column 0 of the grid holds the check boxes, so 1 is the Filename column.
  TColumn* filename = helper_->GetColumn(1);
  ASSERT_NE(filename, nullptr);
  commands_->SortByColumn(filename);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  // Taken after the first sort, so only the shuffle and the second sort are counted below.
  const size_t previews = control_->PreviewCount();
  commands_->RandomizeSorting();
  EXPECT_EQ(control_->PreviewCount(), previews + 1);
  // Sorting the same column twice running would turn the order round; the shuffle in between makes
  // this a first sort again.
  commands_->SortByColumn(filename);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  // The sort previewed again: the numbering follows the new order.
  EXPECT_EQ(control_->PreviewCount(), previews + 2);
  // The number follows the place in the list: a.txt is first after the sort and gets 1. Without
  // the second preview it would keep the number of its shuffled place.
  EXPECT_EQ(controller_->Items()[0]->NewName, "1.txt");
  EXPECT_EQ(controller_->Items()[2]->NewName, "3.txt");
}

TEST_F(ListCommands, SortingByAPatternOrShufflingLeavesNoColumnSorted) {
  // The header's arrow stayed on the Filename column after the list was sorted by a
  // pattern, and its next click sorted descending.
  TColumnList columns = TColumnList::CreateDefaultSet();
  helper_->SetColumns(&columns);
  Prepare("<Name>", {"b2.txt", "a3.txt", "c1.txt"});
  const struct {
    const char* Reorder;
    std::function<void()> Run;
  } cases[] = {
      {"pattern",
       [&] {
         patterns_.push_back(TPatternAnswer{"<Name>", false});
         commands_->SortByPattern("Pattern...");
       }},
      {"shuffle", [&] { commands_->RandomizeSorting(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Reorder);
    // In the second pass the column is still sorted from the end of the first, so this sort may be
    // descending. Only the column is checked here; the direction is checked after the reordering.
    commands_->SortByColumn(helper_->GetColumn(1));
    ASSERT_EQ(helper_->SortedGridColumn(), 1);
    // Made after the sort above, so the one signal counted is that of the pattern sort or the
    // shuffle.
    QSignalSpy changed(helper_.get(), &TItemsListHelper::SortChanged);
    c.Run();
    // -1 stands for no sorted column.
    EXPECT_EQ(helper_->SortedGridColumn(), -1);
    EXPECT_EQ(changed.count(), 1);
    commands_->SortByColumn(helper_->GetColumn(1));
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"a3.txt", "b2.txt", "c1.txt"}));
    EXPECT_FALSE(helper_->SortedDescending());
  }
}

TEST_F(ListCommands, SortingByAPatternAndMovingTheSelection) {
  Prepare("<Name>", {"b2.txt", "a3.txt", "c1.txt"});
  patterns_.push_back(TPatternAnswer{"<Name>", false});
  commands_->SortByPattern("Pattern...");
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"a3.txt", "b2.txt", "c1.txt"}));
  // Unlike removing by pattern, sorting does not offer a regular expression.
  EXPECT_FALSE(requests_[0].RegexOption);
  // Selected once only: the selection moves with a3.txt, so Up takes it from the last place to the
  // middle, and RemoveSelected then removes that same item.
  Select({0});
  commands_->MoveSelected(TMoveCommand::Bottom);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"b2.txt", "c1.txt", "a3.txt"}));
  commands_->MoveSelected(TMoveCommand::Up);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"b2.txt", "a3.txt", "c1.txt"}));
  EXPECT_TRUE(commands_->HasFocusedItem());
  commands_->RemoveSelected();
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"b2.txt", "c1.txt"}));
}

TEST_F(ListCommands, TheDetailsFollowTheSelectionAfterTheDelayOnlyWhenShown) {
  Prepare("<Name>", {"a.txt", "b.txt"});
  bool shown = false;
  // The lambda reads the variable at each call, so changing it below is enough to show or hide the
  // details.
  commands_->DetailsShown = [&] { return shown; };
  std::vector<TRenInfo*> due;
  QObject::connect(commands_.get(), &TListCommands::ItemDetailsDue, [&](TRenInfo* item) { due.push_back(item); });
  Select({0});
  EXPECT_FALSE(commands_->FileInfoTimer().isActive());
  shown = true;
  Select({1});
  EXPECT_TRUE(commands_->FileInfoTimer().isActive());
  EXPECT_EQ(commands_->FileInfoTimer().interval(), 200);
  // Lets the event loop run until the timer has fired.
  EXPECT_TRUE(test::ProcessUntil([&] { return !due.empty(); }));
  // Exactly one item is reported, the one selected while the details were shown; the earlier
  // selection of a.txt is not made up for.
  EXPECT_EQ(due, (std::vector<TRenInfo*>{controller_->Items()[1]}));
}

// Loading a method list brings the commands and the details in line with the grid, as
// every list command does.
TEST_F(ListCommands, LoadingAMethodListUpdatesTheSelectionControls) {
  Prepare("<Name>", {"a.txt", "b.txt"});
  commands_->DetailsShown = [] { return true; };
  Select({1});
  // Selecting has just started the timer. Stopped here, it can be active at the end only if
  // loading started it.
  commands_->FileInfoTimer().stop();
  int updates = 0;
  // Connected after the selection was made, so only updates caused by loading are counted.
  QObject::connect(commands_.get(), &TListCommands::SelectionChanged, [&] { ++updates; });
  controller_->LoadMethodsFile(home_ / "list.vant", false);
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(commands_->FileInfoTimer().isActive());
  EXPECT_TRUE(commands_->HasFocusedItem());
}

}  // namespace
}  // namespace vant
