// The columns dialog and the GPS values dialog as windows, and the main window's
// commands that open them.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <string>

#include "core/items/BatchList.h"
#include "core/items/Config.h"
#include "core/items/RenInfo.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/widgets/CustomizeCols.h"
#include "gui/widgets/GpsValues.h"
#include "gui/widgets/VantMain.h"

namespace vant {
namespace {

using test::FindChild;
class Dialogs : public test::MainWindowTest {
 protected:
  // As a fixture member it outlives the dialogs and windows that the test bodies create with it.
  test::FakeUi ui_;
};

// Two dialogs edit the same list in turn: the first is cancelled, the second accepted. Both work
// on "Path", row 2 of the default order.
TEST_F(Dialogs, ColumnsDialogTypesWidthsOfThreeDigitsAndOkWritesTheList) {
  TColumnList columns;
  columns.ResetToDefault();  // Filename, New Filename, Path, Error
  TCustomizeCols dialog(ui_, columns, true, nullptr);
  auto* selected = FindChild<QListWidget>(dialog, "lstColumns");
  auto* width = FindChild<QLineEdit>(dialog, "edtColumnWidth");
  ASSERT_EQ(selected->count(), 4);
  // Selecting a row loads that column's width into the edit, so the row must be chosen before
  // typing.
  selected->setCurrentRow(2);
  EXPECT_EQ(width->text(), QString::number(columns[2].Width()));
  // Cleared first, since the typed digits would otherwise join the old width and meet the
  // three-digit limit sooner.
  width->clear();
  QTest::keyClicks(width, "2000");  // the fourth digit does not fit
  EXPECT_EQ(width->text(), QStringLiteral("200"));
  QTest::keyClicks(width, "x");  // not a digit: refused, the width stays
  FindChild<QPushButton>(dialog, "btnTop")->click();
  // The selection follows the moved column to the top.
  EXPECT_EQ(selected->currentRow(), 0);
  selected->setCurrentRow(3);
  FindChild<QPushButton>(dialog, "btnRemove")->click();  // "Error"
  FindChild<QPushButton>(dialog, "btnCancel")->click();
  EXPECT_EQ(columns.Count(), 4u);  // Cancel changes nothing

  TCustomizeCols again(ui_, columns, true, nullptr);
  auto* list = FindChild<QListWidget>(again, "lstColumns");
  // Row 2 is "Path" again only because Cancel dropped the move. Had it been kept, the order would
  // be Path, Filename, New Filename, Error, and row 2 "New Filename".
  list->setCurrentRow(2);
  auto* edit = FindChild<QLineEdit>(again, "edtColumnWidth");
  edit->clear();
  QTest::keyClicks(edit, "999");
  FindChild<QPushButton>(again, "btnTop")->click();
  FindChild<QPushButton>(again, "btnOK")->click();
  ASSERT_EQ(columns.Count(), 4u);
  EXPECT_EQ(columns[0].Caption(), "Path");
  // The width moves with its column, and the others shift down by one.
  EXPECT_EQ(columns[0].Width(), 999);
  EXPECT_EQ(columns[1].Caption(), "Filename");
}

TEST_F(Dialogs, GpsValuesDialogListsNamesAndOkAppliesTheEditedOnes) {
  TBatchList items;
  int n = 0;
  for (const char* city : {"Lyon", "Lyon", "Nice"}) {
    // The list owns the item; the returned pointer is only borrowed to fill in the place names.
    TRenInfo* item = items.Add(std::make_unique<TRenInfo>("/p/" + std::to_string(++n) + ".jpg", true));
    item->Extra().GpsCity = city;
    item->Extra().GpsCountry = "France";
  }
  {
    TGPSValuesForm form(ui_, items, nullptr);
    auto* grid = FindChild<QTableWidget>(form, "ValueListEditor1");
    // Six stored values give three rows, because each distinct name is listed once: France, Lyon
    // and Nice.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("France"));
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("Lyon"));
    // Column 0 holds the name found in the items, column 1 its replacement.
    grid->item(1, 1)->setText(QStringLiteral("Lugdunum"));
    FindChild<QPushButton>(form, "btnCancel")->click();
  }
  EXPECT_EQ(items[0]->ExtraOrEmpty().GpsCity, "Lyon");
  // Built anew from the items, so row 1 is "Lyon" again after the cancelled edit.
  TGPSValuesForm form(ui_, items, nullptr);
  auto* grid = FindChild<QTableWidget>(form, "ValueListEditor1");
  grid->item(1, 1)->setText(QStringLiteral("Lugdunum"));
  FindChild<QPushButton>(form, "btnOK")->click();
  // One edited row changes both items that held "Lyon". Names whose rows were not edited keep
  // their values.
  EXPECT_EQ(items[0]->ExtraOrEmpty().GpsCity, "Lugdunum");
  EXPECT_EQ(items[1]->ExtraOrEmpty().GpsCity, "Lugdunum");
  EXPECT_EQ(items[2]->ExtraOrEmpty().GpsCity, "Nice");
  EXPECT_EQ(items[2]->ExtraOrEmpty().GpsCountry, "France");
}

TEST_F(Dialogs, TheMainWindowOffersTheColumnsDialogAndTheGpsCommand) {
  TVantMain window(ui_, {});
  auto* columnsMenu = FindChild<QMenu>(window, "PopupColumns");
  ASSERT_NE(columnsMenu, nullptr);
  // Menu and actions are looked up by object name, so renaming one in the window breaks this test.
  EXPECT_NE(columnsMenu->findChild<QAction*>(QStringLiteral("mniMoreColumns")), nullptr);
  ASSERT_NE(window.GpsValuesAction(), nullptr);
  // Checks that the accessor returns the GPS command itself and not another action.
  EXPECT_EQ(window.GpsValuesAction()->objectName(), QStringLiteral("mniGPSValues"));
  EXPECT_FALSE(window.GpsValuesAction()->isEnabled());  // no run has needed place names
}

}  // namespace
}  // namespace vant
