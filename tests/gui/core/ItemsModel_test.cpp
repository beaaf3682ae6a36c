#include "gui/core/ItemsModel.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QCoreApplication>
#include <QItemSelectionModel>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/Columns.h"
#include "core/items/list/RenInfo.h"
#include "gui/core/GuiStrings.h"

namespace vant {
namespace {

// A list of items named by letters ("/t/a.jpg" ...), none read from disk, and the
// model over it with the default columns (Filename, New Filename, Path, Error) under
// Qt's model tester, which checks every notification against the model's answers.
class ItemsModel : public ::testing::Test {
 protected:
  void SetUp() override {
    columns_ = TColumnList::CreateDefaultSet();
    model_.SetColumns(&columns_);
    model_.SetItems(&items_);
    tester_ = std::make_unique<QAbstractItemModelTester>(&model_, QAbstractItemModelTester::FailureReportingMode::Fatal);
  }

  TRenInfo* Add(const std::string& letter) {
    auto item = std::make_unique<TRenInfo>("/t/" + letter + ".jpg", true);
    item->NewPath = item->Path;
    item->NewName = letter + ".jpg";
    return items_.Add(std::move(item));
  }
  void AddAll(const std::string& letters) {
    for (char c : letters) Add(std::string(1, c));
  }
  std::string Shown(int column = 1) const {
    std::string text;
    for (int row = 0; row < model_.rowCount(); ++row) {
      text += ToUtf8(model_.index(row, column).data().toString()).substr(0, 1);
    }
    return text;
  }

  TBatchList items_;
  TColumnList columns_;
  TItemsModel model_;
  std::unique_ptr<QAbstractItemModelTester> tester_;
};

TEST_F(ItemsModel, CellsComeFromTheItemAndItsColumn) {
  AddAll("ab");
  items_[1]->SetErrorCode(109);
  items_[1]->Checked = false;
  columns_.Add(TColumn(ckSize, "")).SetAlignment(caRight);
  items_[0]->SetSize(2048);
  model_.SyncColumns();
  model_.SyncRows();

  ASSERT_EQ(model_.rowCount(), 2);
  ASSERT_EQ(model_.columnCount(), 6);
  EXPECT_EQ(model_.headerData(0, Qt::Horizontal).toString(), QString());
  EXPECT_EQ(model_.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Filename"));
  EXPECT_EQ(model_.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Size"));
  EXPECT_EQ(model_.index(0, 1).data().toString(), QStringLiteral("a.jpg"));
  EXPECT_EQ(model_.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(model_.index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  // An unchecked item shows no new name.
  EXPECT_EQ(model_.index(1, 2).data().toString(), QString());
  EXPECT_EQ(model_.index(0, 5).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_EQ(model_.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);
  // The raw value sorts by bytes, not by the display text.
  EXPECT_EQ(model_.index(0, 5).data(TItemsModel::kRawValueRole).toString(), QStringLiteral("2048"));
  // Status colours; default text is left to the view.
  EXPECT_FALSE(model_.index(0, 1).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(model_.index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0xFF, 0x1B, 0x25));
  EXPECT_TRUE(model_.flags(model_.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
  EXPECT_FALSE(model_.flags(model_.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
}

TEST_F(ItemsModel, SyncTellsTheViewExactlyWhatChanged) {
  AddAll("abcdef");
  model_.SyncRows();
  QItemSelectionModel selection(&model_);
  selection.select(model_.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  selection.setCurrentIndex(model_.index(3, 1), QItemSelectionModel::NoUpdate);
  int resets = 0;
  QObject::connect(&model_, &QAbstractItemModel::modelReset, [&] { ++resets; });

  // New values only: selection and current row stay.
  items_[3]->NewName = "x.jpg";
  model_.SyncRows();
  EXPECT_TRUE(selection.isRowSelected(3));
  EXPECT_EQ(selection.currentIndex().row(), 3);
  EXPECT_EQ(model_.index(3, 2).data().toString(), QStringLiteral("x.jpg"));

  // Appended.
  AddAll("gh");
  model_.SyncRows();
  EXPECT_EQ(Shown(), "abcdefgh");
  EXPECT_TRUE(selection.isRowSelected(3));

  // Removed behind the model's back (as the list commands may): rows 1, 2 and 6.
  items_.RemoveAndFreeIf([](const TRenInfo& item) { return item.Name == "b" || item.Name == "c" || item.Name == "g"; });
  model_.SyncRows();
  EXPECT_EQ(Shown(), "adefh");
  // The selected item "d" moved up with its row.
  EXPECT_TRUE(selection.isRowSelected(1));

  // A new order of the same items: the selection follows its item.
  items_.Permute({4, 3, 2, 1, 0});
  model_.SyncRows();
  EXPECT_EQ(Shown(), "hfeda");
  EXPECT_TRUE(selection.isRowSelected(3));
  EXPECT_EQ(selection.currentIndex().row(), 3);
  EXPECT_EQ(resets, 0);

  // Anything else resets.
  items_.Clear();
  AddAll("xy");
  model_.SyncRows();
  EXPECT_EQ(Shown(), "xy");
  EXPECT_EQ(resets, 1);
}

TEST_F(ItemsModel, AStaleRowShowsNothingUntilTheNextSync) {
  AddAll("abc");
  model_.SyncRows();
  // Freed without telling the model: rows 0 and 1 no longer match the list.
  items_.RemoveAndFreeIf([](const TRenInfo& item) { return item.Name == "a"; });
  EXPECT_EQ(model_.ItemAt(0), nullptr);
  EXPECT_EQ(model_.ItemAt(2), nullptr);
  EXPECT_FALSE(model_.index(0, 1).data().isValid());
  model_.SyncRows();
  EXPECT_EQ(Shown(), "bc");
}

TEST_F(ItemsModel, RemovingTellsTheViewBeforeFreeing) {
  AddAll("abcdefgh");
  model_.SyncRows();
  std::vector<std::pair<int, int>> removed;
  QObject::connect(&model_, &QAbstractItemModel::rowsAboutToBeRemoved, [&](const QModelIndex&, int first, int last) {
    removed.emplace_back(first, last);
    // Every item of the range still exists while the view is told.
    for (int row = first; row <= last; ++row) EXPECT_NE(model_.ItemAt(row), nullptr);
  });
  const size_t count = model_.RemoveItemsIf([](const TRenInfo& item) { return item.Name != "a" && item.Name != "d"; });
  EXPECT_EQ(count, 6u);
  EXPECT_EQ(Shown(), "ad");
  EXPECT_EQ(items_.Count(), 2u);
  EXPECT_EQ(removed, (std::vector<std::pair<int, int>>{{4, 7}, {1, 2}}));
}

TEST_F(ItemsModel, RemovedItemsAreFreedInSlicesAfterTheRemovalNotDuringIt) {
  // Removing every row, then most of the rest: the rows and the list lose the items at
  // once; they are freed later, one period's worth per slice, the last removed first.
  AddAll("abcdefghij");
  model_.SyncRows();
  std::chrono::steady_clock::time_point now{};
  model_.Clock = [&] {
    now += std::chrono::milliseconds(50);
    return now;
  };
  EXPECT_EQ(model_.RemoveItemsIf([](const TRenInfo& item) { return item.Name < "f"; }), 5u);
  EXPECT_EQ(Shown(), "fghij");
  EXPECT_EQ(model_.PendingFree(), 5u);
  EXPECT_EQ(model_.RemoveItemsIf([](const TRenInfo&) { return true; }), 5u);
  EXPECT_EQ(model_.rowCount(), 0);
  EXPECT_TRUE(items_.Empty());
  EXPECT_TRUE(items_.Groups().empty());
  EXPECT_EQ(model_.PendingFree(), 10u);
  // Every step of the clock is a period: one item per slice.
  model_.FreeSlice();
  EXPECT_EQ(model_.PendingFree(), 9u);
  // No time passes: the rest in one slice.
  model_.Clock = [&] { return now; };
  model_.FreeSlice();
  EXPECT_EQ(model_.PendingFree(), 0u);

  // Left to the event loop, the slices run by themselves.
  AddAll("xyz");
  model_.SyncRows();
  model_.RemoveItemsIf([](const TRenInfo& item) { return item.Name != "y"; });
  EXPECT_EQ(Shown(), "y");
  EXPECT_EQ(model_.PendingFree(), 2u);
  for (int turn = 0; turn < 100 && model_.PendingFree() > 0; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(model_.PendingFree(), 0u);
  EXPECT_EQ(items_.Count(), 1u);
}

TEST_F(ItemsModel, ColumnsFollowTheColumnList) {
  AddAll("ab");
  model_.SyncRows();
  columns_.Add(TColumn(ckExt, ""));
  model_.SyncColumns();
  EXPECT_EQ(model_.columnCount(), 6);
  EXPECT_EQ(model_.index(0, 5).data().toString(), QStringLiteral(".jpg"));
  columns_.Clear();
  model_.SyncColumns();
  EXPECT_EQ(model_.columnCount(), 1);
  EXPECT_EQ(model_.ColumnAt(1), nullptr);
}

TEST_F(ItemsModel, ClickingTheCheckBoxSignalsSettingTheFlagDoesNot) {
  AddAll("a");
  model_.SyncRows();
  int emitted = 0;
  QObject::connect(&model_, &TItemsModel::CheckChanged, [&] { ++emitted; });
  EXPECT_TRUE(model_.SetChecked(0, false));
  EXPECT_EQ(emitted, 0);
  EXPECT_TRUE(model_.setData(model_.index(0, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(items_[0]->Checked);
  EXPECT_EQ(emitted, 1);
  // No change, no signal.
  EXPECT_FALSE(model_.setData(model_.index(0, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(emitted, 1);
}

}  // namespace
}  // namespace vant
