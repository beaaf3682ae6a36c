// MethodHeaderFrame: TMethodHeaderFrame, the title bar of one method in the accordion.
//
// 24 pixels of painted bar and one pixel of space below it. The title panel
// `pnlTitle` shows "+" or "-", the number and the caption (italic while the method's
// condition is on), the description as its tool tip, and reacts to clicks; the button
// panel `pnlButtons` holds the active switch (`btnChecked` / `btnUnchecked`, one of
// them visible) and `btnDelete`. The bar's colours tell the state (inactive reddish,
// collapsed lilac, expanded blue) and are the same in the light and the dark scheme,
// so the title stays black on them.
#pragma once

#include <QColor>
#include <QWidget>

#include <string>

class QAbstractButton;
class QPainter;

namespace vant {

class TBatchMethod;

// The colours of one state of the bar.
struct THeaderColours {
  QColor Pen;
  QColor Top;
  QColor Bottom;
};

// The bar's colours for a method's state.
THeaderColours HeaderColours(bool active, bool expanded);

class TMethodHeaderFrame : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBarHeight = 24;
  static constexpr int kButtonsWidth = 50;

  explicit TMethodHeaderFrame(QWidget* parent = nullptr);

  // The method is borrowed; both setters rebuild the title.
  void SetMethod(TBatchMethod* method);
  TBatchMethod* Method() const { return method_; }
  void SetNumber(int number);
  int Number() const { return number_; }
  void SetExpanded(bool expanded);
  bool Expanded() const { return expanded_; }
  const QString& Title() const { return title_; }
  // The title's font: italic while the method's condition is on.
  QFont TitleFont() const;

  // Title, tool tip and the visible switch from the method; repaints.
  void UpdateHeader();
  // Lets go of the method before it is freed: no signal and no paint reaches it again.
  void Detach();

  QWidget* TitlePanel() const { return pnlTitle_; }
  // The colours the bar is painted in now: those of its method's state.
  THeaderColours Colours() const;

 signals:
  void TitleClicked();
  void DeleteClicked();
  // The active switch was flipped.
  void Changed();

 private:
  void PaintBar(QPainter& painter, const QRect& rect) const;
  void PaintTitle(QPainter& painter, const QWidget* panel) const;
  void PaintButtons(QPainter& painter, const QWidget* panel) const;
  void SetActive(bool active);

  TBatchMethod* method_ = nullptr;
  int number_ = 0;
  bool expanded_ = false;
  QString title_;

  QWidget* pnlTitle_ = nullptr;
  QWidget* pnlButtons_ = nullptr;
  QAbstractButton* btnChecked_ = nullptr;
  QAbstractButton* btnUnchecked_ = nullptr;
  QAbstractButton* btnDelete_ = nullptr;
};

}  // namespace vant
