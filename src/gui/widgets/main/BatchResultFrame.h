// BatchResultFrame: TBatchResultFrame, the last batch's result below the item grid
// (objectName "BatchResultFrame", inside the main window's pnlLastResult).
//
// It shares the batch's four lists (they no longer change once the batch has ended),
// so its links add items again whatever happened to the progress window since: successful items under their new
// names, failed ones under their old names. The window decides what the links, the
// undo button, "Show errors..." and the close button do (the signals below).
//
// Its parts sit in one row where the frame is wide enough; narrower (a scaled screen,
// a wide method panel) the links go to a second row, so no text is ever cut.
#pragma once

#include <QFrame>

#include <memory>
#include <string>
#include <vector>

#include "gui/core/BatchProgress.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace vant {

class TBatchResultFrame : public QFrame {
  Q_OBJECT

 public:
  TBatchResultFrame(std::shared_ptr<const TBatchResultLists> lists, QWidget* parent);

  const TBatchResultLists& Lists() const { return *lists_; }
  // Whether the links sit in a row of their own.
  bool LinksBelow() const { return linksBelow_; }

  QSize minimumSizeHint() const override;

 signals:
  // A link asks to add one of the lists to the current list.
  void AddItems(const std::vector<std::string>& paths);
  void ShowErrorsClicked();
  void UndoBatchClicked();
  void CloseClicked();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* AddLink(const QString& text, const char* name, const std::vector<std::string>& list);
  // Places the parts in one row, or with the links below the rest.
  void Arrange(bool linksBelow);
  // The width the one-row arrangement needs.
  int OneRowWidth() const;

  std::shared_ptr<const TBatchResultLists> lists_;
  QGridLayout* grid_ = nullptr;
  QWidget* counts_ = nullptr;
  QWidget* links_ = nullptr;
  QWidget* buttons_ = nullptr;
  QWidget* close_ = nullptr;
  bool linksBelow_ = false;
};

}  // namespace vant
