// The undo dialog's window over an undo folder of real runs.
#include "gui/widgets/dialogs/UndoBatch.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>

#include <ctime>
#include <optional>
#include <string>

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/methods/Undo.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/ViewRows.h"
#include "gui/core/SettingsStore.h"
#include "platform/FileOps.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::FindChild;
using test::Exists;
using test::TempDir;
using test::WriteFile;

class UndoBatchForm : public test::MainWindowTest {
 protected:
  // A run that renamed "a" -> "a2" and "b" -> "b2" in `data_`, recorded in `undo_`.
  std::string RecordRun() {
    TUndoList list;
    for (const char* name : {"a", "b"}) {
      WriteFile(data_ / name, name);
      const std::string renamed = data_ / (std::string(name) + "2");
      EXPECT_TRUE(DoFileOperation(TBatchMode::Rename, data_ / name, renamed));
      list.Add(data_ / name, renamed);
    }
    return list.SaveToUndoFolder(undo_.Path(), std::time(nullptr));
  }
  test::FakeUi ui_;
  TempDir undo_;
  TempDir data_;
};

TEST_F(UndoBatchForm, SelectingARunShowsItsEntriesAndUndoingItEmptiesTheList) {
  RecordRun();
  WriteFile(undo_ / "1700000000.json", "[1, 2");
  TUndoBatchForm form(ui_, nullptr, undo_.Path());
  form.show();
  auto* jobs = FindChild<QListWidget>(form, "listUndoJobs");
  test::TViewRows fileRows(FindChild<QTreeView>(form, "listUndoFiles"));
  auto* files = &fileRows;
  auto* undo = FindChild<QPushButton>(form, "btnUndoList");
  ASSERT_EQ(jobs->count(), 2);
  EXPECT_FALSE(jobs->item(1)->flags() & Qt::ItemIsSelectable);  // the damaged file
  EXPECT_TRUE(FindChild<QLabel>(form, "lblSelectUndoJob")->isVisible());
  EXPECT_FALSE(files->isVisible());
  EXPECT_FALSE(undo->isEnabled());

  jobs->setCurrentRow(0);
  EXPECT_TRUE(files->isVisible());
  EXPECT_TRUE(undo->isEnabled());
  ASSERT_EQ(files->topLevelItemCount(), 2);
  EXPECT_EQ(files->headerItem()->text(1), QStringLiteral("Renamed item"));
  EXPECT_EQ(files->topLevelItem(1)->text(0), QStringLiteral("b"));
  EXPECT_EQ(files->topLevelItem(1)->text(1), QStringLiteral("b2"));
  EXPECT_EQ(files->topLevelItem(1)->text(2), QStringLiteral("OK"));

  // Unchecking a row by its box reaches the logic: only "a" comes back.
  files->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  undo->click();
  EXPECT_TRUE(Exists(data_ / "a"));
  EXPECT_TRUE(Exists(data_ / "b2"));
  EXPECT_FALSE(files->isVisible());
  EXPECT_FALSE(undo->isEnabled());
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].Text, "The batch has been successfully reverted.");

  jobs->setCurrentRow(0);
  ASSERT_EQ(files->topLevelItemCount(), 1);
  undo->click();
  EXPECT_TRUE(Exists(data_ / "b"));
  EXPECT_EQ(jobs->count(), 1);  // only the damaged file's row is left
}

// The rows say what the undo did before the message says it is done: reverted rows
// read so and are unticked while the message is up.
TEST_F(UndoBatchForm, RowsReadRevertedWhileTheSuccessMessageIsShown) {
  RecordRun();
  struct RowsAtMessage : test::FakeUi {
    std::optional<test::TViewRows> Files;
    std::vector<std::string> Rows;
    void ShowMessage(TMessageKind kind, const std::string& text) override {
      test::FakeUi::ShowMessage(kind, text);
      for (int i = 0; Files && i < Files->topLevelItemCount(); ++i) {
        const test::TViewRow row = Files->topLevelItem(i);
        Rows.push_back(row->text(2).toStdString() + (row->checkState(0) == Qt::Checked ? "|checked" : "|unchecked"));
      }
    }
  } ui;
  TUndoBatchForm form(ui, nullptr, undo_.Path());
  form.show();
  ui.Files.emplace(FindChild<QTreeView>(form, "listUndoFiles"));
  FindChild<QListWidget>(form, "listUndoJobs")->setCurrentRow(0);
  FindChild<QPushButton>(form, "btnUndoList")->click();
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Text, "The batch has been successfully reverted.");
  EXPECT_EQ(ui.Rows, (std::vector<std::string>{"Item reverted OK|unchecked", "Item reverted OK|unchecked"}));
}

// Choosing a run held the window until its file was read, with no way out. The window
// now paints meanwhile and, past the delay, shows the adding window, whose Cancel leaves
// no run chosen; choosing the run again reads it anew.
TEST_F(UndoBatchForm, ChoosingARunShowsProgressAfterTheDelayAndItsCancelLeavesNothingChosen) {
  RecordRun();
  TUndoBatchForm form(ui_, nullptr, undo_.Path());
  form.show();
  form.ProgressAfterMs = 0;
  auto* jobs = FindChild<QListWidget>(form, "listUndoJobs");
  test::TViewRows files(FindChild<QTreeView>(form, "listUndoFiles"));
  ui_.CancelAtUpdate = 1;
  jobs->setCurrentRow(0);
  ASSERT_EQ(ui_.ProgressWindows.size(), 1u);
  EXPECT_EQ(ui_.ProgressWindows[0].Text, "Analyzing files...");
  EXPECT_FALSE(ui_.ProgressWindows[0].Open);
  EXPECT_FALSE(form.Logic().HasSelection());
  EXPECT_FALSE(files.isVisible());
  EXPECT_TRUE(FindChild<QLabel>(form, "lblSelectUndoJob")->isVisible());
  EXPECT_FALSE(FindChild<QPushButton>(form, "btnUndoList")->isEnabled());
  EXPECT_TRUE(jobs->selectedItems().isEmpty());
  EXPECT_TRUE(ui_.Messages.empty());

  ui_.CancelAtUpdate = 0;
  jobs->setCurrentRow(0);
  EXPECT_EQ(ui_.ProgressWindows.size(), 2u);
  EXPECT_TRUE(form.Logic().HasSelection());
  ASSERT_EQ(files.topLevelItemCount(), 2);
  EXPECT_EQ(files.topLevelItem(1)->text(1), QStringLiteral("b2"));
}

// The dialog's SelectJob read the run twice: once through the selection's signal and
// once itself. Each read shows the adding window once here.
TEST_F(UndoBatchForm, SelectJobReadsTheRunOnceWhetherTheRowWasSelectedOrNot) {
  RecordRun();
  TUndoBatchForm form(ui_, nullptr, undo_.Path());
  form.show();
  form.ProgressAfterMs = 0;
  form.SelectJob(0);
  EXPECT_EQ(ui_.ProgressWindows.size(), 1u);
  EXPECT_TRUE(form.Logic().HasSelection());
  // Asked for again, the row selected already is read anew, once.
  form.SelectJob(0);
  EXPECT_EQ(ui_.ProgressWindows.size(), 2u);
  EXPECT_TRUE(form.Logic().HasSelection());
}

TEST_F(UndoBatchForm, TheJobListNamesEachRunsItemCountAndMode) {
  RecordRun();
  TUndoBatchForm form(ui_, nullptr, undo_.Path());
  const QString caption = FindChild<QListWidget>(form, "listUndoJobs")->item(0)->text();
  EXPECT_TRUE(caption.contains(QStringLiteral("2 items"))) << caption.toStdString();
  EXPECT_TRUE(caption.contains(QStringLiteral("Rename"))) << caption.toStdString();
}

// A screen reader announced the two lists as "list" and "tree" and nothing more.
TEST_F(UndoBatchForm, EveryControlTheKeyboardReachesHasAName) {
  RecordRun();
  TUndoBatchForm form(ui_, nullptr, undo_.Path());
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    if (widget->focusPolicy() & Qt::TabFocus) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      ASSERT_NE(accessible, nullptr) << widget->objectName().toStdString();
      EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty()) << widget->objectName().toStdString();
    }
  }
}

TEST_F(UndoBatchForm, ColumnWidthsAreStoredOnCloseAndRestoredOnOpen) {
  MutableConfig().UndoListViewColumnsWidth = "101,102,103,104,105";
  int shownLast = 0;
  {
    TUndoBatchForm form(ui_, nullptr, undo_.Path());
    form.ShowColumnWidths(SettingsStore().UndoColumnWidths());
    test::TViewRows fileRows(FindChild<QTreeView>(form, "listUndoFiles"));
    auto* files = &fileRows;
    EXPECT_EQ(files->columnWidth(2), 103);
    files->setColumnWidth(3, 204);
    files->setColumnWidth(4, 222);
    // Once the form is laid out (the runs are listed while the window gets its turns)
    // the last column fills what the others leave: it is stored as it is shown.
    shownLast = files->columnWidth(4);
    form.reject();
    SettingsStore().SetUndoColumnWidths(form.ColumnWidths());
  }
  EXPECT_EQ(Config.UndoListViewColumnsWidth, "101,102,103,204," + std::to_string(shownLast));
}

TEST_F(UndoBatchForm, TheJobMenuDeletesTheSelectedRun) {
  const std::string file = RecordRun();
  TUndoBatchForm form(ui_, nullptr, undo_.Path());
  auto* jobs = FindChild<QListWidget>(form, "listUndoJobs");
  jobs->setCurrentRow(0);
  FindChild<QAction>(form, "mniDeleteUndoJob")->trigger();
  EXPECT_FALSE(Exists(file));
  EXPECT_EQ(jobs->count(), 0);
  EXPECT_TRUE(Exists(data_ / "a2"));
}

// "Undo last batch..." opened the dialog with nothing chosen, the user left to find the
// batch just made. The batch's own run is chosen and shown; the newest when it is gone.
TEST_F(UndoBatchForm, ChoosingARunByItsFileShowsItsEntries) {
  const std::string older = RecordRun();
  TUndoList later;
  later.Add(data_ / "x", data_ / "y");
  later.SaveToUndoFolder(undo_.Path(), std::time(nullptr) + 60);
  TUndoBatchForm form(ui_, nullptr, undo_.Path());
  form.show();
  auto* jobs = FindChild<QListWidget>(form, "listUndoJobs");
  test::TViewRows files(FindChild<QTreeView>(form, "listUndoFiles"));
  ASSERT_EQ(jobs->count(), 2);
  form.ChooseRun(older);
  EXPECT_EQ(jobs->currentRow(), 1);
  ASSERT_TRUE(files.isVisible());
  ASSERT_EQ(files.topLevelItemCount(), 2);
  EXPECT_EQ(files.topLevelItem(0)->text(1), QStringLiteral("a2"));
  EXPECT_TRUE(FindChild<QPushButton>(form, "btnUndoList")->isEnabled());

  form.ChooseRun(undo_ / "gone.json");
  EXPECT_EQ(jobs->currentRow(), 0);
  ASSERT_EQ(files.topLevelItemCount(), 1);
  EXPECT_EQ(files.topLevelItem(0)->text(1), QStringLiteral("y"));
  EXPECT_TRUE(ui_.Messages.empty());
}

}  // namespace
}  // namespace vant
