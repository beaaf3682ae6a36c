// The two CSV import lists' models over split tables: checked by Qt's model tester,
// their cells cut from the records, their rows told to the view a portion at a time.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QColor>

#include <string>
#include <vector>

#include "gui/core/CsvDataModel.h"
#include "gui/core/CsvNamesModel.h"
#include "gui/core/Theme.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using Strings = std::vector<std::string>;

// Flattens what the model displays into one string per row, cells joined by "|". It asks
// rowCount() for its bound, so rows the model has not yet told the view about are absent, and an
// empty cell still leaves its separator.
Strings CsvModelRows(const QAbstractItemModel& model) {
  Strings rows;
  for (int r = 0; r < model.rowCount(); ++r) {
    std::string row;
    for (int c = 0; c < model.columnCount(); ++c)
      row += (c ? "|" : "") + model.index(r, c).data().toString().toStdString();
    rows.push_back(row);
  }
  return rows;
}

TEST(CsvModels, DataCellsComeFromTheTableAndRowsComeInPortions) {
  TCsvDataModel model;
  // Attached while the model is still empty, so each later Show and fetchMore is checked as it
  // happens; in Fatal mode an inconsistency aborts the test.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  TCsvDataTable table;
  BuildCsvDataTable(SplitCsv("h1;h2\na;b;c\nd\n", ";"), true, table);
  model.Show(std::move(table));
  // The header names two columns but the widest record has three fields, so the table is three
  // wide and the short record "d" is filled up with two empty cells.
  EXPECT_EQ(CsvModelRows(model), (Strings{"a|b|c", "d||"}));
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "1: h1");
  // The third column has no name in the header record, so its number stands alone.
  EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "3");
  EXPECT_FALSE(model.canFetchMore({}));

  std::string text;
  // Two full portions and a remainder of 7: the row count must go from kPortion to twice kPortion
  // and then to total, which shows that the last, partial portion is not rounded up.
  const int total = TPortionedRowsModel::kPortion * 2 + 7;
  for (int i = 0; i < total; ++i) text += std::to_string(i) + "\n";
  TCsvDataTable many;
  BuildCsvDataTable(SplitCsv(text, ";"), false, many);
  model.Show(std::move(many));
  EXPECT_EQ(model.rowCount(), TPortionedRowsModel::kPortion);
  ASSERT_TRUE(model.canFetchMore({}));
  model.fetchMore({});
  EXPECT_EQ(model.rowCount(), 2 * TPortionedRowsModel::kPortion);
  model.FetchAll();
  EXPECT_EQ(model.rowCount(), total);
  EXPECT_FALSE(model.canFetchMore({}));
  EXPECT_EQ(model.index(total - 1, 0).data().toString().toStdString(), std::to_string(total - 1));
  // Showing an empty table must also drop the rows already fetched from the previous one.
  model.Show({});
  EXPECT_EQ(model.rowCount(), 0);
}

TEST(CsvModels, NameRowsShowTheirStatusTickAndColours) {
  test::TempDir dir;
  // Only this file exists in the base folder, so the three records below cover a source that is
  // found, one that is missing and one that is empty.
  test::WriteFile(dir / "found.jpg", "x");
  TCsvNamesModel model("OK", "Cannot find source file");
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetHeaders({"Original filename", "New filename", "Status"});
  TCsvNameOptions options;
  options.BaseFolder = dir.Path();
  model.Show(TCsvNameRows(SplitCsv("found.jpg;A.jpg\nmissing.jpg;B.jpg\n;C.jpg\n", ";"), options));
  // The record without a source gets neither of the two status texts given to the constructor: its
  // status stays empty.
  EXPECT_EQ(CsvModelRows(model),
            (Strings{"found.jpg|A.jpg|OK", "missing.jpg|B.jpg|Cannot find source file", "|C.jpg|"}));
  EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_FALSE(model.index(2, 0).flags() & Qt::ItemIsUserCheckable);
  // An invalid foreground means the view's own colour is kept, here for a ticked row whose source
  // was found.
  EXPECT_FALSE(model.index(0, 1).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(model.index(1, 1).data(Qt::ForegroundRole).value<QColor>(), ThemeColours().ErrorText);
  EXPECT_EQ(model.index(2, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0x80, 0x80));

  // Unticked by its box, the row greys; a row without a source takes no tick.
  EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
  // The change made through the model must reach the rows it holds, not just the displayed box.
  EXPECT_FALSE(model.Rows().Ticked(0));
  EXPECT_EQ(model.index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0x80, 0x80));
  EXPECT_FALSE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
}

}  // namespace
}  // namespace vant
