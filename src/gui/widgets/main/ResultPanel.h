// ResultPanel: the panel under the main window's grid (`pnlLastResult`) that holds
// the last batch's result frame (BatchResultFrame.h) while it is shown. Whether it
// shows is TResultPanelLogic's (gui/core); the frame's requests reach the window
// through the panel's signals, whichever frame is the current one.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "gui/core/ResultPanelLogic.h"

namespace vant {

class TBatchResultFrame;
struct TBatchResultLists;

class TResultPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TResultPanel(QWidget* parent);

  // A new frame over `lists` replaces the previous one, its undo button enabled when
  // `undoAvailable` and the batch left a run to undo; the panel shows it.
  void ShowResult(std::shared_ptr<const TBatchResultLists> lists, bool undoAvailable);
  TBatchResultFrame* Frame() const { return frame_; }
  bool HasResult() const { return logic_.HasResult(); }
  // Shown when `wanted` and there is a result; returns whether it shows.
  bool ShowPanel(bool wanted);
  bool Shown() const { return logic_.Shown(); }

 signals:
  // The frame's links, buttons and close button.
  void AddItems(const std::vector<std::string>& paths);
  void ShowErrorsClicked();
  // "Undo last batch...": `run` is the undo file of the batch shown.
  void UndoBatchClicked(const std::string& run);
  void CloseClicked();

 private:
  TResultPanelLogic logic_;
  TBatchResultFrame* frame_ = nullptr;
  std::string undoFile_;
};

}  // namespace vant
