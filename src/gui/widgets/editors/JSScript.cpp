/*
 * Lays out the script dialog as one column: a description panel, an opening framing line, the
 * editor, a closing framing line and the close button. Both descriptions and both framing lines
 * start hidden, so the caller picks one of the two Show methods before running the dialog. The
 * script itself lives only in the editor, which SetText fills and Text reads. However the dialog
 * is closed, control passes through done, where the window size is stored.
 */
#include "gui/widgets/editors/JSScript.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/editors/CodeEditor.h"

namespace vant {

namespace {

constexpr int kTopPanelHeight = 40;

}  // namespace

TfrmJSScript::TfrmJSScript(IUi& ui, QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmJSScript"));
  setWindowTitle(tr("Script"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  TAppGuiHelper::SetHelpKeyword(this, "scriptwindow");
  // The size for a first opening; RestoreWindowSize comes later in the constructor so that a size
  // it sets replaces this one.
  resize(700, 520);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(4);

  pnlTop_ = Named(new QWidget(this), "pnlTop");
  pnlTop_->setMinimumHeight(kTopPanelHeight);
  auto* top = new QVBoxLayout(pnlTop_);
  top->setContentsMargins(0, 0, 0, 0);
  lblDescriptionPreScript_ = Named(
      new QLabel(tr("This script will be executed only once and prior to iterating and processing all the items in "
                    "the list. Use it to set up any initial values."),
                 pnlTop_),
      "lblDescriptionPreScript");
  lblDescriptionScript_ =
      Named(new QLabel(tr("This script will be executed one time for every item in the list."), pnlTop_),
            "lblDescriptionScript");
  for (QLabel* label : {lblDescriptionPreScript_, lblDescriptionScript_}) {
    label->setWordWrap(true);
    label->hide();
    top->addWidget(label);
  }
  top->addStretch(1);
  layout->addWidget(pnlTop_);

  lblScriptBegin_ = Named(new QLabel(this), "lblScriptBegin");
  Editor_ = Named(new TCodeEditor(this), "Editor");
  Editor_->setAccessibleName(tr("Script"));
  Editor_->SetJavaScriptMode(true);
  lblScriptEnd_ = Named(new QLabel(this), "lblScriptEnd");
  lblScriptBegin_->hide();
  lblScriptEnd_->hide();
  layout->addWidget(lblScriptBegin_);
  // The stretch of 1 gives the editor the extra height when the dialog grows; the framing lines
  // keep their own.
  layout->addWidget(Editor_, 1);
  layout->addWidget(lblScriptEnd_);

  btnClose_ = Named(new QPushButton(tr("Close and apply script"), this), "btnClose");
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then accept
  // the script.
  btnClose_->setAutoDefault(false);
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::accept);
  layout->addSpacing(4);
  layout->addLayout(TAppGuiHelper::PlaceButtonRight(btnClose_));

  TAppGuiHelper::SetupEditor(Editor_);
  // Copied only after SetupEditor, so the framing lines take the font it leaves on the editor and
  // read as part of the script.
  lblScriptBegin_->setFont(Editor_->font());
  lblScriptEnd_->setFont(Editor_->font());
  TAppGuiHelper::InstallHelpKey(ui, this);
  TAppGuiHelper::RestoreWindowSize(this);
  Editor_->setFocus();
}

void TfrmJSScript::ShowPreScriptDescription() {
  lblDescriptionScript_->hide();
  lblDescriptionPreScript_->show();
}

void TfrmJSScript::ShowScriptDescription(const QString& scriptBegin, const QString& scriptEnd) {
  lblDescriptionPreScript_->hide();
  lblDescriptionScript_->show();
  lblScriptBegin_->setText(scriptBegin);
  lblScriptEnd_->setText(scriptEnd);
  lblScriptBegin_->show();
  lblScriptEnd_->show();
}

void TfrmJSScript::SetText(const QString& text) { Editor_->SetText(text); }

QString TfrmJSScript::Text() const { return Editor_->Text(); }

// The size is saved before the base class hides the window and reports the result, for accepted
// and rejected closings alike.
void TfrmJSScript::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

}  // namespace vant
