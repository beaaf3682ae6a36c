// The widget-free halves of the main window's panels: the status bar, the left
// panel, the batch-mode panel, the menu bar, the "List" group, the collision-rule
// group, the getting-started and result panels, the "Tools" and "Help" commands, the
// grid's pop-up menu, the adding commands, the presets combo, the "Options" group and
// the update banner.
#include <gtest/gtest.h>

#include <QItemSelectionModel>

#include <filesystem>

#include "core/items/list/Columns.h"
#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/methods/NameCollisionRules.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/RunControlFixture.h"
#include "gui/core/AddCommandsLogic.h"
#include "gui/core/BatchModePanelLogic.h"
#include "gui/core/CollisionRuleGroupLogic.h"
#include "gui/core/GettingStartedPanelLogic.h"
#include "gui/core/LeftPanelLogic.h"
#include "gui/core/ListGroupLogic.h"
#include "gui/core/ListMenuLogic.h"
#include "gui/core/MainCommandsLogic.h"
#include "gui/core/MainController.h"
#include "gui/core/MenuBarLogic.h"
#include "gui/core/OptionsGroupLogic.h"
#include "gui/core/PresetsComboLogic.h"
#include "gui/core/ResultPanelLogic.h"
#include "gui/core/StatusBarLogic.h"
#include "gui/core/UpdateBannerLogic.h"
#include "gui/core/UpdateCheck.h"
#include "metadata/ExifToolUtil.h"

namespace vant {
namespace {

// The return value answers for the current call, while LastResultLinkShown() is a latch. The call
// (true, true) sets it, and the later (false, true) returns false without clearing it. A first
// call without a result, (true, false), must not set it.
TEST(StatusBarLogic, TheLastResultLinkAppearsWithTheFirstResultShownAndStays) {
  TStatusBarLogic logic;
  EXPECT_FALSE(logic.ShowResult(true, false));
  EXPECT_FALSE(logic.LastResultLinkShown());
  EXPECT_TRUE(logic.ShowResult(true, true));
  EXPECT_TRUE(logic.LastResultLinkShown());
  EXPECT_FALSE(logic.ShowResult(false, true));
  EXPECT_TRUE(logic.LastResultLinkShown());
}

// The fourth value alone is handed in as the error flag; the texts are passed ready-made. The
// second SetTexts shows that the colour is taken back once the flag is false, so it does not stick
// like the last-result link.
TEST(StatusBarLogic, ErrorsTakeTheErrorColour) {
  TStatusBarLogic logic;
  logic.SetTexts({"   2 Items", "1 Errors", "Status: Got Errors", true});
  EXPECT_TRUE(logic.ErrorColour());
  EXPECT_EQ(logic.Texts().Errors, "1 Errors");
  logic.SetTexts({"   2 Items", "0 Errors", "Status: OK", false});
  EXPECT_FALSE(logic.ErrorColour());
}

TEST(StatusBarLogic, ALongPreviewsBarShowsFromItsFirstReportUntilItEnds) {
  TStatusBarLogic logic;
  EXPECT_FALSE(logic.PreviewShown());
  // A report of 0 percent already counts as a report, so the bar's visibility cannot be derived
  // from a percentage above zero.
  logic.PreviewProgress(0);
  EXPECT_TRUE(logic.PreviewShown());
  logic.PreviewProgress(35);
  EXPECT_TRUE(logic.PreviewShown());
  EXPECT_EQ(logic.PreviewPercent(), 35);
  logic.PreviewEnded();
  EXPECT_FALSE(logic.PreviewShown());
  // A preview after an ended one brings the bar back with its own percentage: 5 here, not the 35
  // left from the run before.
  logic.PreviewProgress(5);
  EXPECT_TRUE(logic.PreviewShown());
  EXPECT_EQ(logic.PreviewPercent(), 5);
}

// The Cancel button passes with and without the wheel, the grid passes with the wheel alone, and
// any other target is held back either way. The function is static, so the answer depends on its
// two arguments and not on whether a preview is running.
TEST(StatusBarLogic, WhileAPreviewHasItsTurnOnlyCancelAndTheWheelOverTheGridReachTheWindow) {
  using TTarget = TStatusBarLogic::TPreviewTarget;
  // The six rows are the full product of three targets and two wheel states. A new target needs
  // two more rows here.
  const struct {
    TTarget Target;
    bool Wheel;
    bool Passes;
  } cases[] = {
      {TTarget::CancelButton, false, true}, {TTarget::CancelButton, true, true}, {TTarget::Grid, true, true},
      {TTarget::Grid, false, false},        {TTarget::Other, true, false},       {TTarget::Other, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TStatusBarLogic::PreviewInputPasses(c.Target, c.Wheel), c.Passes)
        << static_cast<int>(c.Target) << " " << c.Wheel;
  }
}

TEST(LeftPanelLogic, OnePageShowsAtATime) {
  TLeftPanelLogic logic;
  EXPECT_EQ(logic.Page(), TLeftPanelLogic::lpMethods);
  logic.ShowPage(TLeftPanelLogic::lpFolderPanel);
  // Walking over all pages catches a page that stays visible next to the new one, which a check of
  // the folder panel alone would miss.
  for (size_t page = 0; page < TLeftPanelLogic::kPageCount; ++page) {
    EXPECT_EQ(logic.Shows(page), page == TLeftPanelLogic::lpFolderPanel) << page;
  }
}

// For a window of 1237 the limit is 80 %, or 989.6, so 989 is kept and 1000 is not. A saved width
// over the limit falls back to the minimum of 370 instead of being cut down to 989.
TEST(LeftPanelLogic, TheRestoredWidthKeepsTheMinimumAndLeavesTheListAFifth) {
  const struct {
    int Saved, Window, Expected;
  } cases[] = {
      {0, 1237, 370},     // nothing stored yet
      {500, 1237, 500},   // room enough
      {1000, 1237, 370},  // the list area would get less than a fifth
      {989, 1237, 989},   // just within 80 %
      {300, 1237, 370},   // below the minimum
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TLeftPanelLogic::RestoredWidth(c.Saved, c.Window), c.Expected) << c.Saved << " " << c.Window;
  }
  // Storing applies just the lower bound, 120 becoming 370. The upper one depends on the window's
  // width, which is not passed here, so it is checked when the width is restored.
  EXPECT_EQ(TLeftPanelLogic::StoredWidth(120), 370);
  EXPECT_EQ(TLeftPanelLogic::StoredWidth(420), 420);
}

// The fake UI is a fixture member because the controllers, which are locals of the tests, are
// built on it: it exists before them and is destroyed after them.
class BatchModePanelLogic : public test::MainWindowTest {
 protected:
  test::FakeUi ui_;
};

TEST_F(BatchModePanelLogic, TheOutputFolderShowsInMoveAndCopyModeAndIsTheMethodsFolder) {
  TVantMainController controller(ui_);
  TBatchModePanelLogic logic(controller);
  EXPECT_FALSE(logic.OutputFolderShown());
  logic.SetBatchMode(TBatchMode::Copy);
  EXPECT_EQ(controller.BatchMode, TBatchMode::Copy);
  EXPECT_TRUE(logic.OutputFolderShown());
  // The text goes straight into the controller's output folder method and is read back with its
  // "<Ext>" tag untouched. Tags must not be expanded here, or the edit would show something other
  // than what was typed.
  logic.SetOutputFolder("/tmp/out/<Ext>");
  EXPECT_EQ(controller.OutputFolderMethod->OutputFolder, "/tmp/out/<Ext>");
  EXPECT_EQ(logic.OutputFolder(), "/tmp/out/<Ext>");
}

TEST_F(BatchModePanelLogic, TheCurrentModesButtonIsTheBoldOne) {
  TVantMainController controller(ui_);
  TBatchModePanelLogic logic(controller);
  // The argument names the button asked about, true for files and false for folders. A new
  // controller starts in file mode, so the first button is the current one until
  // SetFileMode(false).
  EXPECT_TRUE(logic.ModeCurrent(true));
  EXPECT_FALSE(logic.ModeCurrent(false));
  logic.SetFileMode(false);
  EXPECT_FALSE(controller.FileMode());
  EXPECT_TRUE(logic.ModeCurrent(false));
  EXPECT_EQ(logic.ModeCaption(true), controller.ModeButtonCaption(true));
}

TEST_F(BatchModePanelLogic, PairRenamingToggles) {
  // The value is read first, so the test holds whatever the setting starts as. Toggling is static
  // and works on the shared settings, which is why Config shows the change without any logic
  // object.
  const bool before = Config.PairRename;
  TBatchModePanelLogic::TogglePairRenaming();
  EXPECT_EQ(TBatchModePanelLogic::PairRenaming(), !before);
  EXPECT_EQ(Config.PairRename, !before);
}

class MenuBarLogic : public test::MainWindowTest {};

TEST_F(MenuBarLogic, CollapsingFoldsIntoTheCompactRowAndExpandingRestoresTheSizingBefore) {
  // The sizing before collapsing is set explicitly, because Expand() has to come back to exactly
  // this value.
  MutableConfig().SetMenuSizing("normal");
  TMenuBarLogic logic;
  EXPECT_EQ(logic.ApplySizing(), TMenuSizing::Normal);
  // Collapse() and Expand() are static and are given no logic object. This object learns of them
  // through shared state when ApplySizing() is called again, so a caller has to apply the sizing
  // after either of them.
  TMenuBarLogic::Collapse();
  EXPECT_EQ(logic.ApplySizing(), TMenuSizing::SuperCompact);
  // The compact row's buttons take the compact size.
  EXPECT_EQ(logic.ControlSizing(), TMenuSizing::Compact);
  TMenuBarLogic::Expand();
  EXPECT_EQ(logic.ApplySizing(), TMenuSizing::Normal);
}

// The result depends on both the group and the sizing. In the compact bar, group 0 opens a menu
// and the rule group puts the focus into its box; in the super-compact row the rule group has no
// box to focus and opens the row's menu instead.
TEST_F(MenuBarLogic, AltAndALetterOpensTheCompactRowsMenuOrFocusesTheRuleBox) {
  MutableConfig().SetMenuSizing("compact");
  TMenuBarLogic logic;
  logic.ApplySizing();
  EXPECT_EQ(logic.OpenGroup(0), TMenuBarLogic::TOpen::GroupMenu);
  EXPECT_EQ(logic.OpenGroup(TMenuBarLogic::kRuleGroup), TMenuBarLogic::TOpen::FocusRuleBox);
  MutableConfig().SetMenuSizing("supercompact");
  // The sizing is applied again after the setting changes, so that the next OpenGroup() is asked
  // about the super-compact row and not the compact bar.
  logic.ApplySizing();
  EXPECT_EQ(logic.OpenGroup(TMenuBarLogic::kRuleGroup), TMenuBarLogic::TOpen::CompactRowMenu);
}

TEST_F(MenuBarLogic, TheBarMovesOnlyWhenItsPlaceChanges) {
  MutableConfig().MenuPosition = "auto";
  MutableConfig().SetMenuSizing("normal");
  TMenuBarLogic logic;
  logic.ApplySizing();
  // The widths below are offsets from the computed need, so the test does not depend on how wide
  // the bar really is.
  const int needed = MenuBarNeededWidth(false, 300, 700);
  EXPECT_FALSE(logic.Place(needed + 100, 300, 700));  // wide enough: stays in the list area
  EXPECT_FALSE(logic.AtTop());
  EXPECT_TRUE(logic.Place(needed - 100, 300, 700));  // too narrow: moves to the top
  EXPECT_TRUE(logic.AtTop());
  // Equality does not bring the bar back from the top; the move happens at needed + 1. Place()
  // returns whether the place changed, so a caller can skip the layout work on false.
  EXPECT_FALSE(logic.Place(needed, 300, 700));  // exactly enough: stays where it is
  EXPECT_TRUE(logic.Place(needed + 1, 300, 700));
  EXPECT_FALSE(logic.AtTop());
  // With "top" the width no longer matters: needed + 500 would leave the bar in the list area
  // under "auto", yet here it moves up.
  MutableConfig().MenuPosition = "top";
  EXPECT_TRUE(logic.Place(needed + 500, 300, 700));
  EXPECT_TRUE(logic.AtTop());
}

// The grid's row `row` becomes the focused and only selected one.
void FocusRow(TItemsListHelper& helper, int row) {
  // One call moves the current item and changes the selection. Rows widens the cell in column 0 to
  // its whole row, and ClearAndSelect drops whatever was selected before.
  helper.Selection().setCurrentIndex(helper.Model().index(row, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The logic is created unbound, so a test decides itself when to call Bind() and can check the
// state before and after it.
class ListGroupLogic : public test::RunControlTest {
 protected:
  void SetUp() override {
    // The base's SetUp has to run first, since the controller, the helper and the run control are
    // dereferenced in the next statement.
    RunControlTest::SetUp();
    commands_ = std::make_unique<TListCommands>(*controller_, *helper_, *control_);
    // The grid is given the address of the settings' own column list. Edits to
    // MutableConfig().ColumnsFiles are therefore edits to the grid's list, which the column tests
    // below rely on.
    helper_->SetColumns(&MutableConfig().ColumnsFiles);
    logic_ = std::make_unique<TListGroupLogic>(*controller_);
  }
  void TearDown() override {
    // Teardown goes against the order of creation: the logic may still be bound to the commands,
    // and the commands were built on the base's objects, so both go before the base's TearDown.
    logic_.reset();
    commands_.reset();
    RunControlTest::TearDown();
  }
  void Focus(int row) { FocusRow(*helper_, row); }
  // The pop-up's entry of the grid's Path column.
  std::optional<TColumnMenuEntry> PathEntry() const {
    // The entry is returned by value because the menu is a temporary that ends with the loop. No
    // Path entry at all gives nullopt, which is different from an entry that is present but
    // unchecked.
    for (const TColumnMenuEntry& entry : logic_->ColumnMenu()) {
      if (entry.Column.Kind() == ckPath) return entry;
    }
    return std::nullopt;
  }

  std::unique_ptr<TListCommands> commands_;
  std::unique_ptr<TListGroupLogic> logic_;
};

// Bind() is deliberately not called. A row is focused so that the commands would have something to
// act on, and the untouched list then shows that the missing binding is what stops them.
TEST_F(ListGroupLogic, BeforeTheGridIsBoundNothingRunsAndTheMovesAreOff) {
  Prepare("<Name>", {"a.txt", "b.txt"});
  Focus(0);
  logic_->Clear();
  logic_->Move(TMoveCommand::Bottom);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_FALSE(logic_->MovesEnabled());
  EXPECT_EQ(logic_->Columns(), nullptr);
  EXPECT_TRUE(logic_->ColumnMenu().empty());
}

TEST_F(ListGroupLogic, TheMovesFollowTheFocusedItemAndMoveIt) {
  logic_->Bind(helper_.get(), commands_.get());
  Prepare("<Name>", {"a.txt", "b.txt", "c.txt"});
  // Three items without a focused one are not enough: the moves go by the focus, not by the list's
  // length.
  EXPECT_FALSE(logic_->MovesEnabled());
  Focus(0);
  EXPECT_TRUE(logic_->MovesEnabled());
  logic_->Move(TMoveCommand::Bottom);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"b.txt", "c.txt", "a.txt"}));
  logic_->Clear();
  EXPECT_TRUE(ListNames().empty());
  // Clearing the list takes the focused item with it, so the moves switch off without a separate
  // call.
  EXPECT_FALSE(logic_->MovesEnabled());
  // Unbound again (the window closing), the commands no longer reach the list.
  Prepare("<Name>", {"d.txt"});
  Focus(0);
  // Null for both pointers unbinds. d.txt is focused at this point, so the moves are off because
  // of the binding and not for want of an item.
  logic_->Bind(nullptr, nullptr);
  logic_->Clear();
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"d.txt"}));
  EXPECT_FALSE(logic_->MovesEnabled());
}

TEST_F(ListGroupLogic, AColumnMenuClickHidesOrShowsTheColumnInTheGrid) {
  logic_->Bind(helper_.get(), commands_.get());
  EXPECT_EQ(logic_->Columns(), &MutableConfig().ColumnsFiles);
  // The menu's length is compared with what ColumnMenuEntries builds from the same settings, so a
  // new column kind does not break the test.
  EXPECT_EQ(logic_->ColumnMenu().size(), ColumnMenuEntries(Config.ColumnsFiles, true).size());
  // This copy is used for both clicks. The second one happens when the column is no longer in the
  // settings, so the toggle has to work from a column value and cannot count on finding it in the
  // list.
  std::optional<TColumnMenuEntry> path = PathEntry();
  ASSERT_TRUE(path.has_value());
  ASSERT_TRUE(path->Checked);
  const int gridColumns = helper_->Model().columnCount();

  logic_->ToggleColumn(path->Column);
  EXPECT_EQ(Config.ColumnsFiles.FindColumn(ckPath), nullptr);
  // A hidden column stays in the menu, merely unchecked; otherwise it could not be clicked back.
  // That is also why PathEntry() has a value here.
  EXPECT_FALSE(PathEntry()->Checked);
  EXPECT_EQ(helper_->Model().columnCount(), gridColumns - 1);

  // The same call with the same column restores it, because the direction is taken from whether
  // the list holds the column at that moment.
  logic_->ToggleColumn(path->Column);
  EXPECT_NE(Config.ColumnsFiles.FindColumn(ckPath), nullptr);
  EXPECT_TRUE(PathEntry()->Checked);
  EXPECT_EQ(helper_->Model().columnCount(), gridColumns);
}

TEST_F(ListGroupLogic, TheColumnsDialogsEndSavesTheColumnsAndTheGridFollowsOnlyAnOk) {
  logic_->Bind(helper_.get(), commands_.get());
  const size_t before = Config.ColumnsFiles.Count();
  const int gridColumns = helper_->Model().columnCount();
  // The dialog edits the grid's list in place.
  MutableConfig().ColumnsFiles.Delete(before - 1);
  logic_->ColumnsDialogClosed(false);
  // The settings' list is one shorter by now, but the grid's model still has its old count: after
  // a cancelled dialog the model is not rebuilt.
  EXPECT_EQ(helper_->Model().columnCount(), gridColumns);
  // Saved all the same: the settings read again keep the edit.
  MutableConfig().ColumnsFiles.Add(TColumn());
  // Adding a column brought the count in memory back to `before`. The load has to undo that, so
  // before - 1 can come from the stored settings and not from what was left in memory.
  MutableConfig().TryLoadConfig();
  EXPECT_EQ(Config.ColumnsFiles.Count(), before - 1);
  logic_->ColumnsDialogClosed(true);
  EXPECT_EQ(helper_->Model().columnCount(), gridColumns - 1);
}

class CollisionRuleGroupLogic : public test::MainWindowTest {
 protected:
  test::FakeUi ui_;
};

TEST_F(CollisionRuleGroupLogic, EachRuleShowsTheEditsOfWhatItUses) {
  TVantMainController controller(ui_);
  TCollisionRuleGroupLogic logic(controller);
  // The indexes are looked up by rule and not written as numbers, so reordering the rules leaves
  // the table valid.
  const TNameCollisionRuleManager& rules = controller.CollisionRuleManager;
  const struct {
    size_t Index;
    bool Separator, Pattern;
  } cases[] = {
      {rules.IndexOfRule(TNameCollisionRuleFail()), false, false},
      {rules.IndexOfRule(TNameCollisionRuleIgnore()), false, false},
      {rules.IndexOfRule(TNameCollisionRuleAppendNumber()), true, false},
      {rules.IndexOfRule(TNameCollisionRuleAppendImgSubsec()), true, false},
      {rules.IndexOfRule(TNameCollisionRuleAppendPattern()), true, true},
      {rules.IndexOfRule(TNameCollisionRuleNewName()), false, true},
  };
  // The number of captions must equal the number of rows, so a rule added without a row here fails
  // the test instead of going unchecked.
  EXPECT_EQ(logic.Captions().size(), std::size(cases));
  for (const auto& c : cases) {
    logic.Select(static_cast<int>(c.Index));
    EXPECT_EQ(logic.CurrentIndex(), static_cast<int>(c.Index));
    // Selecting has to change the controller's rule as well as the shown index; comparing both
    // catches a selection that never reaches the controller.
    EXPECT_EQ(rules.IndexOfRule(*controller.CollisionRule), c.Index);
    EXPECT_EQ(logic.SeparatorShown(), c.Separator) << logic.Captions()[c.Index];
    EXPECT_EQ(logic.PatternShown(), c.Pattern) << logic.Captions()[c.Index];
  }
}

TEST_F(CollisionRuleGroupLogic, TheDialogsAnswerIsTakenWholeAndOneOutsideTheRulesNotAtAll) {
  TVantMainController controller(ui_);
  TCollisionRuleGroupLogic logic(controller);
  const int appendPattern =
      static_cast<int>(controller.CollisionRuleManager.IndexOfRule(TNameCollisionRuleAppendPattern()));
  // An assertion that stops the test, because the loop below checks that exactly these accepted
  // values survive the refused answers.
  ASSERT_TRUE(logic.TakeDialogAnswer(appendPattern, "~", "<Num>"));
  EXPECT_EQ(logic.CurrentIndex(), appendPattern);
  // The new rule got the manager's values.
  EXPECT_EQ(controller.CollisionRule->Separator, "~");
  EXPECT_EQ(controller.CollisionRule->Pattern, "<Num>");
  // These are the first values outside the valid range on either side: with n rules the last valid
  // index is n - 1, so n is refused just like -1. A refusal must leave all three values alone;
  // taking "x" and "y" while rejecting the index would leave a mixed state.
  for (const int outside : {-1, static_cast<int>(logic.Captions().size())}) {
    EXPECT_FALSE(logic.TakeDialogAnswer(outside, "x", "y")) << outside;
    EXPECT_EQ(logic.CurrentIndex(), appendPattern);
    EXPECT_EQ(logic.Separator(), "~");
    EXPECT_EQ(logic.Pattern(), "<Num>");
  }
  // Typing into the edits changes the manager's values for the next rule.
  logic.SetSeparator("-");
  logic.SetPattern("<Name>");
  EXPECT_EQ(controller.CollisionRuleManager.Separator, "-");
  EXPECT_EQ(controller.CollisionRuleManager.Pattern, "<Name>");
}

class GettingStartedPanelLogic : public test::MainWindowTest {
 protected:
  test::FakeUi ui_;
};

TEST_F(GettingStartedPanelLogic, ShowsWhileBothListsAreEmptyUntilSkippedForGood) {
  TVantMainController controller(ui_);
  TGettingStartedPanelLogic logic(controller);
  // The setting is switched on explicitly, so that the panel's visibility below depends on the two
  // lists alone.
  MutableConfig().HelpGettingStarted = true;
  EXPECT_TRUE(logic.Shown());
  // Each list is filled by itself while the other is empty, so a panel that looked at one list
  // alone would fail in one of the two rounds. The item's second argument is true for the file
  // list and false for the folder list.
  for (TBatchList* list : {&controller.FileItems, &controller.FolderItems}) {
    list->Add(std::make_unique<TRenInfo>("/p/a.jpg", list == &controller.FileItems));
    EXPECT_FALSE(logic.Shown());
    list->Clear();
    EXPECT_TRUE(logic.Shown());
  }
  // Both lists are empty again here, so it is the setting changed by Skip() that hides the panel.
  TGettingStartedPanelLogic::Skip();
  EXPECT_FALSE(logic.Shown());
  // Saved at once: the settings read again keep it off.
  MutableConfig().HelpGettingStarted = true;
  // The value in memory was just set back to true, so false after the load proves that Skip()
  // wrote the settings itself.
  MutableConfig().TryLoadConfig();
  EXPECT_FALSE(Config.HelpGettingStarted);
}

TEST(ResultPanelLogic, ShowsOnlyWhenAskedAndThereIsAResult) {
  TResultPanelLogic logic;
  // Show() returns what is really shown, not what was asked for. A caller that sets a check mark
  // or button state should take the return value.
  EXPECT_FALSE(logic.Show(true));  // before the first batch
  EXPECT_FALSE(logic.Shown());
  logic.SetResult();
  EXPECT_TRUE(logic.Show(true));
  EXPECT_TRUE(logic.Shown());
  // Hiding the panel leaves the result in place, so it can be shown again without another batch.
  EXPECT_FALSE(logic.Show(false));
  EXPECT_FALSE(logic.Shown());
  EXPECT_TRUE(logic.HasResult());
}

class MainCommandsLogic : public test::MainWindowTest {
 protected:
  // exiftool writes JPEGs only.
  void SetUp() override {
    MainWindowTest::SetUp();
    // A made-up capability set keeps the tests independent of whether exiftool is installed and of
    // what its version can write.
    TExifToolCapabilities caps;
    caps.WritableExtensions = {".jpg"};
    InstallExifToolCapabilities(std::move(caps));
  }
  void TearDown() override {
    // The installed capabilities live outside the fixture, so without this reset they would carry
    // over into later tests of the same process.
    ResetExifToolCapabilities();
    MainWindowTest::TearDown();
  }
};

TEST_F(MainCommandsLogic, TheMetadataEditorOpensOnTheWholeListOrIsRefused) {
  TBatchList list;
  list.Add(std::make_unique<TRenInfo>("/p/drawing.png", true));
  // A list of one format is refused for the format itself, with the extension named in the
  // message. The refusal is a text to show, and nullopt means the editor may open.
  EXPECT_EQ(TMainCommandsLogic::MetadataTarget(list).Refusal, "File format \".png\" is not supported");
  list.Clear();
  TMainCommandsLogic::TMetadataTarget target = TMainCommandsLogic::MetadataTarget(list);
  EXPECT_EQ(target.Refusal, "List is empty");
  EXPECT_TRUE(target.Items.empty());

  // The list owns the items; the raw pointers stay usable while it holds them. The target's Items
  // are such borrowed pointers too, so they must not be kept beyond a change to the list.
  TRenInfo* first = list.Add(std::make_unique<TRenInfo>("/p/photo.jpg", true));
  TRenInfo* second = list.Add(std::make_unique<TRenInfo>("/p/second.jpg", true));
  second->Checked = false;  // unticked items are edited too
  target = TMainCommandsLogic::MetadataTarget(list);
  EXPECT_EQ(target.Refusal, std::nullopt);
  EXPECT_EQ(target.Items, (std::vector<TRenInfo*>{first, second}));

  list.Add(std::make_unique<TRenInfo>("/p/drawing.png", true));
  target = TMainCommandsLogic::MetadataTarget(list);
  // The list is now .jpg, .jpg, .png. The mix is what gets reported, although .png alone would be
  // refused for its format, and no partial set of the .jpg items is offered.
  EXPECT_EQ(target.Refusal, "All items in the list must have the same file extension");
  EXPECT_TRUE(target.Items.empty());
}

class ListMenuLogic : public test::RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    helper_->SetColumns(&MutableConfig().ColumnsFiles);
    // Stands in for the pattern window. The lambda reads pattern_ when it is called, so a test can
    // change the answer between two runs without installing it again, and it records the captions
    // for checking.
    logic_.AskPattern = [this](const TPatternRequest& request) -> std::optional<TPatternAnswer> {
      captions_.push_back(request.Caption);
      return TPatternAnswer{pattern_, false};
    };
  }
  void TearDown() override {
    // logic_ is a plain member and lives longer than TearDown, so it has to let go of the
    // controller, the helper and the run control before the base takes them down.
    logic_.Unbind();
    RunControlTest::TearDown();
  }
  void Focus(int row) { FocusRow(*helper_, row); }
  // The marks come in list order and so line up with ListNames(), which lets a case state both
  // after a move or a removal.
  std::vector<bool> Marks() const {
    std::vector<bool> marks;
    for (size_t i = 0; i < controller_->Items().Count(); ++i) marks.push_back(controller_->Items()[i]->Checked);
    return marks;
  }

  TListMenuLogic logic_;
  std::string pattern_;
  std::vector<std::string> captions_;
};

TEST_F(ListMenuLogic, TheEntriesThatNeedAFocusedItemWaitForOne) {
  using E = TListMenuEntry;
  const E focusedOnly[] = {E::Remove,         E::ClearList,       E::MarkMenu,          E::MarkSelected,
                           E::UnmarkSelected, E::MoveMenu,        E::OverrideNewName,   E::OpenContainingFolder,
                           E::SaveToFile,     E::SaveToCsvFile};
  // An entry is judged by itself and not by its sub-menu: MarkAll and MoveTop are enabled without
  // a focused item, although MarkMenu and MoveMenu are not.
  const E always[] = {E::RemoveErrors, E::RemoveUnchanged, E::RemoveUnmarked, E::RemoveByPattern,
                      E::MarkAll,      E::MarkNone,        E::InverseMarks,   E::MarkByPattern,
                      E::SelectAll,    E::SelectNone,      E::MoveTop,        E::SortByPattern,
                      E::RandomizeSorting};
  logic_.Bind(*controller_, *helper_, *control_);
  Prepare("<Name>", {"a.txt", "b.txt"});
  // NeedsFocusedItem() is the fixed property of an entry, and Enabled() adds the present state.
  // Checking both keeps an entry from being greyed out for another reason.
  for (E entry : focusedOnly) {
    EXPECT_TRUE(TListMenuLogic::NeedsFocusedItem(entry)) << static_cast<int>(entry);
    EXPECT_FALSE(logic_.Enabled(entry)) << static_cast<int>(entry);
  }
  for (E entry : always) {
    EXPECT_FALSE(TListMenuLogic::NeedsFocusedItem(entry)) << static_cast<int>(entry);
    EXPECT_TRUE(logic_.Enabled(entry)) << static_cast<int>(entry);
  }
  Focus(1);
  for (E entry : focusedOnly) EXPECT_TRUE(logic_.Enabled(entry)) << static_cast<int>(entry);
  // Without the commands (the window closing) nothing needing an item is offered.
  logic_.Unbind();
  EXPECT_EQ(logic_.Commands(), nullptr);
  // Row 1 is still focused in the grid, so the entries are off because of the unbinding.
  for (E entry : focusedOnly) EXPECT_FALSE(logic_.Enabled(entry)) << static_cast<int>(entry);
}

TEST_F(ListMenuLogic, EachEntryRunsItsCommandOnTheList) {
  using E = TListMenuEntry;
  // Entries run in order and the earlier ones prepare the state for the last. With row 1 focused,
  // UnmarkSelected turns true, true, true into true, false, true, and InverseMarks then gives
  // false, true, false. SelectNone before Remove shows that Remove takes nothing when nothing is
  // selected.
  struct Case {
    std::vector<E> entries;
    int focus;
    std::vector<std::string> names;
    std::vector<bool> marks;
  };
  // Items a.txt, b.txt, c.txt, all marked; the pattern window answers "b".
  const Case cases[] = {
      {{E::Remove}, 0, {"b.txt", "c.txt"}, {true, true}},
      {{E::ClearList}, 0, {}, {}},
      {{E::MarkNone}, 0, {"a.txt", "b.txt", "c.txt"}, {false, false, false}},
      {{E::MarkNone, E::MarkAll}, 0, {"a.txt", "b.txt", "c.txt"}, {true, true, true}},
      {{E::MarkNone, E::MarkSelected}, 1, {"a.txt", "b.txt", "c.txt"}, {false, true, false}},
      {{E::UnmarkSelected}, 1, {"a.txt", "b.txt", "c.txt"}, {true, false, true}},
      {{E::UnmarkSelected, E::InverseMarks}, 1, {"a.txt", "b.txt", "c.txt"}, {false, true, false}},
      {{E::UnmarkSelected, E::RemoveUnmarked}, 1, {"a.txt", "c.txt"}, {true, true}},
      {{E::RemoveByPattern}, 0, {"a.txt", "c.txt"}, {true, true}},
      {{E::MarkNone, E::MarkByPattern}, 0, {"a.txt", "b.txt", "c.txt"}, {false, true, false}},
      {{E::UnmarkByPattern}, 0, {"a.txt", "b.txt", "c.txt"}, {true, false, true}},
      {{E::MarkNone, E::MarkNotMatchingPattern}, 0, {"a.txt", "b.txt", "c.txt"}, {true, false, true}},
      {{E::SelectAll, E::Remove}, 0, {}, {}},
      {{E::SelectAll, E::SelectNone, E::Remove}, 0, {"a.txt", "b.txt", "c.txt"}, {true, true, true}},
      {{E::MoveBottom}, 0, {"b.txt", "c.txt", "a.txt"}, {true, true, true}},
      {{E::MoveDown}, 0, {"b.txt", "a.txt", "c.txt"}, {true, true, true}},
      {{E::MoveTop}, 2, {"c.txt", "a.txt", "b.txt"}, {true, true, true}},
      {{E::MoveUp}, 2, {"a.txt", "c.txt", "b.txt"}, {true, true, true}},
      // The sub-menus and the CSV file (the window's dialog) run nothing.
      {{E::MarkMenu, E::MoveMenu, E::SaveToCsvFile}, 0, {"a.txt", "b.txt", "c.txt"}, {true, true, true}},
  };
  logic_.Bind(*controller_, *helper_, *control_);
  pattern_ = "b";
  for (const Case& c : cases) {
    // The last entry is the one a case is about, so a failure is reported with its number.
    SCOPED_TRACE(static_cast<int>(c.entries.back()));
    Prepare("<Name>", {"a.txt", "b.txt", "c.txt"});
    Focus(c.focus);
    for (E entry : c.entries) logic_.Run(entry, "Caption");
    EXPECT_EQ(ListNames(), c.names);
    EXPECT_EQ(Marks(), c.marks);
    // Items left over from one case would change the expected names of the next. The list is
    // emptied behind the grid's back, so the grid is refreshed to match.
    controller_->Items().Clear();
    helper_->Refresh();
  }
  // The pattern window is titled by the entry's caption.
  captions_.clear();
  // The items are put in descending order, so that a sort that does nothing cannot pass.
  Prepare("<Name>", {"b.txt", "a.txt"});
  pattern_ = "<Name>";
  logic_.Run(E::SortByPattern, "Pattern");
  EXPECT_EQ(captions_, std::vector<std::string>{"Pattern"});
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
  // The order after shuffling is random and may even be unchanged, so the count is all that can be
  // checked: no item is lost or doubled.
  logic_.Run(E::RandomizeSorting);
  EXPECT_EQ(ListNames().size(), 2u);
}

TEST_F(ListMenuLogic, TheFocusedItemsFolderOpensAndTheListIsSavedAsText) {
  logic_.Bind(*controller_, *helper_, *control_);
  Prepare("<Name>", {"a.txt"});
  Focus(0);
  logic_.Run(TListMenuEntry::OpenContainingFolder);
  // Stops the test when no folder was opened, because the next line reads entry 0.
  ASSERT_EQ(ui_.OpenedUrls.size(), 1u);
  EXPECT_EQ(ui_.OpenedLocalFile(0), folder_) << ui_.OpenedUrls[0];
  const std::string target = home_ / "list.txt";
  // The fake UI takes its answers from a queue, so the file name has to be pushed before the
  // command that asks for it.
  ui_.FileNames.push_back(target);
  logic_.Run(TListMenuEntry::SaveToFile);
  // The saved text holds one full path per line, with a line break after the last one too.
  EXPECT_EQ(test::ReadFile(target), folder_ + "a.txt\n");
}

TEST_F(ListMenuLogic, SortByColumnOffersTheGridsColumnsAndSortsByOne) {
  EXPECT_TRUE(logic_.SortColumns().empty());
  logic_.Bind(*controller_, *helper_, *control_);
  const std::vector<TColumn*> columns = logic_.SortColumns();
  ASSERT_EQ(columns.size(), Config.ColumnsFiles.Count());
  // The pointers must lead to the settings' own columns and not to copies, so that the column
  // chosen in the menu is the very one the grid uses.
  for (size_t i = 0; i < columns.size(); ++i) EXPECT_EQ(columns[i], &MutableConfig().ColumnsFiles[i]) << i;
  EXPECT_EQ(logic_.Columns(), &MutableConfig().ColumnsFiles);
  EXPECT_EQ(logic_.Items(), &controller_->Items());

  Prepare("<Name>", {"b.txt", "c.txt", "a.txt"});
  TColumn* filename = nullptr;
  // The column is searched by kind, since its position depends on the user's column settings.
  for (TColumn* column : columns) {
    if (column->Kind() == ckName) filename = column;
  }
  ASSERT_NE(filename, nullptr);
  logic_.SortByColumn(filename);
  EXPECT_EQ(ListNames(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

class AddCommandsLogic : public test::MainWindowTest {
 protected:
  static std::vector<std::string> Names(const TBatchList& list) {
    std::vector<std::string> names;
    // The name and the extension are stored apart; joined without a separator they give the file
    // name, as in "a.txt".
    for (size_t i = 0; i < list.Count(); ++i) names.push_back(list[i]->Name + list[i]->Ext);
    return names;
  }
  test::FakeUi ui_;
};

TEST_F(AddCommandsLogic, DroppedNamesAreSortedOnlyWhenTheSettingSays) {
  test::WriteFile(files_ / "z.txt", "z");
  test::WriteFile(files_ / "a.txt", "a");
  const struct {
    bool Sort;
    std::vector<std::string> Expected;
  } cases[] = {{true, {"a.txt", "z.txt"}}, {false, {"z.txt", "a.txt"}}};
  for (const auto& c : cases) {
    // A new controller for each case starts with an empty list, so the files of the first case
    // cannot hide the order of the second.
    TVantMainController controller(ui_);
    TAddCommandsLogic logic(controller);
    MutableConfig().DragDropSort = c.Sort;
    // The names are dropped in descending order, so the sorted and the unsorted result differ.
    logic.AddDropped({files_ / "z.txt", files_ / "a.txt"});
    EXPECT_EQ(Names(controller.Items()), c.Expected) << c.Sort;
  }
  EXPECT_FALSE(TAddCommandsLogic::AcceptsDrop({}));
  EXPECT_TRUE(TAddCommandsLogic::AcceptsDrop({files_ / "a.txt"}));
}

TEST_F(AddCommandsLogic, EachAddCommandAsksItsOwnDialog) {
  test::WriteFile(files_ / "a.txt", "a");
  test::WriteFile(files_ / "b.txt", "b");
  // The list file holds a path per line. Loading it adds the b.txt it names and not list.txt
  // itself.
  test::WriteFile(files_ / "list.txt", files_ / "b.txt" + "\n");
  TVantMainController controller(ui_);
  TAddCommandsLogic logic(controller);
  // Adding files asks for several names and loading a list for one, so the answers go into
  // different queues. A command that opened the wrong dialog would find no answer there.
  ui_.FileLists.push_back(std::vector<std::string>{files_ / "a.txt"});
  logic.AddFiles();
  EXPECT_EQ(Names(controller.Items()), std::vector<std::string>{"a.txt"});
  ui_.FileNames.push_back(files_ / "list.txt");
  logic.LoadList();
  EXPECT_EQ(Names(controller.Items()), (std::vector<std::string>{"a.txt", "b.txt"}));
  int folderDialogs = 0;
  // An empty result means that the dialog was cancelled. The counter shows that it was asked once,
  // and the unchanged names show that cancelling adds nothing.
  controller.Adding().AskAddDir = [&](const TAddDirRequest&) -> std::optional<TAddDirResult> {
    ++folderDialogs;
    return std::nullopt;
  };
  logic.AddFolders();
  EXPECT_EQ(folderDialogs, 1);
  EXPECT_EQ(Names(controller.Items()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(AddCommandsLogic, TheCsvImportTakesFoldersInFolderModeAndAddsTheSourcesItNames) {
  test::WriteFile(files_ / "a.txt", "a");
  std::filesystem::create_directories(std::string(files_ / "folder"));
  TVantMainController controller(ui_);
  TAddCommandsLogic logic(controller);
  EXPECT_FALSE(logic.CsvSourcesAreFolders());
  // The same two sources are imported in both modes. File mode takes a.txt and passes over the
  // folder, and folder mode does the reverse, without an error for the source left out.
  logic.ImportNames({files_ / "a.txt", files_ / "folder"}, {"new a", "new folder"});
  EXPECT_EQ(Names(controller.Items()), std::vector<std::string>{"a.txt"});
  ASSERT_TRUE(controller.SetFileMode(false));
  EXPECT_TRUE(logic.CsvSourcesAreFolders());
  logic.ImportNames({files_ / "a.txt", files_ / "folder"}, {"new a", "new folder"});
  // Items() follows the mode: after the switch it is the folder list, so the a.txt added before
  // does not appear.
  EXPECT_EQ(Names(controller.Items()), std::vector<std::string>{"folder"});
}

class PresetsComboLogic : public test::MainWindowTest {
 protected:
  test::FakeUi ui_;
};

TEST_F(PresetsComboLogic, TheComboShowsTheNamedPresetOrKeepsItsEntryButNeverThePlaceholder) {
  TVantMainController controller(ui_);
  TPresetsComboLogic logic(controller);
  // With no recent presets the list still has one entry, the placeholder. It is a text to show and
  // not a preset, so even asking for it by its exact name gives -1.
  EXPECT_EQ(TPresetsComboLogic::Entries(), std::vector<QString>{QStringLiteral("No recently used presets")});
  EXPECT_EQ(logic.Refill(QStringLiteral("No recently used presets")), -1);
  EXPECT_TRUE(logic.Shown().isEmpty());

  MutableConfig().MethodsRecent.Items = {"/lists/Holiday.vant", "/lists/work.vant"};
  const struct {
    QString Select;
    int Index;
    QString Shown;
  } steps[] = {
      {QStringLiteral("WORK"), 1, QStringLiteral("work")},  // any case, shown as the entry reads
      {QString(), 1, QStringLiteral("work")},               // an empty name keeps the entry
      {QStringLiteral("holiday"), 0, QStringLiteral("Holiday")},
      {QStringLiteral("gone"), -1, QString()},
      {QString(), -1, QString()},
  };
  // The steps run on one object and build on each other. An empty name keeps "work" after the
  // first step, but keeps nothing after "gone" has emptied the combo. The entries are the files'
  // names without folder and extension.
  for (const auto& step : steps) {
    EXPECT_EQ(logic.Refill(step.Select), step.Index) << step.Select.toStdString();
    EXPECT_EQ(logic.Shown(), step.Shown) << step.Select.toStdString();
  }
}

TEST_F(PresetsComboLogic, EditedMethodsLeaveTheComboEmptyButTheSaveStartsAtTheirPreset) {
  TVantMainController controller(ui_);
  TPresetsComboLogic logic(controller);
  EXPECT_EQ(logic.SaveTarget(0), -1);  // no presets: nothing to start at
  MutableConfig().MethodsRecent.Items = {"/lists/a.vant", "/lists/b.vant"};
  EXPECT_EQ(logic.Refill(QStringLiteral("b")), 1);
  EXPECT_EQ(logic.SaveTarget(1), 1);
  // The return value tells whether the combo has to be cleared. With -1 it shows nothing already.
  EXPECT_FALSE(logic.MethodsEdited(-1));  // showing none, nothing to clear
  EXPECT_TRUE(logic.MethodsEdited(1));
  EXPECT_TRUE(logic.Shown().isEmpty());
  // With nothing shown, the save falls back to the preset remembered by MethodsEdited(1). An index
  // that is shown goes before the remembered one, as the next check has it.
  EXPECT_EQ(logic.SaveTarget(-1), 1);
  EXPECT_EQ(logic.SaveTarget(0), 0);  // a preset shown again is the one saved
  // A refill that shows a preset forgets the edited one; one that shows none keeps it.
  EXPECT_EQ(logic.Refill(QString()), -1);
  EXPECT_EQ(logic.SaveTarget(-1), 1);
  EXPECT_EQ(logic.Refill(QStringLiteral("a")), 0);
  // Showing "a" made the earlier edit of "b" irrelevant; without forgetting it, a later save would
  // start at the wrong preset.
  EXPECT_EQ(logic.SaveTarget(-1), -1);
  EXPECT_TRUE(logic.MethodsEdited(0));
  // Clearing the selection also drops the preset remembered one line above, unlike a refill that
  // merely shows none.
  logic.SelectionCleared();
  EXPECT_EQ(logic.SaveTarget(-1), -1);
}

TEST_F(PresetsComboLogic, AChoiceLoadsItsListAndARefusedOneShowsTheEntryShownBefore) {
  WriteMethodList(files_ / "kept.vant", "IMG");
  MutableConfig().MethodsRecent.Items = {files_ / "kept.vant", files_ / "other.vant"};
  TVantMainController controller(ui_);
  TPresetsComboLogic logic(controller);
  EXPECT_EQ(logic.Refill(QStringLiteral("other")), 1);
  // Refused() gives the index to put back when a choice is turned down: the entry shown last,
  // "other" at 1.
  EXPECT_EQ(logic.Refused(), 1);
  logic.Choose(0);
  // Exactly the one method of the written list must be there, so the choice replaced the
  // controller's methods with the file's content.
  ASSERT_EQ(controller.Methods.size(), 1u);
  EXPECT_TRUE(logic.CanSave());
  // The combo reports what it shows by name, and Refused() looks up the index from it. An empty
  // name means no entry and gives -1.
  logic.Showing(QStringLiteral("kept"));
  EXPECT_EQ(logic.Refused(), TPresetsComboLogic::IndexOf(QStringLiteral("kept")));
  logic.Showing(QString());
  EXPECT_EQ(logic.Refused(), -1);
}

class OptionsGroupLogic : public test::RunControlTest {};

TEST_F(OptionsGroupLogic, RefreshIsOfferedWithoutAutoTestAndPreviewsOnlyOnceBound) {
  EXPECT_TRUE(TOptionsGroupLogic::RefreshShown(false));
  EXPECT_FALSE(TOptionsGroupLogic::RefreshShown(true));
  TOptionsGroupLogic logic;
  Prepare("<Name>X", {"a.txt"});
  // Preparing the list may itself run previews, so the checks below count from this number and not
  // from zero.
  const size_t previews = control_->PreviewCount();
  // Before the run control is bound (and after the window unbinds it) nothing runs.
  logic.AutoTestSwitched(false);
  logic.Refresh();
  // Switching auto-test off without a binding must not reach the run control, so its automatic
  // refresh is still on.
  EXPECT_TRUE(control_->AutoRefresh());
  EXPECT_EQ(control_->PreviewCount(), previews);

  logic.Bind(control_.get());
  logic.AutoTestSwitched(false);
  EXPECT_FALSE(control_->AutoRefresh());
  logic.Refresh();
  // Refresh() previews exactly once even with the automatic refresh off, and the new name follows
  // from the "<Name>X" pattern: a.txt becomes aX.txt.
  EXPECT_EQ(control_->PreviewCount(), previews + 1);
  EXPECT_EQ(controller_->Items()[0]->NewName, "aX.txt");
  logic.AutoTestSwitched(true);
  EXPECT_TRUE(control_->AutoRefresh());
  logic.Bind(nullptr);
  logic.Refresh();
  // The total is one preview from the bound Refresh(), one from switching auto-test on and none
  // from the Refresh() after unbinding.
  EXPECT_EQ(control_->PreviewCount(), previews + 2);  // switching on previewed once
}

// A check that answers at once with `answer`, as the stored state of a known update
// does, and counts how often it was asked.
class AnsweringUpdateCheck : public IUpdateCheck {
 public:
  // The counter is a reference because the check is handed over to the logic, after which the test
  // has no access to it. The counted variable must therefore outlive the logic.
  AnsweringUpdateCheck(int& starts, bool answer) : starts_(starts), answer_(answer) {}
  void Start(std::function<void(bool)> done) override {
    ++starts_;
    // The answer arrives before Start() returns, so the caller must be ready for its callback to
    // run inside its own call.
    done(answer_);
  }

 private:
  int& starts_;
  bool answer_;
};

class UpdateBannerLogic : public test::MainWindowTest {};

TEST_F(UpdateBannerLogic, TheBannerShowsOnlyWhenAnAllowedCheckTellsOfANewVersion) {
  const struct {
    bool Setting;    // "main.checkforupdates"
    bool Installed;  // a check was installed
    bool Answer;     // a new version exists
    int Starts;
    bool Shown;
  } cases[] = {
      {true, true, true, 1, true},   {true, true, false, 1, false},  {false, true, true, 0, false},
      {true, false, true, 0, false}, {false, false, false, 0, false},
  };
  for (const auto& c : cases) {
    MutableConfig().CheckForUpdates = c.Setting;
    int starts = 0;
    int told = 0;
    // The logic is declared after the two counters, so it and the check it owns are destroyed
    // before the variables they refer to.
    TUpdateBannerLogic logic;
    if (c.Installed) logic.SetCheck(std::make_unique<AnsweringUpdateCheck>(starts, c.Answer));
    // The banner must already count as shown when the callback runs, since the window reads
    // Shown() from there. With the setting off the check is not even asked, and without an
    // installed check Start() does nothing.
    logic.Start([&] {
      ++told;
      EXPECT_TRUE(logic.Shown());
    });
    EXPECT_EQ(starts, c.Starts) << c.Setting << c.Installed << c.Answer;
    EXPECT_EQ(logic.Shown(), c.Shown) << c.Setting << c.Installed << c.Answer;
    EXPECT_EQ(told, c.Shown ? 1 : 0) << c.Setting << c.Installed << c.Answer;
  }
}

TEST_F(UpdateBannerLogic, CloseHidesTheBannerAKnownNewVersionShowed) {
  TUpdateBannerLogic logic;
  EXPECT_FALSE(logic.Shown());
  // A version known from elsewhere shows the banner directly, with neither a check nor a Start()
  // call.
  logic.NewVersionFound();
  EXPECT_TRUE(logic.Shown());
  logic.Close();
  EXPECT_FALSE(logic.Shown());
}

}  // namespace
}  // namespace vant
