/*
 * Runs the commands behind the items grid (sorting, moving, dropping, sizing, removing, marking
 * and opening) against a real model and selection, with no grid widget. The fixture connects one
 * helper to its own item and column lists, and a model tester watches the model during each test.
 * A typical test fills the list with AddAll, picks rows with Select, gives a command and reads the
 * order back with Letters. Items changed directly in the list reach the model through Refresh.
 * Grid column 0 has no entry in the column list, so grid column n belongs to columns_[n - 1].
 */
#include "gui/core/ItemsListHelper.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/Columns.h"
#include "core/items/list/RenInfo.h"
#include "gui/FakeUi.h"

namespace vant {
namespace {

// A grid of fixed size: 600 pixels for the data columns; a column's content needs
// 100 pixels plus its index.
class FakeGrid : public IItemsGrid {
 public:
  int DataAreaWidth() const override { return 600; }
  int ContentWidth(int gridColumn) const override {
    // An entry in Content replaces the default width. With {2, 260}, column 2 needs 260 pixels
    // while column 3 still needs 103.
    const auto wide = Content.find(gridColumn);
    return wide != Content.end() ? wide->second : 100 + gridColumn;
  }
  // Changes no width; the count lets a test see that the helper passed new widths on to the grid.
  void ApplyColumnWidths() override { ++Applied; }
  int Applied = 0;
  std::map<int, int> Content;  // grid column -> the width its content needs
};

// The declaration order is also the order of lifetimes. The helper is built on ui_ and given
// pointers to items_ and columns_, so it comes after them; the tester watches the helper's model,
// so it comes last and is destroyed first.
class ItemsListHelper : public ::testing::Test {
 protected:
  void SetUp() override {
    columns_ = TColumnList::CreateDefaultSet();  // Filename, New Filename, Path, Error
    helper_.SetColumns(&columns_);
    helper_.SetItems(&items_);
    // Fatal mode aborts the run as soon as the model breaks the rules of Qt's item models, so
    // every test here also checks the signals sent for its changes.
    tester_ = std::make_unique<QAbstractItemModelTester>(&helper_.Model(),
                                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
  }

  // Items "/t/a.jpg", "/t/b.jpg" ... for each letter.
  void AddAll(const std::string& letters) {
    for (char c : letters) {
      auto item = std::make_unique<TRenInfo>(std::string("/t/") + c + ".jpg", true);
      item->NewPath = item->Path;
      // The new name equals the current one, so these items count as unchanged until a test gives
      // them another.
      item->NewName = std::string(1, c) + ".jpg";
      items_.Add(std::move(item));
    }
    helper_.Refresh();
  }
  // Name holds no extension, so "a.jpg", "b.jpg" and "c.jpg" read as "abc".
  std::string Letters() const {
    std::string text;
    for (size_t i = 0; i < items_.Count(); ++i) text += items_[i]->Name;
    return text;
  }
  void Select(const std::vector<int>& rows) {
    QItemSelectionModel& selection = helper_.Selection();
    selection.clearSelection();
    for (int row : rows) {
      selection.select(helper_.Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Focuses the first row given, which need not be the topmost. NoUpdate moves the focus without
    // touching the selection just made. With no rows, the former focus stays.
    if (!rows.empty()) selection.setCurrentIndex(helper_.Model().index(rows.front(), 1), QItemSelectionModel::NoUpdate);
  }

  test::FakeUi ui_;
  TBatchList items_;
  TColumnList columns_;
  TItemsListHelper helper_{ui_};
  std::unique_ptr<QAbstractItemModelTester> tester_;
};

TEST_F(ItemsListHelper, ThreeClicksOnOneHeaderSortAscendingDescendingAscending) {
  AddAll("cab");
  const char* expected[] = {"abc", "cba", "abc"};
  for (const char* order : expected) {
    helper_.HeaderClick(1);
    EXPECT_EQ(Letters(), order);
  }
  // Another column starts ascending again; the Error column cannot sort.
  helper_.HeaderClick(3);
  EXPECT_EQ(Letters(), "abc");
  helper_.HeaderClick(1);
  EXPECT_EQ(Letters(), "abc");
  helper_.HeaderClick(1);
  EXPECT_EQ(Letters(), "cba");
  EXPECT_FALSE(helper_.SortByGridColumn(helper_.GetColumn(4)));
  helper_.HeaderClick(4);
  // Neither the Error column nor column 0 sorts, so the descending order from the last Filename
  // click remains.
  helper_.HeaderClick(0);
  EXPECT_EQ(Letters(), "cba");
}

TEST_F(ItemsListHelper, MovingUpGathersTheSelectionAndKeepsItSelected) {
  AddAll("abcdef");
  QSignalSpy updated(&helper_, &TItemsListHelper::ListUpdated);
  Select({2, 5});
  // "c" goes up from row 2 to row 1 and "f" joins it in row 2. The rows passed, "b", "d" and "e",
  // keep their order below. The focus follows "c", and the whole move sends one ListUpdated.
  helper_.MoveSelectedUp(1);
  EXPECT_EQ(Letters(), "acfdeb");
  EXPECT_EQ(helper_.SelectedRows(), (std::vector<int>{1, 2}));
  EXPECT_EQ(helper_.Selection().currentIndex().row(), 1);
  EXPECT_EQ(updated.count(), 1);

  // A single first row does not move.
  Select({0});
  helper_.MoveSelectedUp(1);
  EXPECT_EQ(Letters(), "acfdeb");
  EXPECT_EQ(helper_.SelectedRows(), (std::vector<int>{0}));

  Select({3, 4});
  helper_.MoveSelectedTop();
  EXPECT_EQ(Letters(), "deacfb");
  // Nothing is selected anew: the selection must have followed "d" and "e" to the top for this
  // command to take them to the bottom.
  helper_.MoveSelectedBottom();
  EXPECT_EQ(Letters(), "acfbde");
  EXPECT_EQ(helper_.SelectedRows(), (std::vector<int>{4, 5}));
  helper_.MoveSelectedDown(1);
  EXPECT_EQ(Letters(), "acfbde");
}

TEST_F(ItemsListHelper, DroppingRows) {
  AddAll("abcdef");
  Select({2, 3});
  helper_.DragDrop(3);  // inside the selection
  EXPECT_EQ(Letters(), "abcdef");
  helper_.DragDrop(0);
  EXPECT_EQ(Letters(), "cdabef");
  // The block now lies in rows 0 and 1. The drop counts as one on row 5, so its last row moves
  // down by 4.
  helper_.DragDrop(-1);  // below the last row
  EXPECT_EQ(Letters(), "abefcd");
  EXPECT_EQ(helper_.SelectedRows(), (std::vector<int>{4, 5}));
}

TEST_F(ItemsListHelper, SpaceTogglesWithoutTheSignalTheCheckBoxWithIt) {
  AddAll("ab");
  QSignalSpy changed(&helper_, &TItemsListHelper::CheckChanged);
  Select({1});
  helper_.ToggleFocusedChecked();
  EXPECT_FALSE(items_[1]->Checked);
  EXPECT_EQ(changed.count(), 0);
  // Sets the check state through the model, the way a view does when its check box is clicked.
  helper_.Model().setData(helper_.Model().index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_FALSE(items_[0]->Checked);
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(ItemsListHelper, HeaderWidths) {
  FakeGrid grid;
  helper_.SetGrid(&grid);
  // A width below the minimum is raised to 50, and the corrected value is both returned and
  // stored. Column 0 instead keeps its fixed 22 pixels whatever width is asked for.
  EXPECT_EQ(helper_.HeaderSized(1, 40), 50);
  EXPECT_EQ(columns_[0].Width(), 50);
  EXPECT_EQ(helper_.HeaderSized(2, 320), 320);
  EXPECT_EQ(columns_[1].Width(), 320);
  EXPECT_EQ(helper_.HeaderSized(0, 40), 22);

  // Shares the 600 pixels equally among four columns, 150 each, replacing the 50 and 320 set
  // before.
  helper_.FitColumns();
  for (size_t i = 0; i < columns_.Count(); ++i) EXPECT_EQ(columns_[i].Width(), 150) << i;

  columns_.Add(TColumn(ckSize, ""));
  helper_.RebuildColumns();
  // An empty grid (after a batch took every row) gives no content to fit: fitted to
  // their headers, the names would be cut from then on.
  helper_.AutoSizeChangingColumns();
  for (size_t i = 0; i < columns_.Count(); ++i) EXPECT_EQ(columns_[i].Width(), 150) << i;
  AddAll("ab");
  helper_.AutoSizeChangingColumns();
  // Filename, New Filename and Error are sized; Path and Size keep their widths.
  EXPECT_EQ(columns_[0].Width(), 101);
  EXPECT_EQ(columns_[1].Width(), 102);
  EXPECT_EQ(columns_[2].Width(), 150);
  EXPECT_EQ(columns_[3].Width(), 104);
  EXPECT_EQ(columns_[4].Width(), 150);
  EXPECT_GE(grid.Applied, 3);
  // The grid is local to the test and is destroyed before the fixture's helper, so the helper must
  // let go of its pointer first.
  helper_.SetGrid(nullptr);
}

// After a preview the New Filename column stayed cut while half the grid was empty.
TEST_F(ItemsListHelper, APreviewFitsTheColumnsItFillsIntoTheFreeWidthUnlessTheUserSizedThem) {
  FakeGrid grid;
  helper_.SetGrid(&grid);
  // Setting a width directly on the column does not mark it as sized by the user; HeaderSized
  // does.
  for (size_t i = 0; i < columns_.Count(); ++i) columns_[i].SetWidth(100);  // 400 of 600
  // Filename, New Filename, Path, Error: every one wider than its column.
  grid.Content = {{1, 500}, {2, 260}, {3, 500}, {4, 200}};
  helper_.FitPreviewColumns();
  EXPECT_EQ(columns_[0].Width(), 100) << "a preview does not fill the current names";
  EXPECT_EQ(columns_[1].Width(), 100) << "nothing to fit in an empty grid";

  AddAll("ab");
  const int applied = grid.Applied;
  // The columns use 400 of 600 pixels, leaving 200. New Filename takes 160 to reach 260, and
  // Error, which wants 200, gets the remaining 40 and ends at 140. Filename and Path stay at 100
  // although their content is wider.
  helper_.FitPreviewColumns();
  EXPECT_EQ(columns_[0].Width(), 100);
  EXPECT_EQ(columns_[1].Width(), 260);
  EXPECT_EQ(columns_[2].Width(), 100);
  EXPECT_EQ(columns_[3].Width(), 140) << "only the room that was left";
  EXPECT_GT(grid.Applied, applied);

  // Sized by the user: left alone from then on, the other column grows instead.
  for (size_t i = 0; i < columns_.Count(); ++i) columns_[i].SetWidth(100);
  EXPECT_EQ(helper_.HeaderSized(2, 120), 120);
  // The widths now add up to 420, leaving 180. New Filename is passed over, so Error can grow by
  // the full 100 it needs.
  helper_.FitPreviewColumns();
  EXPECT_EQ(columns_[1].Width(), 120);
  EXPECT_EQ(columns_[3].Width(), 200);
  helper_.SetGrid(nullptr);
}

TEST_F(ItemsListHelper, RemovalCommands) {
  AddAll("abcdef");
  items_[1]->Checked = false;
  items_[4]->Checked = false;
  items_[2]->NewName = "x.jpg";
  QSignalSpy updated(&helper_, &TItemsListHelper::ListUpdated);

  Select({0, 5});
  helper_.RemoveSelected();
  EXPECT_EQ(Letters(), "bcde");
  EXPECT_TRUE(helper_.SelectedRows().empty());
  // Only "c" has a new name that differs. Check marks play no part: "d" is checked and goes just
  // like the unchecked "b" and "e".
  helper_.RemoveUnchanged();
  EXPECT_EQ(Letters(), "c");
  helper_.ClearItems();
  EXPECT_EQ(Letters(), "");
  EXPECT_EQ(updated.count(), 3);

  AddAll("abc");
  items_[1]->Checked = false;
  helper_.RemoveUnchecked();
  EXPECT_EQ(Letters(), "ac");
  helper_.RemoveChecked();
  EXPECT_EQ(Letters(), "");
}

TEST_F(ItemsListHelper, MarkingRows) {
  AddAll("abcd");
  Select({1, 2});
  helper_.SetCheckedRows(false, true);
  EXPECT_EQ((std::vector<bool>{items_[0]->Checked, items_[1]->Checked, items_[2]->Checked, items_[3]->Checked}),
            (std::vector<bool>{true, false, false, true}));
  // With false as the second argument the selection is ignored and all rows are marked; with true,
  // as above, only the selected ones are.
  helper_.SetCheckedRows(false, false);
  for (size_t i = 0; i < items_.Count(); ++i) EXPECT_FALSE(items_[i]->Checked);
  helper_.SelectAll();
  EXPECT_EQ(helper_.SelectedRows(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(ItemsListHelper, OverrideExpandsThePatternForEachSelectedItemAtItsPosition) {
  AddAll("abcd");
  items_[1]->SetErrorCode(109);
  Select({1, 2, 3});
  // Blanks and tabs around the pattern are dropped. The number is the item's place in the whole
  // list, counted from 1, not its place in the selection: "b" is the first selected item but gets
  // 2.
  helper_.OverrideNewNames("  <Name>-<Inc Nr>\t");
  EXPECT_EQ(items_[0]->Extra().NewNameOverride, "");
  EXPECT_EQ(items_[1]->Extra().NewNameOverride, "b-2");
  EXPECT_EQ(items_[2]->Extra().NewNameOverride, "c-3");
  EXPECT_EQ(items_[3]->Extra().NewNameOverride, "d-4");
  // The status belongs to the last preview.
  EXPECT_EQ(items_[1]->ErrorCode, 109);
}

TEST_F(ItemsListHelper, EnterOpensTheFocusedItem) {
  auto item = std::make_unique<TRenInfo>("/t/a b#1.jpg", true);
  items_.Add(std::move(item));
  helper_.Refresh();
  // Nothing has the focus yet, so there is nothing to open.
  helper_.OpenFocusedItem();
  EXPECT_TRUE(ui_.OpenedUrls.empty());
  Select({0});
  helper_.OpenFocusedItem();
  // The path is percent-encoded: a plain "#" would start a URL fragment and cut the file name
  // short.
  EXPECT_EQ(ui_.OpenedUrls, (std::vector<std::string>{"file:///t/a%20b%231.jpg"}));
}

TEST_F(ItemsListHelper, SelectionSurvivesARefresh) {
  AddAll("abc");
  Select({1});
  items_[1]->NewName = "z.jpg";
  items_[1]->SetErrorCode(130);
  // A plain model reset would clear the selection model, so a refresh has to keep the selected
  // rows and the focus through the changed name and status.
  helper_.Refresh();
  EXPECT_EQ(helper_.SelectedRows(), (std::vector<int>{1}));
  EXPECT_EQ(helper_.GetFocusedItem(), items_[1]);
}

}  // namespace
}  // namespace vant
