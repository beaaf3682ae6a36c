// UpDownEdit: TUpDownEdit, a one-line edit with two small step buttons.
//
// Position fields of the methods hold a number or a text with tags ("<Word:1>"),
// which a spin box would refuse. This edit keeps whatever is typed; the step
// buttons (and the Up and Down keys) only act on a whole integer, which they move by
// one within the range. Text that is not an integer is left as it is.
#pragma once

#include <QLineEdit>

class QToolButton;

namespace vant {

class TUpDownEdit : public QLineEdit {
  Q_OBJECT

 public:
  // The step buttons are named "btnStepUp" and "btnStepDown".
  TUpDownEdit(int minimum, int maximum, QWidget* parent = nullptr);

  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  // Adds `delta` to the text when it is an integer, clamped to the range; emits
  // textChanged (and textEdited, as typing would) only when the text changes.
  void StepBy(int delta);
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }
  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceButtons();

  int minimum_;
  int maximum_;
  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
};

}  // namespace vant
