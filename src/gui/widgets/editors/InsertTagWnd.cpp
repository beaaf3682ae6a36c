/*
 * Edits one text value, as a number or as a pattern, and writes it back to a target chosen
 * beforehand. The setters only record the target and the regular-expression choice; the first show
 * loads them into the controls, so they have to be called before that. From then on, a change of
 * mode, pattern or regular-expression box restarts one single-shot timer, and its timeout checks
 * the pattern. OK copies the controls into value_, then hands the choice and the text to the
 * caller's widgets. Those widgets are held by QPointer, so one that is destroyed meanwhile reads
 * as null and is skipped.
 */
#include "gui/widgets/editors/InsertTagWnd.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "core/items/system/Lang.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/TagFieldEditor.h"
#include "gui/core/TagPalette.h"
#include "gui/core/Theme.h"
#include "gui/widgets/common/AccessibleNames.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/editors/InsertTag.h"

namespace vant {

namespace {

constexpr int kValidationDelayMs = 250;
constexpr int kOptionIndent = 20;

// DescriptionId is a language key, looked up only when the table is built, so the rows can be
// constant data without translated text.
struct TRegexRow {
  const char* MetaChar;
  const char* DescriptionId;
};

// The order here is the order of the rows on screen. Backslashes are doubled for C++ only: "\\w"
// is shown as \w.
constexpr TRegexRow kRegexRows[] = {
    {"\\w", "regex_wordchar"},       {"\\W", "regex_nonwordchar"},
    {"\\d", "regex_digit"},          {"\\D", "regex_nondigit"},
    {".", "regex_anychar"},          {"[^...]", "regex_noncharlist"},
    {"^", "regex_startline"},        {"$", "regex_endline"},
    {"(...)", "regex_subgroup"},     {"(...|...)", "regex_subalternative"},
    {"\\1", "regex_submatch"},       {"*", "regex_match0ormore"},
    {"+", "regex_match1ormore"},     {"?", "regex_match1or0"},
    {"{n}", "regex_matchntimes"},    {"{n,}", "regex_matchleastntimes"},
    {"{n,m}", "regex_matchleastntimenomorem"},
};

// The layout is installed on the panel, which then owns it; the caller just adds widgets to it.
QHBoxLayout* Indented(QWidget* panel) {
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(kOptionIndent, 0, 0, 0);
  return row;
}

}  // namespace

TInsertTagWnd::TInsertTagWnd(IUi& ui, QWidget* owner) : QDialog(owner), ui_(ui) {
  setObjectName(QStringLiteral("InsertTagWnd"));
  setWindowTitle(tr("Text field value"));
  TAppGuiHelper::SetHelpKeyword(this, "tags");

  // Both radio buttons are direct children of the dialog, and that shared parent is what makes Qt
  // treat them as one exclusive pair. Moved into their panels, they could both be checked.
  rbNumericValue_ = Named(new QRadioButton(tr("Numeric value"), this), "rbNumericValue");
  pnlNumericValue_ = Named(new QWidget(this), "pnlNumericValue");
  QHBoxLayout* numeric = Indented(pnlNumericValue_);
  edtNumericValue_ = Named(new QSpinBox(pnlNumericValue_), "edtNumericValue");
  NameAfterCaption(edtNumericValue_, rbNumericValue_->text());
  // The spin box clamps to this range, so neither typing nor the setValue in FirstShow can leave a
  // number outside it.
  edtNumericValue_->setRange(kNumericValueMin, kNumericValueMax);
  edtNumericValue_->setValue(1);
  edtNumericValue_->setMinimumWidth(edtNumericValue_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 40);
  numeric->addWidget(edtNumericValue_);
  numeric->addStretch(1);

  rbPattern_ = Named(new QRadioButton(tr("Pattern"), this), "rbPattern");
  pnlPattern_ = Named(new QWidget(this), "pnlPattern");
  auto* pattern = new QVBoxLayout(pnlPattern_);
  pattern->setContentsMargins(kOptionIndent, 0, 0, 0);
  auto* patternRow = new QHBoxLayout;
  lblTags_ = Named(new QLabel(tr("Tags:"), pnlPattern_), "lblTags");
  edtPattern_ = Named(new QLineEdit(pnlPattern_), "edtPattern");
  lblTags_->setBuddy(edtPattern_);
  patternRow->addWidget(lblTags_);
  patternRow->addWidget(edtPattern_, 1);
  pattern->addLayout(patternRow);
  chkUseRegularExpressions_ = Named(new QCheckBox(tr("Use regular expressions"), pnlPattern_), "chkUseRegularExpressions");
  pattern->addWidget(chkUseRegularExpressions_);

  auto* lists = new QHBoxLayout;
  pnlTags_ = Named(new QWidget(pnlPattern_), "pnlTags");
  auto* tags = new QVBoxLayout(pnlTags_);
  tags->setContentsMargins(0, 0, 0, 0);
  palette_ = new TInsertTag(ui_, pnlTags_);
  // A tag clicked in the palette changes this edit and so fires its textChanged, which means it is
  // validated just like typed text.
  palette_->SetTargetEdit(edtPattern_);
  tags->addWidget(palette_);
  lists->addWidget(pnlTags_, 1);
  pnlRegEx_ = Named(new QWidget(pnlPattern_), "pnlRegEx");
  auto* regex = new QVBoxLayout(pnlRegEx_);
  regex->setContentsMargins(0, 0, 0, 0);
  lblMetaCharRegEx_ = Named(new QLabel(tr("Metacharacters for regular expressions:"), pnlRegEx_), "lblMetaCharRegEx");
  regex->addWidget(lblMetaCharRegEx_);
  // This call creates pnlRegExDescription_, so it has to come before the lines that lay it out and
  // name it.
  BuildRegexTable(pnlRegEx_);
  regex->addWidget(pnlRegExDescription_, 1);
  NameAfterCaption(pnlRegExDescription_, lblMetaCharRegEx_->text());
  lists->addWidget(pnlRegEx_);
  pattern->addLayout(lists, 1);

  pnlStatus_ = Named(new QWidget(this), "pnlStatus");
  auto* status = new QHBoxLayout(pnlStatus_);
  status->setContentsMargins(0, 0, 0, 0);
  lblStatus_ = Named(new QLabel(pnlStatus_), "lblStatus");
  lblStatus_->setWordWrap(true);
  // With the default format, a message that looks like HTML would be rendered instead of shown
  // character by character.
  lblStatus_->setTextFormat(Qt::PlainText);
  // One line is kept for the status, so the dialog does not jump when it appears.
  lblStatus_->setMinimumHeight(lblStatus_->fontMetrics().lineSpacing());
  status->addWidget(lblStatus_, 1);

  btnOK_ = Named(new QPushButton(tr("OK"), this), "btnOK");
  btnOK_->setDefault(true);
  btnCancel_ = Named(new QPushButton(tr("Cancel"), this), "btnCancel");
  auto* buttons = TAppGuiHelper::ArrangeOKCancel(btnOK_, btnCancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rbNumericValue_);
  layout->addWidget(pnlNumericValue_);
  layout->addWidget(rbPattern_);
  layout->addWidget(pnlPattern_, 1);
  layout->addWidget(pnlStatus_);
  layout->addLayout(buttons);

  ValidationTimer_ = new QTimer(this);
  ValidationTimer_->setObjectName(QStringLiteral("ValidationTimer"));
  ValidationTimer_->setSingleShot(true);
  ValidationTimer_->setInterval(kValidationDelayMs);

  // Switching modes toggles both buttons, one off and one on, so RadioChange runs twice. It only
  // reads the current states and restarts the timer, so the repeat changes nothing.
  connect(rbNumericValue_, &QRadioButton::toggled, this, Guarded(ui_, [this] { RadioChange(); }));
  connect(rbPattern_, &QRadioButton::toggled, this, Guarded(ui_, [this] { RadioChange(); }));
  connect(chkUseRegularExpressions_, &QCheckBox::toggled, this, Guarded(ui_, [this] { RegexClicked(); }));
  connect(edtPattern_, &QLineEdit::textChanged, this, Guarded(ui_, [this] { RestartValidation(); }));
  connect(ValidationTimer_, &QTimer::timeout, this, Guarded(ui_, [this] { Validate(); }));
  connect(btnOK_, &QPushButton::clicked, this, Guarded(ui_, [this] { OkClicked(); }));
  connect(btnCancel_, &QPushButton::clicked, this, Guarded(ui_, [this] { reject(); }));
  // F1 opens the help of the palette's page, whatever has the focus.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  // The page is looked up when F1 is pressed, not when the shortcut is connected, so the help
  // follows the palette.
  connect(help, &QShortcut::activated, this, Guarded(ui_, [this] {
            TAppGuiHelper::OpenHelpPage(ui_, TagPageInfo(palette_->ActivePage()).HelpKeyword);
          }));

  resize(660, 560);
  TAppGuiHelper::RestoreWindowSize(this);
}

void TInsertTagWnd::BuildRegexTable(QWidget* parent) {
  pnlRegExDescription_ = Named(new QScrollArea(parent), "pnlRegExDescription");
  pnlRegExDescription_->setWidgetResizable(true);
  auto* content = new QWidget(pnlRegExDescription_);
  content->setAutoFillBackground(true);
  // Background and text colour are set as a pair, so the text stays readable whatever the
  // inherited palette holds. A dark theme keeps its own colours.
  if (!ThemeColours().Dark) {
    QPalette colours = content->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, Qt::black);
    content->setPalette(colours);
  }
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(4);
  int row = 0;
  for (const TRegexRow& entry : kRegexRows) {
    auto* meta = new QLabel(QLatin1String(entry.MetaChar), content);
    meta->setTextFormat(Qt::PlainText);
    auto* description = new QLabel(ToQString(TLang::Text(entry.DescriptionId)), content);
    description->setWordWrap(true);
    grid->addWidget(meta, row, 0, Qt::AlignTop);
    grid->addWidget(description, row, 1, Qt::AlignTop);
    ++row;
  }
  grid->setColumnMinimumWidth(0, 60);
  grid->setColumnStretch(1, 1);
  // After the loop, row is one past the last entry (17 entries fill rows 0 to 16, so row 17).
  // Stretching that empty row takes up the spare height and keeps the entries together at the top.
  grid->setRowStretch(row, 1);
  pnlRegExDescription_->setWidget(content);
  pnlRegExDescription_->setMinimumWidth(300);
  // Descriptions wrap to the width of the resizable content, so they grow downwards instead of
  // needing sideways scrolling.
  pnlRegExDescription_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Both setters run before exec(), because showing the dialog is what triggers FirstShow.
bool TInsertTagWnd::Execute(QLineEdit* edit, bool allowNumeric, QCheckBox* regexCheckBox) {
  SetTarget(edit, allowNumeric);
  SetRegexCheckBox(regexCheckBox);
  return exec() == QDialog::Accepted;
}

// Leaves startValue_ and the regular-expression choice alone. The edit's own text takes precedence
// over startValue_ as long as the edit exists.
void TInsertTagWnd::SetTarget(QLineEdit* edit, bool allowNumeric) {
  targetEdit_ = edit;
  targetEditor_ = nullptr;
  allowNumeric_ = allowNumeric;
}

// Also drops any regular-expression choice made earlier, unlike the other two target setters.
void TInsertTagWnd::SetTargetEditor(QPlainTextEdit* editor) {
  targetEdit_ = nullptr;
  targetEditor_ = editor;
  allowNumeric_ = false;
  regexCheckBox_ = nullptr;
  regex_.reset();
}

// With both targets cleared, FirstShow falls through to startValue_ and OkClicked stores the
// result in value_ alone.
void TInsertTagWnd::SetValue(const QString& value, bool allowNumeric) {
  targetEdit_ = nullptr;
  targetEditor_ = nullptr;
  startValue_ = value;
  allowNumeric_ = allowNumeric;
}

// This and SetUseRegex clear each other's source, so the later call wins and at most one of them
// is in force. A null check box therefore also withdraws a flag set before.
void TInsertTagWnd::SetRegexCheckBox(QCheckBox* checkBox) {
  regexCheckBox_ = checkBox;
  regex_.reset();
}

void TInsertTagWnd::SetUseRegex(bool useRegex) {
  regexCheckBox_ = nullptr;
  regex_ = useRegex;
}

// Tests isHidden(), not isVisible(): a closed dialog makes its children invisible but does not
// mark them hidden, so the answer still holds when the caller asks after OK.
bool TInsertTagWnd::UseRegularExpressions() const {
  return !chkUseRegularExpressions_->isHidden() && chkUseRegularExpressions_->isChecked();
}

// A dialog can be shown more than once. Only the first show loads the value, so a later one keeps
// what the user has entered.
void TInsertTagWnd::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  RunGuarded(ui_, [this] { FirstShow(); });
}

void TInsertTagWnd::FirstShow() {
  QString value = startValue_;
  if (targetEdit_) {
    value = targetEdit_->text();
  } else if (targetEditor_) {
    // A selection over several lines reads with paragraph separators.
    value = targetEditor_->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  }
  rbNumericValue_->setVisible(allowNumeric_);
  pnlNumericValue_->setVisible(allowNumeric_);
  const TFieldValue field = ClassifyFieldValue(ToUtf8(value), allowNumeric_);
  if (field.Numeric) {
    // Checking the button runs RadioChange through its toggled signal, so the panel is enabled by
    // the time its spin box takes the focus.
    rbNumericValue_->setChecked(true);
    edtNumericValue_->setValue(field.Number);
    edtNumericValue_->setFocus();
    edtNumericValue_->selectAll();
  } else {
    rbPattern_->setChecked(true);
    if (!value.isEmpty()) edtPattern_->setText(value);
    edtPattern_->setFocus();
  }
  const bool hasRegex = regexCheckBox_ || regex_.has_value();
  chkUseRegularExpressions_->setVisible(hasRegex);
  if (regexCheckBox_) chkUseRegularExpressions_->setChecked(regexCheckBox_->isChecked());
  if (regex_) chkUseRegularExpressions_->setChecked(*regex_);
  // Called directly because toggled fires only on a change of state: a box that stays unchecked
  // would otherwise leave the metacharacter table showing.
  RegexClicked();
  RadioChange();
}

// The unused panel is disabled, not cleared, so its content is still there when the user switches
// back.
void TInsertTagWnd::RadioChange() {
  pnlNumericValue_->setEnabled(rbNumericValue_->isChecked());
  pnlPattern_->setEnabled(rbPattern_->isChecked());
  RestartValidation();
}

void TInsertTagWnd::RegexClicked() {
  const bool table = !chkUseRegularExpressions_->isHidden() && chkUseRegularExpressions_->isChecked();
  pnlRegEx_->setVisible(table);
  RestartValidation();
}

// Starting a running timer begins its interval again: changes at 0, 100 and 200 ms lead to a
// single check at 450 ms.
void TInsertTagWnd::RestartValidation() { ValidationTimer_->start(); }

// Stops the timer first, so a direct call is not followed by a second, pending check. In numeric
// mode the status stays empty, which wipes a message left from the pattern.
void TInsertTagWnd::Validate() {
  ValidationTimer_->stop();
  std::string status;
  if (rbPattern_->isChecked()) status = PatternStatus(ToUtf8(edtPattern_->text()), UseRegularExpressions());
  // The colour is read at each check, so a changed theme takes effect with the next one.
  QPalette colours = lblStatus_->palette();
  colours.setColor(QPalette::WindowText, ThemeColours().ErrorText);
  lblStatus_->setPalette(colours);
  lblStatus_->setText(ToQString(status));
}

// A number is written in plain digits without group separators. The caller's check box is updated
// before the target text, so handlers on the text already see the new choice.
void TInsertTagWnd::OkClicked() {
  if (rbNumericValue_->isChecked()) {
    value_ = QString::number(edtNumericValue_->value());
  } else if (rbPattern_->isChecked()) {
    value_ = edtPattern_->text();
  } else {
    value_.clear();
  }
  // When no choice was offered, nothing is written back.
  if (!chkUseRegularExpressions_->isHidden()) {
    if (regexCheckBox_) regexCheckBox_->setChecked(chkUseRegularExpressions_->isChecked());
    if (regex_) regex_ = chkUseRegularExpressions_->isChecked();
  }
  if (targetEdit_) {
    targetEdit_->setText(value_);
  } else if (targetEditor_) {
    // textCursor() returns a copy. Inserting through it replaces the selection, or inserts at the
    // caret if there is none, but the editor's own caret follows only once the cursor is set back.
    QTextCursor cursor = targetEditor_->textCursor();
    cursor.insertText(value_);
    targetEditor_->setTextCursor(cursor);
  }
  accept();
}

// Both accept() and reject() end here, so the size is saved after Cancel too, and before the base
// class hides the dialog.
void TInsertTagWnd::done(int result) {
  ValidationTimer_->stop();
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

}  // namespace vant
