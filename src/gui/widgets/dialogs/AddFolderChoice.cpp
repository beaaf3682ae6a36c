/*
 * Asks whether folders are to be added as the files they hold or as folders themselves, and
 * remembers the answer. The radio buttons drive the rest: AddRadioOptionClick enables the controls
 * of the chosen kind and ends in EdtRegExChange, which depends on the state just set. Ask loads
 * the stored choice, runs the dialog, stores what the controls show and returns it after OK.
 * Disabled controls keep their values and are stored too, so switching kinds loses nothing.
 */
#include "gui/widgets/dialogs/AddFolderChoice.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/Ui.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

namespace {

// A caption as the user reads it: without the "&" of its access key.
QString PlainCaption(const QAbstractButton* button) {
  QString text = button->text();
  return text.remove(QLatin1Char('&'));
}

}  // namespace

// Fills the controls first and connects the signals afterwards, so the handlers do not run on a
// half-filled form. The two radio buttons need no group: they share the dialog as parent, which
// makes them exclude each other.
TfrmAddFolderChoice::TfrmAddFolderChoice(IUi& ui, const TAddFolderChoice& shown, QWidget* owner) : QDialog(owner), ui_(ui) {
  setObjectName(QStringLiteral("frmAddFolderChoice"));
  setWindowTitle(tr("Add folder"));

  rbAddFiles_ = Named(new QRadioButton(tr("Add the &files in the folders"), this), "rbAddFiles");
  chkIncludeSubfolders_ = Named(new QCheckBox(tr("&Include subfolders"), this), "chkIncludeSubfolders");
  lblMask_ = Named(new QLabel(tr("Filename &mask:"), this), "lblMask");
  edtMask_ = Named(new QLineEdit(this), "edtMask");
  lblMask_->setBuddy(edtMask_);
  lblRegEx_ = Named(new QLabel(tr("Regular expression match:"), this), "lblRegEx");
  edtRegEx_ = Named(new QLineEdit(this), "edtRegEx");
  lblRegEx_->setBuddy(edtRegEx_);
  chkNotMatching_ = Named(new QCheckBox(tr("Not matching"), this), "chkNotMatching");
  rbAddFolders_ = Named(new QRadioButton(tr("Add the f&olders"), this), "rbAddFolders");
  chkAddRootFolders_ = Named(new QCheckBox(tr("Add &root folders"), this), "chkAddRootFolders");
  chkAddSubfolders_ = Named(new QCheckBox(tr("Add &subfolders"), this), "chkAddSubfolders");
  btnOK_ = Named(new QPushButton(tr("OK"), this), "btnOK");
  btnOK_->setDefault(true);
  btnCancel_ = Named(new QPushButton(tr("Cancel"), this), "btnCancel");

  // The options of each kind sit indented under their radio button.
  constexpr int kIndent = 22;
  auto* files = new QGridLayout;
  files->setContentsMargins(kIndent, 0, 0, 0);
  files->setHorizontalSpacing(8);
  files->addWidget(chkIncludeSubfolders_, 0, 0, 1, 2);
  files->addWidget(lblMask_, 1, 0);
  files->addWidget(edtMask_, 1, 1);
  files->addWidget(lblRegEx_, 2, 0);
  files->addWidget(edtRegEx_, 2, 1);
  files->addWidget(chkNotMatching_, 3, 1);
  files->setColumnStretch(1, 1);
  auto* folders = new QVBoxLayout;
  folders->setContentsMargins(kIndent, 0, 0, 0);
  folders->addWidget(chkAddRootFolders_);
  folders->addWidget(chkAddSubfolders_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->addWidget(rbAddFiles_);
  layout->addLayout(files);
  layout->addSpacing(8);
  layout->addWidget(rbAddFolders_);
  layout->addLayout(folders);
  layout->addSpacing(10);
  layout->addStretch(1);
  layout->addLayout(TAppGuiHelper::ArrangeOKCancel(btnOK_, btnCancel_));

  const TAddFolderChoice& stored = shown;
  (stored.AddFiles ? rbAddFiles_ : rbAddFolders_)->setChecked(true);
  chkIncludeSubfolders_->setChecked(stored.IncludeSubfolders);
  edtMask_->setText(ToQString(stored.Mask));
  edtRegEx_->setText(ToQString(stored.Regex));
  chkNotMatching_->setChecked(stored.NotMatching);
  chkAddRootFolders_->setChecked(stored.AddRootFolders);
  chkAddSubfolders_->setChecked(stored.AddSubfolders);
  // Adding folders with neither box on would add nothing.
  if (!chkAddRootFolders_->isChecked() && !chkAddSubfolders_->isChecked()) chkAddRootFolders_->setChecked(true);
  // Called by hand, since no signal is connected yet, to bring the enabled states in line with the
  // values just filled in.
  AddRadioOptionClick();

  // A switch toggles both buttons, so the handler runs twice. It works everything out from the
  // current state, so the repeat does no harm.
  connect(rbAddFiles_, &QRadioButton::toggled, this, Guarded(ui_, [this] { AddRadioOptionClick(); }));
  connect(rbAddFolders_, &QRadioButton::toggled, this, Guarded(ui_, [this] { AddRadioOptionClick(); }));
  connect(edtRegEx_, &QLineEdit::textChanged, this, Guarded(ui_, [this] { EdtRegExChange(); }));
  connect(btnOK_, &QPushButton::clicked, this, Guarded(ui_, [this] { accept(); }));
  connect(btnCancel_, &QPushButton::clicked, this, Guarded(ui_, [this] { reject(); }));
  TAppGuiHelper::SetHelpKeyword(this, "list");
  TAppGuiHelper::InstallHelpKey(ui_, this);

  // The height is taken from the finished layout, which is why this comes after the controls have
  // been placed.
  resize(420, sizeHint().height());
  TAppGuiHelper::RestoreWindowSize(this);
}

// For a dialog that is destroyed without done() having run; otherwise the size is already stored.
TfrmAddFolderChoice::~TfrmAddFolderChoice() {
  if (!placeSaved_) TAppGuiHelper::SaveWindowSize(this);
}

void TfrmAddFolderChoice::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  placeSaved_ = true;
  QDialog::done(result);
}

// Reads the disabled controls as well. With the mask "*.jpg" typed and then the folders chosen,
// AddFiles is false but Mask is still "*.jpg", and it shows again the next time.
TAddFolderChoice TfrmAddFolderChoice::Choice() const {
  TAddFolderChoice choice;
  choice.AddFiles = !rbAddFolders_->isChecked();
  choice.IncludeSubfolders = chkIncludeSubfolders_->isChecked();
  choice.Mask = ToUtf8(edtMask_->text());
  choice.Regex = ToUtf8(edtRegEx_->text());
  choice.NotMatching = chkNotMatching_->isChecked();
  choice.AddRootFolders = chkAddRootFolders_->isChecked();
  choice.AddSubfolders = chkAddSubfolders_->isChecked();
  return choice;
}

std::optional<TAddFolderChoice> TfrmAddFolderChoice::Ask(IUi& ui, QWidget* owner) {
  TfrmAddFolderChoice dialog(ui, SettingsStore().AddFolderChoice(), owner);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Kept after OK and Cancel alike.
  RunGuarded(ui, [&dialog] {
    SettingsStore().SetAddFolderChoice(dialog.Choice());
    SettingsStore().Save();
  });
  // The choice was stored above even after Cancel, but the caller gets nothing, so no folder is
  // added.
  if (!accepted) return std::nullopt;
  return dialog.Choice();
}

// Refuses OK when folders are chosen with neither box on; returning before QDialog::accept() keeps
// the dialog open. Cancel skips this test, so such a pair can be stored, and the constructor then
// turns the root folders on at the next start.
void TfrmAddFolderChoice::accept() {
  if (rbAddFolders_->isChecked() && !chkAddRootFolders_->isChecked() && !chkAddSubfolders_->isChecked()) {
    // PlainCaption strips the access key marks, so the untranslated text ends in: either "Add root
    // folders" or "Add subfolders".
    ui_.ShowMessage(TMessageKind::Error, ToUtf8(tr("You must enable either \"%1\" or \"%2\"")
                                                    .arg(PlainCaption(chkAddRootFolders_),
                                                         PlainCaption(chkAddSubfolders_))));
    return;
  }
  QDialog::accept();
}

void TfrmAddFolderChoice::AddRadioOptionClick() {
  const bool files = rbAddFiles_->isChecked();
  // The casts give the braced list a single element type, which the loop needs to deduce it. "Not
  // matching" is left out because EdtRegExChange decides about it.
  for (QWidget* control : {static_cast<QWidget*>(chkIncludeSubfolders_), static_cast<QWidget*>(lblMask_),
                           static_cast<QWidget*>(edtMask_), static_cast<QWidget*>(lblRegEx_),
                           static_cast<QWidget*>(edtRegEx_)}) {
    control->setEnabled(files);
  }
  chkAddRootFolders_->setEnabled(!files);
  chkAddSubfolders_->setEnabled(!files);
  // Has to come last, because it reads whether the expression box is enabled, and the loop above
  // has just set that.
  EdtRegExChange();
}

void TfrmAddFolderChoice::EdtRegExChange() {
  // Testing the box's enabled state keeps "Not matching" off while folders are chosen, even if an
  // expression is still in the box.
  chkNotMatching_->setEnabled(edtRegEx_->isEnabled() && !edtRegEx_->text().isEmpty());
}

}  // namespace vant
