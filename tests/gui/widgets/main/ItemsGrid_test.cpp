/*
 * Exercises the item grid inside a real main window, using synthesized keys, clicks and
 * context-menu events. The fixture adds three files through the controller, and the tests then
 * compare three views of the same data: the controller's item list, the grid's model and header,
 * and the column settings. Grid column 0 holds the check boxes, so grid column n belongs to entry
 * n - 1 of the column settings. Sorting and previews may finish later, so tests that depend on
 * their outcome wait until the window is idle.
 */
#include "gui/widgets/main/ItemsGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <fmt/format.h>

#include "core/items/list/Columns.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/widgets/main/VantMain.h"
#include "support/NewNameList.h"

namespace vant {
namespace {

// The grid as the main window builds it, over three real files.
class ItemsGridTest : public test::MainWindowTest {
 protected:
  // The base set-up comes first. The window is shown and its events are processed before files are
  // added, so the grid already has a real size when the rows arrive.
  void SetUp() override {
    test::MainWindowTest::SetUp();
    for (const char* name : {"a.txt", "b.jpg", "c.png"}) test::WriteFile(files_ / name, name);
    window_ = std::make_unique<TVantMain>(ui_, std::vector<std::string>{}, files_.Path());
    window_->show();
    QApplication::processEvents();
    window_->Controller().AddToList({files_ / "a.txt", files_ / "b.jpg", files_ / "c.png"});
    grid_ = qobject_cast<TItemsGrid*>(window_->ItemsView());
    ASSERT_NE(grid_, nullptr);
    grid_->setFocus();
  }
  // The window goes before the base class takes down what it ran on. From here grid_ dangles, as
  // the window owned the grid.
  void TearDown() override {
    window_.reset();
    test::MainWindowTest::TearDown();
  }
  TItemsListHelper& Helper() { return window_->ItemsHelper(); }
  TBatchList& Items() { return window_->Controller().FileItems; }
  // The result is in viewport coordinates, so mouse events aimed with it must be sent to
  // grid_->viewport(), not to the grid.
  QPoint CellCentre(int row, int column) { return grid_->visualRect(grid_->model()->index(row, column)).center(); }

  test::FakeUi ui_;
  std::unique_ptr<TVantMain> window_;
  TItemsGrid* grid_ = nullptr;
};

TEST_F(ItemsGridTest, TheWindowShowsItsListInTheGrid) {
  EXPECT_EQ(grid_->objectName(), QStringLiteral("lstItems"));
  ASSERT_EQ(grid_->model()->rowCount(), 3);
  // One more than the configured columns, for the check boxes.
  EXPECT_EQ(grid_->model()->columnCount(), 1 + static_cast<int>(Config.ColumnsFiles.Count()));
  EXPECT_EQ(grid_->model()->index(1, 1).data().toString(), QStringLiteral("b.jpg"));
  EXPECT_EQ(grid_->columnWidth(0), 22);
  EXPECT_EQ(grid_->columnWidth(1), Config.ColumnsFiles[0].Width());
  EXPECT_GE(grid_->horizontalHeader()->height(), 26);
  EXPECT_GE(grid_->rowHeight(0), 21);
}

// Both ways uncheck an item, but only the click on the box emits CheckChanged: the count is still
// 0 after the space key and 1 after the click.
TEST_F(ItemsGridTest, SpaceTogglesWithoutTheSignalClickingTheBoxFiresIt) {
  QSignalSpy changed(&Helper(), &TItemsListHelper::CheckChanged);
  grid_->selectionModel()->setCurrentIndex(grid_->model()->index(1, 1), QItemSelectionModel::ClearAndSelect);
  QTest::keyClick(grid_, Qt::Key_Space);
  EXPECT_FALSE(Items()[1]->Checked);
  EXPECT_EQ(changed.count(), 0);

  // The item in row 0 is a different one from the item toggled above, so both start out checked.
  QTest::mouseClick(grid_->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 0));
  EXPECT_FALSE(Items()[0]->Checked);
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(ItemsGridTest, KeysOpenSelectAndRemove) {
  grid_->selectionModel()->setCurrentIndex(grid_->model()->index(2, 1), QItemSelectionModel::ClearAndSelect |
                                                                             QItemSelectionModel::Rows);
  QTest::keyClick(grid_, Qt::Key_Return);
  ASSERT_EQ(ui_.OpenedUrls.size(), 1u);
  EXPECT_EQ(ui_.OpenedLocalFile(0), files_ / "c.png") << ui_.OpenedUrls[0];

  QTest::keyClick(grid_, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Helper().SelectedRows(), (std::vector<int>{0, 1, 2}));
  // Takes row 0 out of the full selection, so Delete removes rows 1 and 2 and only a.txt stays.
  grid_->selectionModel()->select(grid_->model()->index(0, 0),
                                  QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  QTest::keyClick(grid_, Qt::Key_Delete);
  ASSERT_EQ(Items().Count(), 1u);
  // Name holds the file name without its extension.
  EXPECT_EQ(Items()[0]->Name, "a");
  EXPECT_EQ(grid_->model()->rowCount(), 1);
}

TEST_F(ItemsGridTest, ResizingADataColumnBelowFiftySnapsBack) {
  // A width of 40 is raised to 50 in the grid and in the stored setting alike, while 260 below is
  // kept as it is.
  grid_->horizontalHeader()->resizeSection(1, 40);
  EXPECT_EQ(grid_->columnWidth(1), 50);
  EXPECT_EQ(Config.ColumnsFiles[0].Width(), 50);
  grid_->horizontalHeader()->resizeSection(2, 260);
  EXPECT_EQ(Config.ColumnsFiles[1].Width(), 260);
  // The check-box column has a fixed width, so an attempt to make it 60 ends at 22 again.
  grid_->horizontalHeader()->resizeSection(0, 60);
  EXPECT_EQ(grid_->columnWidth(0), 22);
}

TEST_F(ItemsGridTest, HeaderClicksSort) {
  // Filename descending, then ascending again.
  QTest::mouseClick(grid_->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(grid_->horizontalHeader()->sectionViewportPosition(1) + 20, 8));
  // The first click sorts ascending and leaves a on top; the second reverses the order and brings
  // up c.
  EXPECT_EQ(Items()[0]->Name, "a");
  QTest::mouseClick(grid_->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(grid_->horizontalHeader()->sectionViewportPosition(1) + 20, 8));
  EXPECT_EQ(Items()[0]->Name, "c");
  EXPECT_EQ(grid_->model()->index(0, 1).data().toString(), QStringLiteral("c.png"));
}

// The selected items, by name, in row order.
std::vector<std::string> SelectedNames(TItemsListHelper& helper) {
  std::vector<std::string> names;
  // SelectedRows gives row numbers, which mean other items after a sort. Names let a test follow
  // the items themselves.
  for (int row : helper.SelectedRows()) names.push_back(helper.GetItem(row)->Name);
  return names;
}

TEST_F(ItemsGridTest, SortingByAHeaderLosesNeitherTheSelectionNorTheFocusedItem) {
  // a and c selected by the mouse, c focused; two clicks sort by Filename descending:
  // c, b, a.
  QTest::mouseClick(grid_->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 1));
  // The Ctrl click adds c to the selection and also makes it the current item, so c is the one
  // whose focus has to survive.
  QTest::mouseClick(grid_->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(2, 1));
  ASSERT_EQ(SelectedNames(Helper()), (std::vector<std::string>{"a", "c"}));
  for (int click = 0; click < 2; ++click) {
    QTest::mouseClick(grid_->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(grid_->horizontalHeader()->sectionViewportPosition(1) + 20, 8));
    // Waits after each click, so the second sort starts from a finished first one.
    ASSERT_TRUE(test::ProcessUntil([&] { return window_->IsIdle(); }));
  }
  ASSERT_EQ(Items()[0]->Name, "c");
  // The same two items are selected, now read from the top of the reversed list: c in row 0 and a
  // in row 2.
  EXPECT_EQ(SelectedNames(Helper()), (std::vector<std::string>{"c", "a"}));
  ASSERT_NE(Helper().GetFocusedItem(), nullptr);
  EXPECT_EQ(Helper().GetFocusedItem()->Name, "c");
}

TEST_F(ItemsGridTest, SortingBringsTheFocusedItemIntoView) {
  // More rows than the grid shows; the focused first row goes to the bottom when the
  // list is sorted descending.
  std::vector<std::string> paths;
  // With the fixture's three files this makes 203 rows. Sorted descending, the d names come first,
  // then c, b and a, so the focused a.txt moves from row 0 to row 202.
  for (int i = 0; i < 200; ++i) {
    const std::string path = files_ / fmt::format("d{:03}.txt", i);
    test::WriteFile(path, "d");
    paths.push_back(path);
  }
  window_->Controller().AddToList(paths);
  ASSERT_TRUE(test::ProcessUntil([&] { return window_->IsIdle(); }));
  grid_->selectionModel()->setCurrentIndex(grid_->model()->index(0, 1), QItemSelectionModel::ClearAndSelect |
                                                                             QItemSelectionModel::Rows);
  const std::string focused = Helper().GetFocusedItem()->Name;
  QHeaderView* header = grid_->horizontalHeader();
  for (int click = 0; click < 2; ++click) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(header->sectionViewportPosition(1) + 20, 8));
  }
  ASSERT_TRUE(test::ProcessUntil([&] { return window_->IsIdle(); }));
  ASSERT_EQ(Helper().GetFocusedItem()->Name, focused);
  // Makes sure the item really moved far down; otherwise it could be in view without any
  // scrolling.
  ASSERT_GT(grid_->currentIndex().row(), 150);
  // visualRect is relative to the viewport, so a row scrolled out of view has its centre outside
  // the viewport's rectangle.
  const QRect cell = grid_->visualRect(grid_->currentIndex());
  EXPECT_TRUE(grid_->viewport()->rect().contains(cell.center())) << cell.y();
}

TEST_F(ItemsGridTest, TheHeaderShowsWhichColumnTheListIsSortedByAndHow) {
  QHeaderView* header = grid_->horizontalHeader();
  // Another column that sorts, and the columns that do not (the check boxes, Error,
  // New Filename, ...).
  int sortable = -1;
  // Starts with the check-box column, which has no entry in the column settings for the loop to
  // find.
  std::vector<int> unsortable = {0};
  for (size_t i = 0; i < Config.ColumnsFiles.Count(); ++i) {
    const int section = static_cast<int>(i) + 1;
    if (!Config.ColumnsFiles[i].Sortable()) {
      // Filename, section 1, is passed over when looking for the second sortable column, because
      // the cases below need one that differs from it.
      unsortable.push_back(section);
    } else if (section > 1 && sortable < 0) {
      sortable = section;
    }
  }
  ASSERT_GT(sortable, 1);
  ASSERT_GT(unsortable.size(), 1u);
  // Clicks 20 pixels into the section, away from its left edge, where a press could grab the
  // resize handle instead.
  auto click = [&](int section) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(section) + 20, 8));
  };
  // The cases build on each other and must stay in this order: repeated clicks on section 1 turn
  // the order round each time, and a newly chosen column starts ascending. The last case leaves
  // the list sorted by the column that the loop after it relies on.
  const struct {
    int Section;
    int ShownSection;
    Qt::SortOrder ShownOrder;
  } cases[] = {
      {1, 1, Qt::AscendingOrder},
      {1, 1, Qt::DescendingOrder},
      {1, 1, Qt::AscendingOrder},
      {sortable, sortable, Qt::AscendingOrder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Section);
    click(c.Section);
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), c.ShownSection);
    EXPECT_EQ(header->sortIndicatorOrder(), c.ShownOrder);
  }
  // Columns that do not sort leave the indicator where the list is sorted.
  for (int section : unsortable) {
    SCOPED_TRACE(section);
    click(section);
    EXPECT_EQ(header->sortIndicatorSection(), sortable);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  }
}

TEST_F(ItemsGridTest, RightClicksOpenTheListMenuOnCellsAndTheColumnsMenuOnTheHeader) {
  auto* list = window_->findChild<QMenu*>(QStringLiteral("PopupList"));
  auto* columns = window_->findChild<QMenu*>(QStringLiteral("PopupColumns"));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(columns, nullptr);
  list->addAction(QStringLiteral("Remove"));

  // Sent straight to the viewport with matching local and global positions, as the grid needs the
  // first to find the cell.
  QContextMenuEvent onCell(QContextMenuEvent::Mouse, CellCentre(1, 1), grid_->viewport()->mapToGlobal(CellCentre(1, 1)));
  QApplication::sendEvent(grid_->viewport(), &onCell);
  EXPECT_TRUE(list->isVisible());
  // Must be hidden again, or the check for the check-box column would see this menu still open.
  list->hide();

  // The check-box column has no list menu.
  QContextMenuEvent onBox(QContextMenuEvent::Mouse, CellCentre(1, 0), grid_->viewport()->mapToGlobal(CellCentre(1, 0)));
  QApplication::sendEvent(grid_->viewport(), &onBox);
  EXPECT_FALSE(list->isVisible());

  QHeaderView* header = grid_->horizontalHeader();
  // A point 5 pixels from the header's right end.
  const QPoint empty(header->viewport()->width() - 5, 8);
  QContextMenuEvent onHeader(QContextMenuEvent::Mouse, empty, header->viewport()->mapToGlobal(empty));
  QApplication::sendEvent(header->viewport(), &onHeader);
  EXPECT_TRUE(columns->isVisible());
  EXPECT_EQ(columns->actions().value(0)->text(), QStringLiteral("Fit Columns"));
  columns->hide();
}

TEST_F(ItemsGridTest, TheModeSwitchShowsTheOtherListAndItsColumns) {
  MutableConfig().ColumnsFiles[1].SetWidth(230);
  // Writing a width to the settings does not reach the grid by itself; rebuilding the columns
  // applies it.
  window_->ItemsHelper().RebuildColumns();
  // Nothing was added in folder mode, so its list is empty. The three files stay in their own list
  // and are back after the second switch.
  ASSERT_TRUE(window_->Controller().SetFileMode(false));
  EXPECT_EQ(grid_->model()->rowCount(), 0);
  EXPECT_EQ(Helper().Columns(), &MutableConfig().ColumnsFolders);
  ASSERT_TRUE(window_->Controller().SetFileMode(true));
  EXPECT_EQ(grid_->model()->rowCount(), 3);
  // The switches reset the model; the widths stay the columns' own.
  EXPECT_EQ(grid_->columnWidth(2), 230);
  EXPECT_EQ(Config.ColumnsFiles[1].Width(), 230);
  EXPECT_EQ(Config.ColumnsFiles[0].Width(), grid_->columnWidth(1));
}

TEST_F(ItemsGridTest, TheLastColumnTakesTheRestOfTheGridsWidthWithoutStoringIt) {
  window_->resize(1200, 700);
  for (size_t i = 0; i < Config.ColumnsFiles.Count(); ++i) MutableConfig().ColumnsFiles[i].SetWidth(80);
  Helper().RebuildColumns();
  QApplication::processEvents();
  QHeaderView* header = grid_->horizontalHeader();
  const int last = header->count() - 1;
  // Guards the premise: the check boxes at 22 plus all data columns at 80 leave free room. Here
  // last is also the number of data columns, since column 0 is not one.
  ASSERT_GT(grid_->viewport()->width(), 22 + 80 * last);
  // The last section's left edge plus its size must meet the viewport's right edge exactly, with
  // no gap and no scrolling.
  EXPECT_EQ(header->sectionViewportPosition(last) + header->sectionSize(last), grid_->viewport()->width());
  // The stretched size is only on screen; the stored width is still 80, so it does not grow with
  // the window.
  EXPECT_EQ(Config.ColumnsFiles[Config.ColumnsFiles.Count() - 1].Width(), 80);

  // Narrower columns before it leave it more; a wider window too.
  header->resizeSection(1, 60);
  // Section 1 gave up 20 pixels, and the last one has taken them over.
  EXPECT_EQ(header->sectionViewportPosition(last) + header->sectionSize(last), grid_->viewport()->width());
  window_->resize(1400, 700);
  QApplication::processEvents();
  EXPECT_EQ(header->sectionViewportPosition(last) + header->sectionSize(last), grid_->viewport()->width());
  EXPECT_EQ(Config.ColumnsFiles[Config.ColumnsFiles.Count() - 1].Width(), 80);
}

// After a preview the New Filename column stayed cut ("1 - Nina Sørense…") while half
// the grid was empty; a column the user sized keeps its width.
TEST_F(ItemsGridTest, APreviewFitsTheNewNamesIntoTheGridsFreeWidthUnlessTheUserSizedTheColumn) {
  window_->resize(1200, 700);
  TColumnList& columns = MutableConfig().ColumnsFiles;
  for (size_t i = 0; i < columns.Count(); ++i) columns[i].SetWidth(90);
  Helper().RebuildColumns();
  QApplication::processEvents();
  // Starts at Count(), which is no valid index, so the assertion after the loop fails if there is
  // no such column.
  size_t newName = columns.Count();
  for (size_t i = 0; i < columns.Count(); ++i) {
    if (columns[i].Kind() == ckNewName) newName = i;
  }
  ASSERT_LT(newName, columns.Count());
  const int gridColumn = static_cast<int>(newName) + 1;
  test::WriteFile(home_ / "list.vant", test::NewNameMethodList("1 - Nina Sørensen, Midsummer at Skagen <Name>"));
  // Loads the method list, refreshes, and waits for a preview newer than the count taken first.
  // Idleness alone would not do, as the window may be idle before the preview has begun.
  // ASSERT_TRUE needs a lambda that returns void, and a failure leaves the lambda, not the test.
  const auto preview = [&] {
    const size_t previews = window_->RunControl().PreviewCount();
    window_->Controller().LoadMethodsFile(home_ / "list.vant", false);
    window_->RefreshItems();
    ASSERT_TRUE(
        test::ProcessUntil([&] { return window_->IsIdle() && window_->RunControl().PreviewCount() > previews; }));
  };
  preview();
  const int content = grid_->ContentWidth(gridColumn);
  // The names need more than the 90 pixels set above, so the column can only pass the next check
  // by having grown.
  ASSERT_GT(content, 90);
  EXPECT_GE(grid_->columnWidth(gridColumn), content);
  int total = 0;
  for (size_t i = 0; i < columns.Count(); ++i) total += columns[i].Width();
  // Growing has a limit: the stored widths together still fit the grid's data area.
  EXPECT_LE(total, grid_->DataAreaWidth());

  // Sized by hand: the next preview leaves it as the user made it.
  grid_->horizontalHeader()->resizeSection(gridColumn, 120);
  // The names still need more than 120, so a preview that ignored the manual size would widen the
  // column again.
  preview();
  EXPECT_EQ(grid_->columnWidth(gridColumn), 120);
  EXPECT_EQ(columns[newName].Width(), 120);
}

// A Filename column wider than the grid was scrolled to its left edge whenever a row
// was chosen: the check boxes left the view (and "Filename" read "ename").
TEST_F(ItemsGridTest, ChoosingARowKeepsTheCheckBoxesInViewWhenAColumnIsWiderThanTheGrid) {
  // 200 pixels more than the viewport guarantees that the grid can scroll sideways, which the next
  // assertion confirms.
  MutableConfig().ColumnsFiles[0].SetWidth(grid_->viewport()->width() + 200);
  Helper().RebuildColumns();
  QApplication::processEvents();
  ASSERT_GT(grid_->horizontalScrollBar()->maximum(), 0);
  ASSERT_EQ(grid_->horizontalScrollBar()->value(), 0);
  grid_->setCurrentIndex(grid_->model()->index(1, 1));
  // Covers the keyboard as well as setCurrentIndex; both make a cell of the wide column current,
  // and neither may scroll sideways.
  QTest::keyClick(grid_, Qt::Key_Down);
  EXPECT_EQ(grid_->currentIndex().row(), 2);
  EXPECT_EQ(grid_->horizontalScrollBar()->value(), 0);
  // A cell out of view is still brought into it.
  grid_->scrollTo(grid_->model()->index(0, grid_->model()->columnCount() - 1));
  EXPECT_GT(grid_->horizontalScrollBar()->value(), 0);
}

TEST_F(ItemsGridTest, CellsShowTheirWholeTextAsATooltip) {
  // Loaded first, so that code 109 has a text for the error cell to show.
  LoadDefaultStatusTexts();
  Items()[1]->SetErrorCode(109);
  // Repainted only: a refresh would preview again over the code.
  Helper().Model().SyncRows();
  const int error = 1 + static_cast<int>(Config.ColumnsFiles.IndexOfColumn(ckError, ""));
  // Column 0 is the check boxes, so a real error column must come after it.
  ASSERT_GT(error, 0);
  const QModelIndex cell = grid_->model()->index(1, error);
  EXPECT_FALSE(cell.data(Qt::DisplayRole).toString().isEmpty());
  EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), cell.data(Qt::DisplayRole).toString());
  EXPECT_EQ(grid_->model()->index(1, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("b.jpg"));
}

TEST_F(ItemsGridTest, TabLeavesTheGridAndArrowsMoveInsideIt) {
  // Key events below go to the application's focus widget, which is only set while a window is
  // active.
  QApplication::setActiveWindow(window_.get());
  grid_->setFocus();
  grid_->selectionModel()->setCurrentIndex(grid_->model()->index(0, 1), QItemSelectionModel::ClearAndSelect |
                                                                             QItemSelectionModel::Rows);
  QTest::keyClick(grid_, Qt::Key_Down);
  EXPECT_EQ(grid_->currentIndex().row(), 1);
  ASSERT_EQ(QApplication::focusWidget(), grid_);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), grid_);
  // Tab moved the focus out of the grid, not the current cell inside it, so the row is the same on
  // return.
  EXPECT_EQ(grid_->currentIndex().row(), 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), grid_);
}

}  // namespace
}  // namespace vant
