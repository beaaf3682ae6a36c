/*
 * Shows script logs in a read-only view under a row of filter controls. Every change ends in
 * FilterChanged, which reads the controls through Settings, shows the fields that the filter uses
 * and has the text built anew. A new choice in the list acts at once, while typing and stepping go
 * through a shared single-shot timer. The controls themselves are the only store of the filter, so
 * there is no second copy to keep in step.
 */
#include "gui/widgets/editors/JSConsole.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <charconv>

#include "core/items/system/Lang.h"
#include "core/methods/MethodScriptQuickJS.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/editors/CodeEditor.h"

namespace vant {

namespace {

constexpr int kChangeDelayMs = 500;
constexpr int kDescriptionGap = 12;

}  // namespace

TfrmJSConsole::TfrmJSConsole(IUi& ui, const TBatchList& items, const TJSConsoleSettings& shown, QWidget* owner)
    : QDialog(owner), ui_(ui), items_(items) {
  setObjectName(QStringLiteral("frmJSConsole"));
  setWindowTitle(tr("JS Console"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  resize(720, 480);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  auto* pnlTop = Named(new QWidget(this), "pnlTop");
  auto* top = new QHBoxLayout(pnlTop);
  top->setContentsMargins(0, 0, 0, 0);
  lblFilter_ = Named(new QLabel(tr("Filter:"), pnlTop), "lblFilter");
  cbFilter_ = Named(new QComboBox(pnlTop), "cbFilter");
  // The position in this list is the filter index that FilterChanged tests and the settings carry:
  // 0 everything, 1 item number, 2 and 3 the two kinds of name match. Reordering the entries would
  // change what a kept index means.
  for (const char* key : {"jsconsolefiltereverything", "jsconsolefilteritemnumber", "jsconsolefilterfilenamematch",
                          "jsconsolefilterfilenameregexmatch"}) {
    cbFilter_->addItem(ToQString(TLang::Text(key)));
  }
  lblFilter_->setBuddy(cbFilter_);
  lblMatch_ = Named(new QLabel(tr("Match:"), pnlTop), "lblMatch");
  edtMatch_ = Named(new QLineEdit(pnlTop), "edtMatch");
  lblMatch_->setBuddy(edtMatch_);
  edtMatch_->setMinimumWidth(200);
  // The item number sits where the match text would: only one of the two shows.
  edtMatchNumber_ = Named(new QLineEdit(QStringLiteral("1"), pnlTop), "edtMatchNumber");
  edtMatchNumber_->setMaximumWidth(80);
  // It stands where the match text would, after the same label.
  edtMatchNumber_->setAccessibleName(tr("Match"));
  udMatchNumber_ = Named(new QWidget(pnlTop), "udMatchNumber");
  auto* steps = new QVBoxLayout(udMatchNumber_);
  steps->setContentsMargins(0, 0, 0, 0);
  steps->setSpacing(0);
  for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
    auto* step = new QToolButton(udMatchNumber_);
    step->setArrowType(arrow);
    // Holding an arrow keeps counting. Each repeat restarts the timer, so the view is rebuilt once
    // the counting stops.
    step->setAutoRepeat(true);
    step->setFixedSize(18, 12);
    step->setAccessibleName(delta > 0 ? tr("Up") : tr("Down"));
    // The capture copies delta into a variable of its own, since C++17 does not let a lambda
    // capture a structured binding by name.
    connect(step, &QToolButton::clicked, this, Guarded(ui_, [this, delta = delta] { StepNumber(delta); }));
    steps->addWidget(step);
  }
  lblDesc_ = Named(new QLabel(QStringLiteral("..."), pnlTop), "lblDesc");
  lblDesc_->setTextFormat(Qt::PlainText);
  top->addWidget(lblFilter_);
  top->addWidget(cbFilter_);
  top->addSpacing(8);
  top->addWidget(lblMatch_);
  top->addWidget(edtMatch_);
  top->addWidget(edtMatchNumber_);
  top->addWidget(udMatchNumber_);
  top->addSpacing(kDescriptionGap);
  top->addWidget(lblDesc_, 1);
  // With the description hidden ("Everything"), the room left goes here, not between
  // the label and its box.
  top->addStretch(1);
  layout->addWidget(pnlTop);
  // All optional fields start hidden; the FilterChanged call at the end of the constructor shows
  // those that the opening filter needs.
  for (QWidget* w : {static_cast<QWidget*>(lblMatch_), static_cast<QWidget*>(edtMatch_),
                     static_cast<QWidget*>(edtMatchNumber_), udMatchNumber_, static_cast<QWidget*>(lblDesc_)}) {
    w->hide();
  }

  Editor_ = Named(new TCodeEditor(this), "Editor");
  Editor_->setAccessibleName(tr("Console output"));
  Editor_->setReadOnly(true);
  // Read-only without a caret: text can be selected and copied, not edited.
  Editor_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(Editor_, 1);
  TAppGuiHelper::SetupEditor(Editor_);

  timerChange_ = new QTimer(this);
  timerChange_->setObjectName(QStringLiteral("timerChange"));
  timerChange_->setSingleShot(true);
  timerChange_->setInterval(kChangeDelayMs);
  connect(timerChange_, &QTimer::timeout, this, Guarded(ui_, [this] { FilterChanged(); }));

  // The filter is loaded before the change signals below are connected, so it causes no rebuilds
  // of its own and the closing FilterChanged builds the view once.
  cbFilter_->setCurrentIndex(shown.FilterIndex);
  edtMatch_->setText(ToQString(shown.Match));
  edtMatchNumber_->setText(ToQString(shown.MatchNumber));
  connect(cbFilter_, &QComboBox::currentIndexChanged, this, Guarded(ui_, [this] { FilterChanged(); }));
  // textEdited fires for the user's typing but not for setText, which is why StepNumber has to
  // start the timer itself.
  connect(edtMatch_, &QLineEdit::textEdited, this, [this] { ActivateTimer(); });
  connect(edtMatchNumber_, &QLineEdit::textEdited, this, [this] { ActivateTimer(); });

  TAppGuiHelper::RestoreWindowSize(this);
  FilterChanged();
}

// Includes the fields that are hidden at the moment, so a match text survives a switch to another
// filter. The number is passed on as typed, digits or not.
TJSConsoleSettings TfrmJSConsole::Settings() const {
  return {cbFilter_->currentIndex(), ToUtf8(edtMatch_->text()), ToUtf8(edtMatchNumber_->text())};
}

void TfrmJSConsole::ActivateTimer() { timerChange_->start(); }

// Text that is not entirely a number that fits an int counts as 0. So "12" steps up to 13, "1"
// stays 1 on the way down, and an empty field or "3x" becomes 1 in either direction.
void TfrmJSConsole::StepNumber(int delta) {
  const std::string text = ToUtf8(edtMatchNumber_->text());
  int number = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), number);
  // The second test is needed because from_chars stops at the first foreign character without an
  // error: "12a" would pass as 12.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) number = 0;
  // The up-down counts from 1.
  number = std::max(1, number + delta);
  edtMatchNumber_->setText(QString::number(number));
  ActivateTimer();
}

void TfrmJSConsole::FilterChanged() {
  // A rebuild still pending from a keystroke is dropped, as this run already reads the latest
  // text.
  timerChange_->stop();
  const TJSConsoleSettings settings = Settings();
  const int filter = settings.FilterIndex;
  // Filter 0 shows none of these fields, filter 1 the number with its arrows, and filters 2 and 3
  // the match text. Label and description go with every filter but 0.
  lblMatch_->setVisible(filter >= 1);
  edtMatch_->setVisible(filter >= 2);
  edtMatchNumber_->setVisible(filter == 1);
  udMatchNumber_->setVisible(filter == 1);
  lblDesc_->setVisible(filter >= 1);
  lblDesc_->clear();
  const TJSConsoleView view = BuildJSConsoleView(items_, ScriptRunState(), settings);
  // Set before the test for failure, so that an error message reaches the user even though the old
  // text stays.
  lblDesc_->setText(ToQString(view.Description));
  if (!view.Failed) Editor_->SetText(ToQString(view.Text));
}

// Saves the size while the window is still open, whichever way it is closed. The filter is not
// stored here: the controls outlive this call, so the caller can still read Settings().
void TfrmJSConsole::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

}  // namespace vant
