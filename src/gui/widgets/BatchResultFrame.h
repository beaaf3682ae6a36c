// BatchResultFrame: TBatchResultFrame, the last batch's result below the item grid
// (objectName "BatchResultFrame", inside the main window's pnlLastResult).
//
// It keeps its own copies of the batch's four lists, so its links add items again
// whatever happened to the progress window since: successful items under their new
// names, failed ones under their old names. The window decides what the links, the
// undo button, "Show errors..." and the close button do (the signals below).
#pragma once

#include <QFrame>

#include <string>
#include <vector>

#include "gui/core/BatchProgress.h"

class QLabel;
class QPushButton;

namespace vant {

class TBatchResultFrame : public QFrame {
  Q_OBJECT

 public:
  TBatchResultFrame(const TBatchResultLists& lists, QWidget* parent);

  const TBatchResultLists& Lists() const { return lists_; }

 signals:
  // A link asks to add one of the lists to the current list.
  void AddItems(const std::vector<std::string>& paths);
  void ShowErrorsClicked();
  void UndoBatchClicked();
  void CloseClicked();

 private:
  QLabel* AddLink(const QString& text, const char* name, const std::vector<std::string>& list);

  TBatchResultLists lists_;
};

}  // namespace vant
