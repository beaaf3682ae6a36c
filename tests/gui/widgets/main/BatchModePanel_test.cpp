// The pair-renaming switch the mode row above the grid and the compact menu share.
#include "gui/widgets/main/BatchModePanel.h"

#include <gtest/gtest.h>

#include <QToolButton>

#include <vector>

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/core/BatchModePanelLogic.h"
#include "gui/core/MainController.h"

namespace vant {
namespace {

using test::FindChild;

class PairRenamingSwitch : public test::MainWindowTest {
 protected:
  test::FakeUi ui_;
};

TEST_F(PairRenamingSwitch, ASwitchChangesTheSettingShowsItAndTellsOnceTheSettingHoldsIt) {
  // Set before the action is built, so the unchecked state it starts with comes from a known
  // setting.
  MutableConfig().PairRename = false;
  TPairRenamingAction action(ui_, nullptr);
  EXPECT_EQ(action.objectName(), QStringLiteral("mniPairRenaming"));
  EXPECT_EQ(action.text(), QStringLiteral("&Pair renaming"));
  EXPECT_TRUE(action.isCheckable());
  EXPECT_FALSE(action.isChecked());
  std::vector<bool> told;  // the setting at each Switched
  // Reads the setting inside the handler, so the list records what it held when the signal
  // arrived. The expected {true, false} means the setting was written first and each trigger gave
  // one signal.
  QObject::connect(&action, &TPairRenamingAction::Switched, [&] { told.push_back(Config.PairRename); });

  action.trigger();
  EXPECT_TRUE(Config.PairRename);
  EXPECT_TRUE(action.isChecked());
  action.trigger();
  EXPECT_FALSE(Config.PairRename);
  EXPECT_FALSE(action.isChecked());
  EXPECT_EQ(told, (std::vector<bool>{true, false}));

  // A change made elsewhere (a loaded method list) shows when asked, and is no switch.
  MutableConfig().PairRename = true;
  // Takes the checked state from the setting without emitting Switched, so the count stays at the
  // 2 from the triggers.
  action.ShowState();
  EXPECT_TRUE(action.isChecked());
  EXPECT_EQ(told.size(), 2u);
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(PairRenamingSwitch, TheModeRowsButtonIsTheSwitchAndShowsItWithTheModes) {
  TVantMainController controller(ui_);
  TBatchModePanelLogic logic(controller);
  // Declared after the controller and the logic, so the window and the row it owns are destroyed
  // before the logic the row was built on.
  QWidget window;
  auto* action = new TPairRenamingAction(ui_, &window);
  auto* row = new TFileFolderModeRow(ui_, logic, action, &window);
  EXPECT_EQ(row->PairRenaming(), action);
  EXPECT_EQ(FindChild<QToolButton>(*row, "btnPairRenaming")->defaultAction(), action);
  // Trying off and then on means the second pass has to change the action, which happens through
  // ShowModes.
  for (bool on : {false, true}) {
    MutableConfig().PairRename = on;
    row->ShowModes();
    EXPECT_EQ(action->isChecked(), on);
  }
}

}  // namespace
}  // namespace vant
