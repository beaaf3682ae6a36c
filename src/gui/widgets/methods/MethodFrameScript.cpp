/*
 * Lets the user edit a script method's body, its pre-script and its apply-to choice. Text typed in
 * the editor stays there until ApplyScript copies it into the method, while a new apply-to choice
 * goes straight through ControlChanged. Both paths end in ControlChanged, the one place that emits
 * Changed. The flag updating_ marks the time when SetMethod fills the controls, so that loading is
 * not taken for an edit.
 */
#include "gui/widgets/methods/MethodFrameScript.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/methods/MethodScript.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/editors/CodeEditor.h"
#include "gui/widgets/editors/JSScript.h"
#include "gui/widgets/editors/ScriptCompleter.h"

namespace vant {

TMethodFrameScript::TMethodFrameScript(IUi& ui, QWidget* parent) : TMethodFrame(parent), ui_(ui) {
  setObjectName(QStringLiteral("MethodFrameScript"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 8, 10, 10);
  layout->setSpacing(6);

  auto* pnlButtons = Named(new QWidget(this), "pnlButtons");
  auto* buttons = new QHBoxLayout(pnlButtons);
  buttons->setContentsMargins(0, 0, 0, 0);
  btnPreScript_ = Named(new QPushButton(tr("Pre batch script..."), pnlButtons), "btnPreScript");
  btnWindow_ = Named(new QPushButton(tr("Show in window..."), pnlButtons), "btnWindow");
  btnApply_ = Named(new QPushButton(tr("Apply script"), pnlButtons), "btnApply");
  btnApply_->setEnabled(false);
  buttons->addWidget(btnPreScript_);
  buttons->addWidget(btnWindow_);
  buttons->addStretch(1);
  buttons->addWidget(btnApply_);
  layout->addWidget(pnlButtons);

  auto* pnlEditor = Named(new QWidget(this), "pnlEditor");
  auto* editorLayout = new QVBoxLayout(pnlEditor);
  editorLayout->setContentsMargins(0, 0, 0, 0);
  editorLayout->setSpacing(2);
  lblScriptTop_ = Named(new QLabel(QStringLiteral("function(index, item) {"), pnlEditor), "lblScriptTop");
  Editor_ = Named(new TCodeEditor(pnlEditor), "Editor");
  Editor_->setAccessibleName(tr("Script"));
  Editor_->SetJavaScriptMode(true);
  Editor_->setMinimumHeight(160);
  lblScriptBottom_ = Named(new QLabel(QStringLiteral("}"), pnlEditor), "lblScriptBottom");
  editorLayout->addWidget(lblScriptTop_);
  editorLayout->addWidget(Editor_, 1);
  editorLayout->addWidget(lblScriptBottom_);
  layout->addWidget(pnlEditor, 1);
  SynCompletion1_ = new TScriptCompleter(Editor_);

  auto* applyRow = new QHBoxLayout;
  auto* lblApplyTo = Named(new QLabel(tr("Apply to:"), this), "lblApplyTo");
  cbApplyTo_ = Named(new QComboBox(this), "cbApplyTo");
  lblApplyTo->setBuddy(cbApplyTo_);
  applyRow->addWidget(lblApplyTo);
  applyRow->addWidget(cbApplyTo_);
  applyRow->addStretch(1);
  layout->addLayout(applyRow);

  // Runs after the labels, the editor and the combo box exist, since it uses them all, and before
  // the connections below, so filling the list here calls no handler.
  StyleEditor();
  // Typing only offers the text: the method keeps its script until Apply.
  connect(Editor_, &QPlainTextEdit::textChanged, this, [this] {
    if (!updating_) btnApply_->setEnabled(true);
  });
  connect(btnApply_, &QPushButton::clicked, this, Guarded(ui_, [this] { ApplyScript(); }));
  connect(btnPreScript_, &QPushButton::clicked, this, Guarded(ui_, [this] { EditPreScript(); }));
  connect(btnWindow_, &QPushButton::clicked, this, Guarded(ui_, [this] { EditInWindow(); }));
  connect(cbApplyTo_, &QComboBox::currentIndexChanged, this, Guarded(ui_, [this] { ControlChanged(); }));
}

// Yields null both when no method is bound and when the bound one is of another class, so every
// handler tests the result before using it.
TBatchMethodScript* TMethodFrameScript::ScriptMethod() const { return dynamic_cast<TBatchMethodScript*>(method_); }

void TMethodFrameScript::StyleEditor() {
  TAppGuiHelper::FillApplyToCombo(cbApplyTo_);
  TAppGuiHelper::SetupEditor(Editor_);
  // The framing lines read as part of the code.
  lblScriptTop_->setFont(Editor_->font());
  lblScriptBottom_->setFont(Editor_->font());
}

void TMethodFrameScript::SetMethod(TBatchMethod* method) {
  TMethodFrame::SetMethod(method);
  // Set before the controls are touched: otherwise loading the text would enable btnApply_, and
  // selecting the entry would write to the method and emit Changed.
  updating_ = true;
  StyleEditor();
  if (const TBatchMethodScript* script = ScriptMethod()) {
    Editor_->SetText(ToQString(script->Script));
    // The enum value serves directly as the list index, so the entries must stand in the order of
    // TApplyTo; ControlChanged relies on the same match in reverse.
    cbApplyTo_->setCurrentIndex(static_cast<int>(script->ApplyTo));
  }
  btnApply_->setEnabled(false);
  updating_ = false;
}

void TMethodFrameScript::UpdateTheme() { TAppGuiHelper::ApplyEditorColours(Editor_); }

void TMethodFrameScript::ControlChanged() {
  TBatchMethodScript* script = ScriptMethod();
  if (updating_ || script == nullptr) return;
  // A combo box without a selection reports -1, which is raised to 0 so that no negative value is
  // cast to the enum.
  script->ApplyTo = static_cast<TApplyTo>(std::max(0, cbApplyTo_->currentIndex()));
  emit Changed();
}

// Stores the text first and leaves the announcement to ControlChanged, so a listener already finds
// the new script when Changed arrives. The apply-to value is written again on the way, which does
// no harm.
void TMethodFrameScript::ApplyScript() {
  TBatchMethodScript* script = ScriptMethod();
  if (script == nullptr) return;
  script->Script = ToUtf8(Editor_->Text());
  btnApply_->setEnabled(false);
  ControlChanged();
}

// Accepting the window also commits whatever is in the main editor, because ApplyScript is used to
// announce the change. One Changed thus covers both scripts; cancelling leaves both as they were.
void TMethodFrameScript::EditPreScript() {
  TBatchMethodScript* script = ScriptMethod();
  if (script == nullptr) return;
  TfrmJSScript window(ui_, this);
  window.ShowPreScriptDescription();
  window.SetText(ToQString(script->PreScript));
  if (window.exec() != QDialog::Accepted) return;
  // The frame may have been detached while the window was open.
  script = ScriptMethod();
  if (script == nullptr) return;
  script->PreScript = ToUtf8(window.Text());
  ApplyScript();
}

void TMethodFrameScript::EditInWindow() {
  if (ScriptMethod() == nullptr) return;
  TfrmJSScript window(ui_, this);
  window.ShowScriptDescription(lblScriptTop_->text(), lblScriptBottom_->text());
  window.SetText(Editor_->toPlainText());
  // exec() runs its own event loop, in which the frame can lose its method, so the method is
  // looked up again before the text is taken.
  if (window.exec() != QDialog::Accepted || ScriptMethod() == nullptr) return;
  // Replacing the text can enable btnApply_ through textChanged; ApplyScript has to come
  // afterwards to disable it again.
  Editor_->SetText(window.Text());
  ApplyScript();
}

}  // namespace vant
