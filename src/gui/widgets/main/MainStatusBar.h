// MainStatusBar: the status bar under the main window's grid (`pnlStatusBar`): the
// item count, the errors, the status, a long preview's progress and Cancel, and the "Last result" link that shows or hides
// the last batch's result panel. On a window too narrow for them all, the bar gives
// way first, then the status text is cut with its whole text in a tooltip. What it
// shows is TStatusBarLogic's (gui/core); the window feeds it the run control's texts
// and asks it before showing a result. BindPreview hands it a long preview's progress,
// its Cancel and the input that may reach the window meanwhile.
#pragma once

#include <QWidget>

#include "gui/core/StatusBarLogic.h"

class QAbstractScrollArea;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vant {

class TRunControl;
class TStatusLabel;

class TMainStatusBar : public QWidget {
  Q_OBJECT

 public:
  explicit TMainStatusBar(QWidget* parent);

  void ShowTexts(const TStatusTexts& texts);
  // The result panel asked to show or hide: whether it shows (never without a
  // result); the link shows from its first showing on.
  bool ShowResult(bool wanted, bool hasResult);
  // The progress bar and Cancel follow `runs`' long previews, and Cancel stops one;
  // while a preview has its turn, Cancel and the wheel over `grid` pass its input gate.
  // Both must outlive the bar's binding (the run control's gate keeps a reference).
  void BindPreview(TRunControl& runs, const QAbstractScrollArea& grid);

 signals:
  // "Last result" was clicked.
  void LastResultClicked();

 private:
  void ShowPreview();

  TStatusBarLogic logic_;
  QLabel* lblStatusItemCount_ = nullptr;
  QLabel* lblStatusErrors_ = nullptr;
  TStatusLabel* lblStatusStatus_ = nullptr;
  QProgressBar* prgPreview_ = nullptr;
  QPushButton* btnCancelPreview_ = nullptr;
  QLabel* lblStatusLastResult_ = nullptr;
};

}  // namespace vant
