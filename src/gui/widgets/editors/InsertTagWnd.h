// InsertTagWnd: TInsertTagWnd, the position and pattern editor (objectName
// "InsertTagWnd", caption "Text field value").
//
// A modal dialog that fills one text field of a method with either a plain number
// (1 to 999) or a pattern of text and tags, with a tag palette to pick tags from and
// a status line that checks the pattern 250 ms after the last change (the rules are
// in gui/core/TagFieldEditor). The status only informs: OK writes the value back as
// typed.
//
// What it edits is set before it is shown: a one-line edit (its text), a multi-line
// editor (its selection; the numeric and regular-expression parts stay hidden), or
// no target at all, when the caller only wants the value (the remove- and
// mark-by-pattern commands). The "use regular expressions" choice is offered when the
// caller has one: its own check box, whose state the dialog shows and writes back,
// or a plain flag. Created for one use by its caller.
#pragma once

#include <QDialog>
#include <QPointer>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTimer;

namespace vant {

class IUi;
class TInsertTag;

class TInsertTagWnd : public QDialog {
  Q_OBJECT

 public:
  // `ui` must outlive the dialog.
  TInsertTagWnd(IUi& ui, QWidget* owner);

  // Edits `edit`'s text, numeric values allowed or not, with the caller's regular-
  // expression check box (may be null: no choice offered). Shows the dialog modally;
  // true when it was closed with OK.
  bool Execute(QLineEdit* edit, bool allowNumeric, QCheckBox* regexCheckBox);

  // Set-up for a run through exec() or show(); each replaces the target.
  void SetTarget(QLineEdit* edit, bool allowNumeric);
  // The editor's selected text is edited and replaced on OK.
  void SetTargetEditor(QPlainTextEdit* editor);
  // No target: `value` is the starting text; read Value() after OK.
  void SetValue(const QString& value, bool allowNumeric);
  // The regular-expression choice: the caller's check box, or a flag; without either
  // the choice stays hidden.
  void SetRegexCheckBox(QCheckBox* checkBox);
  void SetUseRegex(bool useRegex);

  // After OK: the value written back, and the regular-expression choice.
  QString Value() const { return value_; }
  bool UseRegularExpressions() const;

  TInsertTag* Palette() const { return palette_; }
  // The check the validation timer runs (public so tests need not wait for it).
  void Validate();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildRegexTable(QWidget* parent);
  void FirstShow();
  void RadioChange();
  void RegexClicked();
  void RestartValidation();
  void OkClicked();

  IUi& ui_;
  QPointer<QLineEdit> targetEdit_;
  QPointer<QPlainTextEdit> targetEditor_;
  QPointer<QCheckBox> regexCheckBox_;
  std::optional<bool> regex_;  // the regular-expression choice without a check box
  bool allowNumeric_ = false;
  QString startValue_;
  QString value_;
  bool shown_ = false;

  QRadioButton* rbNumericValue_ = nullptr;
  QWidget* pnlNumericValue_ = nullptr;
  QSpinBox* edtNumericValue_ = nullptr;
  QRadioButton* rbPattern_ = nullptr;
  QWidget* pnlPattern_ = nullptr;
  QLabel* lblTags_ = nullptr;
  QLineEdit* edtPattern_ = nullptr;
  QCheckBox* chkUseRegularExpressions_ = nullptr;
  QWidget* pnlTags_ = nullptr;
  TInsertTag* palette_ = nullptr;
  QWidget* pnlRegEx_ = nullptr;
  QLabel* lblMetaCharRegEx_ = nullptr;
  QScrollArea* pnlRegExDescription_ = nullptr;
  QWidget* pnlStatus_ = nullptr;
  QLabel* lblStatus_ = nullptr;
  QPushButton* btnOK_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QTimer* ValidationTimer_ = nullptr;
};

}  // namespace vant
