/*
 * Holds one result frame at a time, replaces it for each new batch and forwards its signals, so
 * listeners connect to the panel once.
 */
#include "gui/widgets/main/ResultPanel.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "gui/widgets/main/BatchResultFrame.h"

namespace vant {

TResultPanel::TResultPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlLastResult"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  hide();
}

void TResultPanel::ShowResult(std::shared_ptr<const TBatchResultLists> lists, bool undoAvailable) {
  // A batch that performed nothing left no run: there is nothing to undo.
  undoFile_ = lists->UndoFileName;
  // Deleting the old frame also takes it out of the layout and drops its connections; before the
  // first result the pointer is null and this does nothing.
  delete frame_;
  // The lists are moved away here, so the undo file has to be copied before this line.
  frame_ = new TBatchResultFrame(std::move(lists), this);
  layout()->addWidget(frame_);
  frame_->findChild<QPushButton*>(QStringLiteral("btnUndoBatch"))->setEnabled(undoAvailable && !undoFile_.empty());
  connect(frame_, &TBatchResultFrame::AddItems, this, &TResultPanel::AddItems);
  connect(frame_, &TBatchResultFrame::ShowErrorsClicked, this, &TResultPanel::ShowErrorsClicked);
  connect(frame_, &TBatchResultFrame::UndoBatchClicked, this, [this] { emit UndoBatchClicked(undoFile_); });
  connect(frame_, &TBatchResultFrame::CloseClicked, this, &TResultPanel::CloseClicked);
  logic_.SetResult();
}

bool TResultPanel::ShowPanel(bool wanted) {
  setVisible(logic_.Show(wanted));
  return logic_.Shown();
}

}  // namespace vant
