// TreeRows: what a list widget shows, for GUI tests that compare it as text.
#pragma once

#include <QTreeWidget>

#include <string>
#include <vector>

namespace vant::test {

// Every row of `list`, its cells joined by "|".
inline std::vector<std::string> TreeRows(const QTreeWidget* list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    std::string row;
    for (int c = 0; c < list->columnCount(); ++c) {
      if (c > 0) row += "|";
      row += list->topLevelItem(i)->text(c).toStdString();
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace vant::test
