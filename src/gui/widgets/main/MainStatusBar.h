// MainStatusBar: the status bar under the main window's grid (`pnlStatusBar`): the
// item count, the errors, the status, a long preview's progress and Cancel, and the "Last result" link that shows or hides
// the last batch's result panel. On a window too narrow for them all, the bar gives
// way first, then the status text is cut with its whole text in a tooltip. What it shows is TStatusBarLogic's (gui/core); the
// window feeds it the run control's texts and asks it before showing a result.
#pragma once

#include <QWidget>

#include "gui/core/StatusBarLogic.h"

class QLabel;

namespace vant {

class TStatusLabel;

class TMainStatusBar : public QWidget {
  Q_OBJECT

 public:
  explicit TMainStatusBar(QWidget* parent);

  void ShowTexts(const TStatusTexts& texts);
  // The result panel asked to show or hide: whether it shows (never without a
  // result); the link shows from its first showing on.
  bool ShowResult(bool wanted, bool hasResult);

 signals:
  // "Last result" was clicked.
  void LastResultClicked();

 private:
  TStatusBarLogic logic_;
  QLabel* lblStatusItemCount_ = nullptr;
  QLabel* lblStatusErrors_ = nullptr;
  TStatusLabel* lblStatusStatus_ = nullptr;
  QLabel* lblStatusLastResult_ = nullptr;
};

}  // namespace vant
