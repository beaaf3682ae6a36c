// VantMainBatch: the batch controls of the main window that open dialogs or are
// shared with the compact menu: the output folder's three buttons (folder picker,
// tags, saved patterns), the tag-insertion window for any one-line edit, the rule
// dialog that mirrors the rule controls, and the pair-renaming switch.
//
// The output-folder edit writes into the output-folder method only when its text is
// edited (textEdited), so a text a dialog puts there is announced the same way; the
// window's own refreshes of the edit write nothing back.
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

#include "core/items/Config.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/core/Ui.h"
#include "gui/widgets/InsertTagWnd.h"
#include "gui/widgets/NameCollisionRule.h"
#include "gui/widgets/PaintedIcon.h"
#include "gui/widgets/Pattern.h"
#include "gui/widgets/VantMain.h"
#include "gui/widgets/WidgetNames.h"

namespace vant {

namespace {

// A change a dialog made to an edit reaches the edit's listeners as typing does.
void AnnounceIfChanged(QLineEdit* edit, const QString& before) {
  if (edit->text() != before) emit edit->textEdited(edit->text());
}

}  // namespace

void TVantMain::BuildOutputFolderButtons(QHBoxLayout* row) {
  QWidget* parent = row->parentWidget();
  btnOutputFolderSelect_ = Named(new QToolButton(parent), "btnOutputFolderSelect");
  btnOutputFolderSelect_->setText(QStringLiteral("..."));
  btnOutputFolderSelect_->setToolTip(tr("Select folder"));
  btnOutputFolderTags_ = Named(new QToolButton(parent), "btnOutputFolderTags");
  btnOutputFolderTags_->setIcon(TagIcon());
  btnOutputFolderTags_->setToolTip(tr("Insert tag"));
  btnOutputFolderPreset_ = Named(new QToolButton(parent), "btnOutputFolderPreset");
  btnOutputFolderPreset_->setIcon(PatternListIcon());
  btnOutputFolderPreset_->setToolTip(tr("Patterns"));
  // Their pictures say nothing to a screen reader: each is named by its hint.
  for (QToolButton* button : {btnOutputFolderSelect_, btnOutputFolderTags_, btnOutputFolderPreset_}) {
    button->setAccessibleName(button->toolTip());
    row->addWidget(button);
  }

  connect(btnOutputFolderSelect_, &QToolButton::clicked, this, Guarded(ui_, [this] {
            TFileDialogRequest request;
            request.Title = ToUtf8(tr("Select folder"));
            request.InitialPath = ToUtf8(edtOutputFolder_->text());
            if (const std::optional<std::string> folder = ui_.AskFolder(request)) {
              SetOutputFolderText(ToQString(*folder));
            }
          }));
  connect(btnOutputFolderTags_, &QToolButton::clicked, this,
          Guarded(ui_, [this] { ShowInsertTagWindow(edtOutputFolder_); }));
  connect(btnOutputFolderPreset_, &QToolButton::clicked, this, Guarded(ui_, [this] {
            const QString before = edtOutputFolder_->text();
            TfrmPattern dialog(ui_, this);
            dialog.SetSelectedPattern(before);
            dialog.SetTargetEdit(edtOutputFolder_);
            dialog.exec();
            AnnounceIfChanged(edtOutputFolder_, before);
          }));
}

void TVantMain::SetOutputFolderText(const QString& text) {
  const QString before = edtOutputFolder_->text();
  edtOutputFolder_->setText(text);
  AnnounceIfChanged(edtOutputFolder_, before);
}

void TVantMain::ShowInsertTagWindow(QLineEdit* edit) {
  if (edit == nullptr) return;
  const QString before = edit->text();
  TInsertTagWnd window(ui_, this);
  if (window.Execute(edit, false, nullptr)) AnnounceIfChanged(edit, before);
}

void TVantMain::BuildBatchActions() {
  tbSmallMenuNameCollision_ = Named(new QAction(tr("Name collision rule"), this), "tbSmallMenuNameCollision");
  tbSmallMenuNameCollision_->setToolTip(tbSmallMenuNameCollision_->text());
  connect(tbSmallMenuNameCollision_, &QAction::triggered, this,
          Guarded(ui_, [this] { tbSmallMenuNameCollisionClick(); }));

  mniPairRenaming_ = Named(new QAction(tr("&Pair renaming"), this), "mniPairRenaming");
  mniPairRenaming_->setCheckable(true);
  connect(mniPairRenaming_, &QAction::triggered, this, Guarded(ui_, [this] { mniPairRenamingClick(); }));
  // A loaded method list and the settings read again may change it.
  connect(controller_.get(), &TVantMainController::BatchSettingsChanged, this,
          Guarded(ui_, [this] { UpdatePairRenamingControls(); }));
  connect(this, &TVantMain::SettingsApplied, this, Guarded(ui_, [this] { UpdatePairRenamingControls(); }));
  UpdatePairRenamingControls();
}

void TVantMain::tbSmallMenuNameCollisionClick() {
  QStringList rules;
  for (int i = 0; i < mnNameCollisionRule_->count(); ++i) rules << mnNameCollisionRule_->itemText(i);
  TfrmNameCollisionRule dialog(ui_, this);
  dialog.Fill(rules, mnNameCollisionRule_->currentIndex(), mnuNameCollisionRuleSeparator_->text(),
              mnuNameCollisionRulePattern_->text());
  if (dialog.exec() != QDialog::Accepted) return;
  const int index = dialog.RuleIndex();
  if (index < 0 || index >= mnNameCollisionRule_->count()) return;
  TVantMainController& c = *controller_;
  c.CollisionRuleManager.Separator = ToUtf8(dialog.Separator());
  c.CollisionRuleManager.Pattern = ToUtf8(dialog.Pattern());
  c.SelectCollisionRule(static_cast<size_t>(index));
  // The combo, the edits and their visibility follow the new rule and the manager.
  UpdateRuleControls();
  runControl_->RestartPreviewTimer();
}

void TVantMain::mniPairRenamingClick() {
  Config.PairRename = !Config.PairRename;
  UpdatePairRenamingControls();
  runControl_->RestartPreviewTimer();
}

void TVantMain::UpdatePairRenamingControls() {
  mniPairRenaming_->setChecked(Config.PairRename);
  mniPairRenaming_->setIcon(SwitchIcon(Config.PairRename));
}

}  // namespace vant
