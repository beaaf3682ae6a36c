/*
 * Drives the pattern dialog with button clicks, keys and mouse events, and checks its list, its
 * edit and the caption of its Add button after each step. A test fills the configured patterns
 * before it builds the dialog, then works on the dialog's list. Accepting stores that list in
 * Config and the JSON file and puts the picked pattern into the target edit, while Cancel leaves
 * Config as it was. The Add button doubles as Edit: its caption depends on whether a list entry is
 * selected.
 */
#include "gui/widgets/dialogs/Pattern.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>

#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"

namespace vant {
namespace {

class Pattern : public test::MainWindowTest {
 protected:
  template <class W>
  static W* Find(QWidget& dialog, const char* name) {
    return test::FindChild<W>(dialog, name);
  }
  // Goes by the selection rather than the current row, which Qt tracks separately; -1 means that
  // nothing is selected.
  static int SelectedRow(QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
  }
  static QStringList Lines(QWidget& dialog) {
    QStringList lines;
    auto* list = Find<QListWidget>(dialog, "lstPatterns");
    for (int i = 0; i < list->count(); ++i) lines.append(list->item(i)->text());
    return lines;
  }

  test::FakeUi ui_;
};

TEST_F(Pattern, AddThenEditWithEnterInTheEdit) {
  MutableConfig().Patterns.Items = {"<Name>"};
  QLineEdit target(QStringLiteral("<Name>_<Inc Nr:1>"));
  TfrmPattern dialog(ui_, nullptr);
  dialog.SetSelectedPattern(target.text());
  dialog.SetTargetEdit(&target);
  dialog.show();
  // Qt gives a widget the keyboard focus only in an active window, so the setFocus calls below
  // depend on this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Patterns"));
  auto* edit = Find<QLineEdit>(dialog, "edtSelectedPattern");
  auto* add = Find<QPushButton>(dialog, "btnAdd");
  auto* list = Find<QListWidget>(dialog, "lstPatterns");
  // The target's text is not among the stored patterns, so it fills the edit but selects no row,
  // and the button offers Add.
  EXPECT_EQ(edit->text(), QStringLiteral("<Name>_<Inc Nr:1>"));
  EXPECT_EQ(SelectedRow(list), -1);
  EXPECT_EQ(add->text(), QStringLiteral("Add"));

  add->click();
  EXPECT_EQ(Lines(dialog), (QStringList{"<Name>", "<Name>_<Inc Nr:1>"}));
  EXPECT_EQ(SelectedRow(list), 1);
  EXPECT_EQ(add->text(), QStringLiteral("Edit"));

  // Selecting an entry, changing the edit and pressing Enter there updates it and
  // keeps the dialog open.
  list->setCurrentRow(0);
  EXPECT_EQ(edit->text(), QStringLiteral("<Name>"));
  edit->setFocus();
  edit->setText(QStringLiteral("<Name> copy"));
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Lines(dialog), (QStringList{"<Name> copy", "<Name>_<Inc Nr:1>"}));
  EXPECT_EQ(add->text(), QStringLiteral("Edit"));

  // New empties the edit; Enter outside it is OK.
  Find<QPushButton>(dialog, "btnNew")->click();
  EXPECT_EQ(edit->text(), QString());
  EXPECT_EQ(add->text(), QStringLiteral("Add"));
  EXPECT_EQ(SelectedRow(list), -1);
  list->setFocus();
  list->setCurrentRow(1);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(target.text(), QStringLiteral("<Name>_<Inc Nr:1>"));
  EXPECT_EQ(Config.Patterns.Items, (std::vector<std::string>{"<Name> copy", "<Name>_<Inc Nr:1>"}));
  // OK has to reach the disk as well as Config, so the file is parsed again here.
  const auto saved = nlohmann::json::parse(test::ReadFile(GetAppPath(apConfigJson)));
  EXPECT_EQ(saved.at("patterns"), nlohmann::json::array({"<Name> copy", "<Name>_<Inc Nr:1>"}));
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(Pattern, DeleteKeyAndMenuRemoveEntries) {
  MutableConfig().Patterns.Items = {"a", "b", "c"};
  TfrmPattern dialog(ui_, nullptr);
  dialog.show();
  auto* list = Find<QListWidget>(dialog, "lstPatterns");
  auto* add = Find<QPushButton>(dialog, "btnAdd");
  // The three deletions cover each place the selection can go: from row 2 of a, b, c it moves up
  // to b, from row 0 of a, b it stays at 0 where b now is, and after the only entry it becomes -1.
  list->setCurrentRow(2);
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(Lines(dialog), (QStringList{"a", "b"}));
  EXPECT_EQ(SelectedRow(list), 1);  // the new last entry
  EXPECT_EQ(Find<QLineEdit>(dialog, "edtSelectedPattern")->text(), QStringLiteral("b"));
  list->setCurrentRow(0);
  dialog.findChild<QAction*>(QStringLiteral("Delete1"))->trigger();
  EXPECT_EQ(Lines(dialog), (QStringList{"b"}));
  EXPECT_EQ(SelectedRow(list), 0);
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_TRUE(Lines(dialog).isEmpty());
  EXPECT_EQ(SelectedRow(list), -1);
  EXPECT_EQ(add->text(), QStringLiteral("Add"));

  // Cancel drops everything.
  Find<QPushButton>(dialog, "btnCancel")->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  // Deletions touch only the dialog's own list until OK, so all three patterns are still
  // configured.
  EXPECT_EQ(Config.Patterns.Items, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Pattern, DoubleClickPicksTheEntry) {
  MutableConfig().Patterns.Items = {"<Name>", "<Ext>_<Name>"};
  QLineEdit target;
  TfrmPattern dialog(ui_, nullptr);
  dialog.SetTargetEdit(&target);
  dialog.show();
  auto* list = Find<QListWidget>(dialog, "lstPatterns");
  const QRect second = list->visualItemRect(list->item(1));
  // Events go to the viewport because visualItemRect is in its coordinates. The single click comes
  // first because a Qt item view reports a double click only on the item that was pressed before
  // it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(target.text(), QStringLiteral("<Ext>_<Name>"));
}

}  // namespace
}  // namespace vant
