/*
 * Builds the two batch-mode rows and keeps their controls in step with the logic. User actions go
 * from a control to the logic first and are then announced by a signal, so a listener can read the
 * new state. The other direction is explicit: ShowModes, ShowMode and ShowState copy the logic's
 * values into the controls. Those refreshes use setters that do not raise the user-only signals,
 * so nothing is written back and no loop arises.
 */
#include "gui/widgets/main/BatchModePanel.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/core/BatchModePanelLogic.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/Ui.h"
#include "gui/widgets/common/AccessibleNames.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/PaintedIcon.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/dialogs/Pattern.h"

namespace vant {

// setText emits textChanged but not textEdited, so the signal is raised by hand here. The caller
// must take the old text before the change; if the dialog left the same text, nothing is emitted
// and no refresh follows.
void AnnounceIfChanged(QLineEdit* edit, const QString& before) {
  if (edit->text() != before) emit edit->textEdited(edit->text());
}

TPairRenamingAction::TPairRenamingAction(IUi& ui, QObject* parent) : QAction(tr("&Pair renaming"), parent) {
  setObjectName(QStringLiteral("mniPairRenaming"));
  setCheckable(true);
  // triggered comes from the user's click and not from setChecked, so ShowState can set the check
  // mark without toggling again. Qt has already flipped the mark by this point; ShowState sets it
  // from the setting, which is what counts.
  connect(this, &QAction::triggered, this, Guarded(ui, [this] {
            TBatchModePanelLogic::TogglePairRenaming();
            ShowState();
            emit Switched();
          }));
  ShowState();
}

void TPairRenamingAction::ShowState() {
  const bool on = TBatchModePanelLogic::PairRenaming();
  setChecked(on);
  setIcon(SwitchIcon(on));
}

TFileFolderModeRow::TFileFolderModeRow(IUi& ui, TBatchModePanelLogic& logic, TPairRenamingAction* pairRenaming,
                                       QWidget* parent)
    : QWidget(parent), logic_(logic), pairRenaming_(pairRenaming) {
  setObjectName(QStringLiteral("pnlFileFolderMode"));
  auto* modeRow = new QHBoxLayout(this);
  modeRow->setContentsMargins(0, 0, 0, 0);
  btnFileMode_ = Named(new QToolButton(this), "btnFileMode");
  btnFolderMode_ = Named(new QToolButton(this), "btnFolderMode");
  for (QToolButton* button : {btnFileMode_, btnFolderMode_}) {
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    modeRow->addWidget(button);
  }
  modeRow->addStretch(1);
  // Pair renaming belongs with the files it pairs; in this row it costs the list area
  // no width.
  auto* pairRenamingButton = Named(new QToolButton(this), "btnPairRenaming");
  // As its default action, the switch supplies the button's text, icon and check mark, so one
  // ShowState call updates this button together with the menu entry.
  pairRenamingButton->setDefaultAction(pairRenaming);
  pairRenamingButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  pairRenamingButton->setAutoRaise(true);
  modeRow->addWidget(pairRenamingButton);
  // The clicks only tell the logic which mode is wanted; the bold caption moves when ShowModes is
  // next called.
  connect(btnFileMode_, &QToolButton::clicked, this, Guarded(ui, [this] { logic_.SetFileMode(true); }));
  connect(btnFolderMode_, &QToolButton::clicked, this, Guarded(ui, [this] { logic_.SetFileMode(false); }));
}

void TFileFolderModeRow::ShowModes() {
  btnFileMode_->setText(ToQString(logic_.ModeCaption(true)));
  btnFolderMode_->setText(ToQString(logic_.ModeCaption(false)));
  for (QToolButton* button : {btnFileMode_, btnFolderMode_}) {
    QFont font = button->font();
    // The comparison yields the mode the button stands for: true for the file button, false for
    // the folder button. The same value asks the logic whether that mode is current.
    font.setBold(logic_.ModeCurrent(button == btnFileMode_));
    button->setFont(font);
    // Measured with the font just set, because bold text is wider and would be cut at the normal
    // width. A caption 50 pixels wide gives a button of 70.
    button->setFixedWidth(QFontMetrics(font).horizontalAdvance(button->text()) + 20);
  }
  pairRenaming_->ShowState();
}

TBatchModePanel::TBatchModePanel(IUi& ui, TBatchModePanelLogic& logic, QWidget* parent)
    : QWidget(parent), ui_(ui), logic_(logic) {
  setObjectName(QStringLiteral("pnlBatchMode"));
  // The output folder has a row of its own below the mode and the Start button: beside
  // them, on a narrow window, both captions and the folder were cut to a few letters.
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(0, 4, 0, 0);
  auto* outer = new QHBoxLayout;
  // PlaceStartButton finds this row again by its name, so the two strings must stay equal.
  outer->setObjectName(QStringLiteral("StartRow"));
  auto* folderRow = new QHBoxLayout;
  rows->addLayout(outer);
  rows->addLayout(folderRow);

  pnlBatchModeInner_ = Named(new QWidget(this), "pnlBatchModeInner");
  auto* inner = new QHBoxLayout(pnlBatchModeInner_);
  inner->setContentsMargins(0, 0, 0, 0);
  auto* batchModeLabel = Named(new QLabel(tr("Batch mode:"), pnlBatchModeInner_), "lblBatchMode");
  inner->addWidget(batchModeLabel);
  cbBatchMode_ = Named(new QComboBox(pnlBatchModeInner_), "cbBatchMode");
  NameByLabel(batchModeLabel, cbBatchMode_);
  // The combo only mirrors the controller's batch mode; SetBatchMode updates the rest.
  connect(cbBatchMode_, &QComboBox::activated, this, Guarded(ui_, [this] {
            logic_.SetBatchMode(static_cast<TBatchMode>(cbBatchMode_->currentData().toInt()));
          }));
  // Slots run in the order they were connected, so this must stay after the connection above for
  // listeners to find the mode already set.
  connect(cbBatchMode_, &QComboBox::activated, this, [this] { emit BatchModeChosen(); });
  inner->addWidget(cbBatchMode_);
  inner->addStretch(1);
  lblOutputFolder_ = Named(new QLabel(tr("Output folder:"), this), "lblOutputFolder");
  folderRow->addWidget(lblOutputFolder_);
  edtOutputFolder_ = Named(new QLineEdit(this), "edtOutputFolder");
  NameByLabel(lblOutputFolder_, edtOutputFolder_);
  // textEdited stays silent on setText, which lets ShowMode refresh the edit freely. As with the
  // combo, the logic is updated before OutputFolderEdited goes out.
  connect(edtOutputFolder_, &QLineEdit::textEdited, this,
          Guarded(ui_, [this](const QString& text) { logic_.SetOutputFolder(ToUtf8(text)); }));
  connect(edtOutputFolder_, &QLineEdit::textEdited, this, [this] { emit OutputFolderEdited(); });
  folderRow->addWidget(edtOutputFolder_, 1);
  BuildOutputFolderButtons(folderRow);

  btnStartBatch_ = Named(new QPushButton(tr("Start batch"), this), "btnStartBatch");
  btnStartBatch_->setToolTip(btnStartBatch_->text() + QStringLiteral(" (F9)"));
  QFont bold = btnStartBatch_->font();
  bold.setBold(true);
  btnStartBatch_->setFont(bold);
  btnStartBatch_->setMinimumWidth(120);

  // The stretch keeps the batch controls wide and the start button at its own width. This is the
  // button-on-the-right order; PlaceStartButton can swap it later.
  outer->addWidget(pnlBatchModeInner_, 1);
  outer->addWidget(btnStartBatch_);
}

void TBatchModePanel::BuildOutputFolderButtons(QHBoxLayout* row) {
  btnOutputFolderSelect_ = Named(new QToolButton(this), "btnOutputFolderSelect");
  btnOutputFolderSelect_->setText(QStringLiteral("..."));
  btnOutputFolderSelect_->setToolTip(tr("Select folder"));
  btnOutputFolderTags_ = Named(new QToolButton(this), "btnOutputFolderTags");
  btnOutputFolderTags_->setIcon(TagIcon());
  btnOutputFolderTags_->setToolTip(tr("Insert tag"));
  btnOutputFolderPreset_ = Named(new QToolButton(this), "btnOutputFolderPreset");
  btnOutputFolderPreset_->setIcon(PatternListIcon());
  btnOutputFolderPreset_->setToolTip(tr("Patterns"));
  // Their pictures say nothing to a screen reader: each is named by its hint.
  for (QToolButton* button : {btnOutputFolderSelect_, btnOutputFolderTags_, btnOutputFolderPreset_}) {
    button->setAccessibleName(button->toolTip());
    row->addWidget(button);
  }

  // An empty result from AskFolder leaves the edit untouched. A chosen folder goes through
  // SetOutputFolderText, so the logic hears of it as if it had been typed.
  connect(btnOutputFolderSelect_, &QToolButton::clicked, this, Guarded(ui_, [this] {
            TFileDialogRequest request;
            request.Title = ToUtf8(tr("Select folder"));
            request.InitialPath = ToUtf8(edtOutputFolder_->text());
            if (const std::optional<std::string> folder = ui_.AskFolder(request)) {
              SetOutputFolderText(ToQString(*folder));
            }
          }));
  // InsertTag is looked up at the click, so it may be assigned after construction. Calling an
  // empty std::function would throw, hence the test.
  connect(btnOutputFolderTags_, &QToolButton::clicked, this, Guarded(ui_, [this] {
            if (InsertTag) InsertTag(edtOutputFolder_);
          }));
  // The dialog is given the edit as its target and may change it while open, so the old text is
  // kept and compared once exec returns. The result of exec is not needed: only an actual change
  // of text is announced.
  connect(btnOutputFolderPreset_, &QToolButton::clicked, this, Guarded(ui_, [this] {
            const QString before = edtOutputFolder_->text();
            TfrmPattern dialog(ui_, window());
            dialog.SetSelectedPattern(before);
            dialog.SetTargetEdit(edtOutputFolder_);
            dialog.exec();
            AnnounceIfChanged(edtOutputFolder_, before);
          }));
}

void TBatchModePanel::SetOutputFolderText(const QString& text) {
  const QString before = edtOutputFolder_->text();
  edtOutputFolder_->setText(text);
  AnnounceIfChanged(edtOutputFolder_, before);
}

// The combo is refilled first because its entries depend on the file mode, and only then is the
// current mode searched for by its stored number. findData gives -1 when the mode is not among the
// entries, and the selection then stays as the filling left it.
void TBatchModePanel::ShowMode() {
  TAppGuiHelper::FillBatchModeCombo(cbBatchMode_, logic_.FileMode());
  const int index = cbBatchMode_->findData(static_cast<int>(logic_.BatchMode()));
  if (index >= 0) cbBatchMode_->setCurrentIndex(index);
  const bool shown = logic_.OutputFolderShown();
  for (QWidget* w : std::initializer_list<QWidget*>{lblOutputFolder_, edtOutputFolder_, btnOutputFolderSelect_,
                                                   btnOutputFolderTags_, btnOutputFolderPreset_}) {
    w->setVisible(shown);
  }
  edtOutputFolder_->setText(ToQString(logic_.OutputFolder()));
}

// removeWidget takes a widget out of the row but neither hides nor deletes it, so both can be
// added again in the wanted order. The stretch goes with the removed layout item and has to be
// given anew. Calling this repeatedly is harmless, as it always starts from a row without the two.
void TBatchModePanel::PlaceStartButton() {
  auto* outer = layout()->findChild<QHBoxLayout*>(QStringLiteral("StartRow"));
  outer->removeWidget(btnStartBatch_);
  outer->removeWidget(pnlBatchModeInner_);
  if (TBatchModePanelLogic::StartButtonLeft()) {
    outer->addWidget(btnStartBatch_);
    outer->addWidget(pnlBatchModeInner_, 1);
  } else {
    outer->addWidget(pnlBatchModeInner_, 1);
    outer->addWidget(btnStartBatch_);
  }
}

}  // namespace vant
