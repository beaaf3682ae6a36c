// The undo dialog's entry model over the logic of a real undo folder.
#include "gui/core/UndoRowsModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QColor>

#include <memory>
#include <string>

#include "core/methods/Undo.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/core/Theme.h"
#include "gui/core/UndoBatchLogic.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::TempDir;
using test::WriteFile;

class UndoRowsModel : public test::MainWindowTest {
 protected:
  // A run of `count` renames "IMG_<i>.jpg" -> "Beach <i>.jpg"; only the renamed files
  // named in `whole` still exist.
  void RecordRun(size_t count, std::initializer_list<size_t> whole) {
    TUndoList run;
    for (size_t i = 0; i < count; ++i)
      run.Add(data_ / ("IMG_" + std::to_string(i) + ".jpg"), data_ / ("Beach " + std::to_string(i) + ".jpg"));
    for (size_t i : whole) WriteFile(data_ / ("Beach " + std::to_string(i) + ".jpg"), "x");
    run.SaveToUndoFolder(undo_.Path());
  }
  QString Cell(int row, int column, int role = Qt::DisplayRole) const {
    return model_->index(row, column).data(role).toString();
  }
  test::FakeUi ui_;
  TempDir undo_;
  TempDir data_;
  // Made after the language is set: the logic takes its texts when made.
  void SetUp() override {
    MainWindowTest::SetUp();
    logic_ = std::make_unique<TUndoBatchLogic>(ui_, undo_.Path());
    model_ = std::make_unique<TUndoRowsModel>(*logic_);
    tester_ = std::make_unique<QAbstractItemModelTester>(model_.get(),
                                                         QAbstractItemModelTester::FailureReportingMode::Fatal);
  }
  std::unique_ptr<TUndoBatchLogic> logic_;
  std::unique_ptr<TUndoRowsModel> model_;
  std::unique_ptr<QAbstractItemModelTester> tester_;
};

TEST_F(UndoRowsModel, ShowsEachEntryOfALargeRunWithItsTickStateAndColour) {
  RecordRun(20000, {2, 19999});
  logic_->LoadJobs();
  ASSERT_TRUE(logic_->SelectJob(0));
  EXPECT_EQ(model_->rowCount(), 0);  // until told
  model_->Reset();
  ASSERT_EQ(model_->rowCount(), 20000);
  ASSERT_EQ(model_->columnCount(), 5);

  const QString folder = QString::fromStdString(data_.Path());
  EXPECT_EQ(Cell(19999, 0), QStringLiteral("IMG_19999.jpg"));
  EXPECT_EQ(Cell(19999, 1), QStringLiteral("Beach 19999.jpg"));
  EXPECT_EQ(Cell(19999, 2), QStringLiteral("OK"));
  EXPECT_EQ(Cell(19999, 3), folder);
  EXPECT_EQ(Cell(19999, 4), folder);
  EXPECT_EQ(Cell(5, 2), QStringLiteral("Renamed file could not be found"));
  EXPECT_EQ(Cell(5, 2, Qt::ToolTipRole), QStringLiteral("Renamed file could not be found"));
  EXPECT_EQ(model_->index(5, 0).data(Qt::ForegroundRole).value<QColor>(), ThemeColours().ErrorText);
  EXPECT_EQ(model_->index(2, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
  EXPECT_FALSE(model_->index(2, 0).data(Qt::ForegroundRole).isValid());

  // Every row starts ticked; a tick through the model reaches the logic.
  EXPECT_EQ(model_->index(7, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_FALSE(model_->index(7, 1).data(Qt::CheckStateRole).isValid());
  EXPECT_TRUE(model_->flags(model_->index(7, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(model_->setData(model_->index(7, 0), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(logic_->RowChecked(7));
  EXPECT_EQ(model_->index(7, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  EXPECT_FALSE(model_->setData(model_->index(7, 1), Qt::Unchecked, Qt::CheckStateRole));

  // The selection gone before the view was told: no row is read that is not there.
  logic_->ClearSelection();
  EXPECT_FALSE(model_->index(19999, 0).data().isValid());
  model_->Reset();
  EXPECT_EQ(model_->rowCount(), 0);
}

TEST_F(UndoRowsModel, HeadersAreTheCaptionsGiven) {
  model_->SetHeaders({"a", "b", "c", "d", "e"});
  EXPECT_EQ(model_->headerData(4, Qt::Horizontal).toString(), QStringLiteral("e"));
  EXPECT_FALSE(model_->headerData(5, Qt::Horizontal).isValid());
  EXPECT_FALSE(model_->headerData(0, Qt::Vertical).isValid());
}

}  // namespace
}  // namespace vant
