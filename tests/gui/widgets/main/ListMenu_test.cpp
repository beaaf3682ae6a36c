// The list's pop-up menu and the grid's F2 in the shown main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/MainController.h"
#include "gui/widgets/main/ShownMainWindow.h"

namespace vant {
namespace {

// Drives the list's commands through the fixture's main window, by menu actions and by key, and
// reads the outcome back from the controller's items. Each test first fills the list with
// AddFiles, then uses SelectRow to set the item the commands act on. Menu and actions are looked
// up by object name, so renaming one in the window makes a lookup return null.
class ListMenu : public test::ShownMainWindowTest {
 protected:
  // Writes each file to disk before its path is handed over, with its own name as content; the
  // list receives the paths in the given order.
  void AddFiles(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      test::WriteFile(files_ / name, name);
      paths.push_back(files_ / name);
    }
    window_->Controller().AddToList(paths);
  }
  void SelectRow(int row) {
    TItemsListHelper& helper = window_->ItemsHelper();
    // Sets the current index and selects the whole row in one call, dropping any earlier
    // selection.
    helper.Selection().setCurrentIndex(helper.Model().index(row, 1),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  QMenu* Popup() const { return window_->findChild<QMenu*>(QStringLiteral("PopupList")); }
  QAction* Action(const char* name) const { return window_->findChild<QAction*>(QLatin1String(name)); }
};

TEST_F(ListMenu, CommandsThatNeedAFocusedItemAreEnabledWithOneAndColumnsAreListed) {
  AddFiles({"b.txt", "a.txt"});
  ASSERT_NE(Popup(), nullptr);
  for (const char* name : {"Remove1", "mniOverrideNewName", "mniMarkSelected", "mniSaveToFile", "ClearList1"}) {
    ASSERT_NE(Action(name), nullptr) << name;
  }
  window_->ItemsHelper().Selection().clear();
  // Emitting the signal by hand runs whatever is connected to it without opening the menu, so it
  // is repeated after each selection change.
  emit Popup()->aboutToShow();
  EXPECT_FALSE(Action("Remove1")->isEnabled());
  EXPECT_TRUE(Action("mniRemoveErrors")->isEnabled());
  SelectRow(0);
  emit Popup()->aboutToShow();
  EXPECT_TRUE(Action("Remove1")->isEnabled());
  EXPECT_TRUE(Action("mniOverrideNewName")->isEnabled());

  auto* sortByColumn = window_->findChild<QMenu*>(QStringLiteral("mniSortByColumn"));
  ASSERT_NE(sortByColumn, nullptr);
  ASSERT_EQ(sortByColumn->actions().size(), static_cast<qsizetype>(window_->ItemsHelper().Columns()->Count()));
  EXPECT_EQ(sortByColumn->actions()[0]->text().toStdString(), "Filename");
  // The files went in as b, a; sorting by the first column must bring "a" to index 0.
  sortByColumn->actions()[0]->trigger();
  EXPECT_EQ(window_->Controller().Items()[0]->Name, "a");
  Action("Remove1")->trigger();
  EXPECT_EQ(window_->Controller().Items().Count(), 1u);
}

TEST_F(ListMenu, F2InTheGridOverridesTheNewNameAndElsewhereDoesNothing) {
  AddFiles({"a", "b"});
  SelectRow(0);
  auto* grid = window_->ItemsView();
  grid->setFocus();
  std::string caption;
  // Queued before the key press because the modal dialog holds up keyClick until it closes; the
  // timer fires while the dialog is open, fills it in and accepts it.
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    caption = dialog->windowTitle().toStdString();
    auto* pattern = dialog->findChild<QLineEdit*>(QStringLiteral("edtPattern"));
    ASSERT_NE(pattern, nullptr);
    pattern->setText(QStringLiteral("<Name>-x"));
    dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
  });
  QTest::keyClick(grid, Qt::Key_F2);
  EXPECT_EQ(caption, "Override new filename...");
  // The pattern <Name>-x on the file "a" gives "a-x"; the unselected second item keeps an empty
  // override.
  EXPECT_EQ(window_->Controller().Items()[0]->ExtraOrEmpty().NewNameOverride, "a-x");
  EXPECT_EQ(window_->Controller().Items()[1]->ExtraOrEmpty().NewNameOverride, "");

  // A key typed in another control is that control's.
  auto* edit = window_->findChild<QLineEdit*>(QStringLiteral("edtOutputFolder"));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  // Row 1 is made current so that F2 would have an item to act on if the grid's command reacted.
  SelectRow(1);
  QTest::keyClick(edit, Qt::Key_F2);
  EXPECT_EQ(window_->Controller().Items()[1]->ExtraOrEmpty().NewNameOverride, "");
  EXPECT_TRUE(ui_.Messages.empty());
}

}  // namespace
}  // namespace vant
