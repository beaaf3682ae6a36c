// The item-details frame in the shown main window: it follows the focused item while
// its page is shown, clears when the list changes, filters after its delay and builds
// the tag of the chosen row.
#include "gui/widgets/main/ItemDetails.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "gui/ProcessUntil.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/ListCommands.h"
#include "gui/core/ListMenuLogic.h"
#include "gui/core/MainController.h"
#include "gui/widgets/main/ShownMainWindow.h"
#include "metadata/builders/ReaderCheck.h"

namespace vant {
namespace {

class ItemDetailsFrame : public test::ShownMainWindowTest {
 protected:
  void AddFiles(const std::vector<std::string>& paths) { window_->Controller().AddToList(paths); }
  void SelectRow(int row) {
    TItemsListHelper& helper = window_->ItemsHelper();
    helper.Selection().setCurrentIndex(helper.Model().index(row, 1),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  template <class W>
  W* Find(const char* name) const {
    return window_->ItemDetailsPage()->findChild<W*>(QLatin1String(name));
  }
  QString Label(const char* name) const { return Find<QLabel>(name)->text(); }
  TRenInfo* Shown() const { return window_->ItemDetails().Details().Item(); }
  // The details of the file at `path`, the only item of the list.
  void ShowDetailsOf(const std::string& path) {
    AddFiles({path});
    window_->ShowLeftPage(TVantMain::lpItemDetails);
    SelectRow(0);
    ASSERT_TRUE(test::ProcessUntil([&] { return Shown() != nullptr; }));
  }
};

TEST_F(ItemDetailsFrame, FollowsTheFocusedItemOnlyOnItsPageAndClearsWhenTheListChanges) {
  test::WriteFile(files_ / "notes.txt", "some notes");
  AddFiles({files_ / "notes.txt", test::FixturePath("id3v23.mp3")});
  EXPECT_EQ(Label("FileInfoFilename"), "Select a file to show details");
  EXPECT_FALSE(Find<QWidget>("pnlFileInfoMetdata")->isVisible());

  SelectRow(1);
  EXPECT_FALSE(window_->ListMenuLogic().Commands()->FileInfoTimer().isActive());  // the methods page is shown
  window_->ShowLeftPage(TVantMain::lpItemDetails);
  SelectRow(0);
  ASSERT_TRUE(test::ProcessUntil([&] { return Shown() != nullptr; }));
  EXPECT_EQ(Shown(), window_->Controller().Items()[0]);
  EXPECT_EQ(Label("FileInfoFilename"), "notes.txt");
  EXPECT_TRUE(Find<QWidget>("pnlFileInfoMetdata")->isVisible());
  // A text file has no reader: one group, "No data", no tag to copy.
  EXPECT_EQ(Find<QComboBox>("cbGroup")->count(), 1);
  auto* grid = Find<QTableWidget>("lstMetadata");
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 0)->text(), "No data");

  SelectRow(1);
  ASSERT_TRUE(test::ProcessUntil([&] { return Shown() == window_->Controller().Items()[1]; }));
  EXPECT_EQ(Label("FileInfoFilename"), "id3v23.mp3");
  EXPECT_GE(Find<QComboBox>("cbGroup")->findText("Metadata: ID3"), 0);

  // Removing items frees them: the frame lets go at once, before the delay ends.
  window_->ListMenuLogic().Commands()->RemoveSelected();
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(Label("FileInfoFilename"), "Select a file to show details");
}

TEST_F(ItemDetailsFrame, TheFilterWaitsForItsDelayAndARowGivesItsTag) {
  ShowDetailsOf(test::FixturePath("id3v23.mp3"));
  ASSERT_FALSE(HasFatalFailure());
  auto* grid = Find<QTableWidget>("lstMetadata");
  const int all = grid->rowCount();
  ASSERT_GT(all, 1);
  const QString name = grid->item(0, 0)->text();

  QTest::keyClicks(Find<QLineEdit>("edtFilter"), name);
  EXPECT_TRUE(window_->ItemDetails().FilterTimer().isActive());
  EXPECT_EQ(grid->rowCount(), all);
  ASSERT_TRUE(test::ProcessUntil([&] { return grid->rowCount() < all; }));
  EXPECT_EQ(grid->item(0, 0)->text(), name);

  auto* copy = Find<QPushButton>("btnCopyTag");
  EXPECT_FALSE(copy->isEnabled());
  grid->setCurrentCell(0, 1);
  EXPECT_EQ(Find<QLineEdit>("edtTag")->text(), "<" + name + ">");
  EXPECT_TRUE(copy->isEnabled());
}

// The Tag column is narrow beside the grid: a name it cuts short is read whole in the
// cell's tooltip, and so is a value; coded values read as words.
TEST_F(ItemDetailsFrame, ANameTheColumnCutsShowsWholeInItsTooltip) {
  ShowDetailsOf(test::FixturePath("exif-mm.jpg"));
  ASSERT_FALSE(HasFatalFailure());
  auto* grid = Find<QTableWidget>("lstMetadata");
  const QFontMetrics metrics(grid->font());
  int cut = -1;
  for (int row = 0; row < grid->rowCount(); ++row) {
    const QTableWidgetItem* name = grid->item(row, 0);
    EXPECT_EQ(name->toolTip(), name->text());
    EXPECT_EQ(grid->item(row, 1)->toolTip(), grid->item(row, 1)->text());
    if (metrics.horizontalAdvance(name->text()) > grid->columnWidth(0)) cut = row;
    if (name->text() == "YCbCrPositioning") {
      EXPECT_EQ(grid->item(row, 1)->text(), "Centered");
    }
  }
  ASSERT_GE(cut, 0) << "no name is wider than the column";
  EXPECT_FALSE(grid->item(cut, 0)->toolTip().isEmpty());
}

}  // namespace
}  // namespace vant
