/*
 * Lets the user pick folders from a tree or by typing a path, and runs both as the options dialog
 * of Ask and as the plain picker behind Pick. The tree's current row drives the rest:
 * SelectionChanged copies it to the path field and works out whether OK is enabled, and
 * SelectedFolder reads it back for the callers. Ask and Pick follow the same steps: build the
 * dialog from the stored options, hide rows, run it modally, store the options, and then read the
 * answer. Rows must be shown or hidden before the result is read, because Result() leaves out
 * hidden ones.
 */
#include "gui/widgets/dialogs/AddDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

#include "core/items/system/Lang.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/Ui.h"
#include "gui/widgets/common/FolderTree.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// The empty test comes first because SelectedFolder() gives "" when the tree has no current row.
bool IsFolderPath(const std::string& path) { return !path.empty() && EntryKindOf(path) == TEntryKind::Folder; }

}  // namespace

TAddDir::TAddDir(IUi& ui, const TAddDirOptions& shown, QWidget* owner) : QDialog(owner), ui_(ui) {
  setObjectName(QStringLiteral("AddDir"));
  setWindowTitle(tr("Add Folder"));
  TAppGuiHelper::SetHelpKeyword(this, "list");

  // A folder can be typed (or pasted) as well as found in the tree. The field is made
  // first so that Tab reaches it before the tree, as they are laid out.
  lblPath_ = Named(new QLabel(tr("&Path:"), this), "lblPath");
  edtPath_ = Named(new QLineEdit(this), "edtPath");
  lblPath_->setBuddy(edtPath_);
  treeFolders_ = Named(new QTreeView(this), "treeFolders");
  treeFolders_->setAccessibleName(tr("Folders"));
  QFileSystemModel* model = InstallFolderModel(treeFolders_, false);
  model->setObjectName(QStringLiteral("AddDirModel"));
  treeFolders_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The completer works on the tree's own model, so it proposes the folders the tree knows. Inline
  // completion puts the proposed tail into the field as selected text, which ReturnInPathField
  // relies on.
  auto* completer = new QCompleter(model, edtPath_);
  completer->setCompletionMode(QCompleter::InlineCompletion);
  edtPath_->setCompleter(completer);
  edtPath_->installEventFilter(this);

  chkIncludeSubFolders_ = Named(new QCheckBox(tr("Include &subfolders"), this), "chkIncludeSubFolders");
  lblMask_ = Named(new QLabel(tr("&Mask:"), this), "lblMask");
  edtMask_ = Named(new QLineEdit(this), "edtMask");
  lblMask_->setBuddy(edtMask_);
  lblRegExMatch_ = Named(new QLabel(tr("Regular expression match:"), this), "lblRegExMatch");
  edtRegExMatch_ = Named(new QLineEdit(this), "edtRegExMatch");
  lblRegExMatch_->setBuddy(edtRegExMatch_);
  chkNotMatching_ = Named(new QCheckBox(tr("Not matching"), this), "chkNotMatching");
  btnNewFolder_ = Named(new QPushButton(tr("New folder..."), this), "btnNewFolder");
  // Push buttons in a dialog are auto-default, so without this the button could take Return away
  // from OK.
  btnNewFolder_->setAutoDefault(false);
  btnOK_ = Named(new QPushButton(tr("OK"), this), "btnOK");
  btnOK_->setDefault(true);
  btnCancel_ = Named(new QPushButton(tr("Cancel"), this), "btnCancel");

  auto* options = new QGridLayout;
  options->setHorizontalSpacing(8);
  options->addWidget(chkIncludeSubFolders_, 0, 0, 1, 3);
  options->addWidget(lblMask_, 1, 0);
  options->addWidget(edtMask_, 1, 1, 1, 2);
  options->addWidget(lblRegExMatch_, 2, 0);
  options->addWidget(edtRegExMatch_, 2, 1);
  options->addWidget(chkNotMatching_, 2, 2);
  options->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnNewFolder_);
  buttons->addLayout(TAppGuiHelper::ArrangeOKCancel(btnOK_, btnCancel_), 1);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(lblPath_);
  pathRow->addWidget(edtPath_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pathRow);
  layout->addWidget(treeFolders_, 1);
  layout->addLayout(options);
  layout->addSpacing(6);
  layout->addLayout(buttons);

  chkIncludeSubFolders_->setChecked(shown.IncludeSubfolders);
  edtMask_->setText(ToQString(shown.Mask));
  edtRegExMatch_->setText(ToQString(shown.Regex));
  chkNotMatching_->setChecked(shown.NotMatching);
  // Set by hand, because the textChanged connection that keeps this up to date is made further
  // down, after the text was filled in.
  chkNotMatching_->setEnabled(!edtRegExMatch_->text().isEmpty());
  btnNewFolder_->hide();

  // Both signals are needed: SelectionChanged looks at the selected rows and at the current row,
  // and with several rows selectable one can change without the other. The connections come after
  // InstallFolderModel because a view gets a new selection model when a model is set on it.
  connect(treeFolders_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          Guarded(ui_, [this] { SelectionChanged(); }));
  connect(treeFolders_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          Guarded(ui_, [this] { SelectionChanged(); }));
  connect(edtRegExMatch_, &QLineEdit::textChanged, this,
          Guarded(ui_, [this](const QString& text) { chkNotMatching_->setEnabled(!text.isEmpty()); }));
  connect(btnNewFolder_, &QPushButton::clicked, this, Guarded(ui_, [this] { NewFolderClick(); }));
  connect(btnOK_, &QPushButton::clicked, this, Guarded(ui_, [this] { accept(); }));
  connect(btnCancel_, &QPushButton::clicked, this, Guarded(ui_, [this] { reject(); }));
  TAppGuiHelper::InstallHelpKey(ui_, this);

  // The size for a first use, set before RestoreWindowSize so that a stored size can replace it.
  resize(420, 520);
  TAppGuiHelper::RestoreWindowSize(this);
  // A first use starts at home, not at the top of the file system.
  if (!GoToFolder(shown.Folder) && !GoToFolder(ToUtf8(QDir::homePath()))) SelectionChanged();
  // It opens in the tree, where the arrows pick a folder; the field is a Shift+Tab away.
  treeFolders_->setFocus();
}

// Catches Return before the dialog sees it; otherwise the default button OK would be pressed while
// the typed path is not yet chosen in the tree. Returning true ends the key's handling, and other
// keys pass on as usual.
bool TAddDir::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtPath_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      RunGuarded(ui_, [this] { ReturnInPathField(); });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Compares the text without outer blanks and without a trailing slash, so "/srv/data/ " in the
// field matches a current row "/srv/data".
bool TAddDir::PathFieldShowsSelection() const {
  return ExcludeTrailingSlash(ToUtf8(edtPath_->text().trimmed())) == ExcludeTrailingSlash(SelectedFolder());
}

void TAddDir::ReturnInPathField() {
  // OK only takes what the tree shows chosen: a folder typed (or completed) in the field
  // is gone to first, and the next Return confirms it.
  const bool completing = edtPath_->hasSelectedText() && edtPath_->selectionStart() > 0;
  // A selection that starts after the first character is taken for a pending completion: "/srv/da"
  // completed to "/srv/data" has "ta" selected from position 7, so Return goes to the folder
  // first. A field selected as a whole, as after Tab, starts at 0 and does not count.
  if (!completing && PathFieldShowsSelection()) {
    if (btnOK_->isEnabled()) btnOK_->click();
    return;
  }
  GoToTypedPath();
}

// Expands a leading "~", so "~/music" becomes the home folder plus "/music". A path that is no
// folder only beeps and stays in the field to be corrected. After a successful move the text is
// written here, since SelectionChanged leaves the field alone while it has the focus.
void TAddDir::GoToTypedPath() {
  std::string path = ToUtf8(edtPath_->text().trimmed());
  if (!path.empty() && path.front() == '~') path = ToUtf8(QDir::homePath()) + path.substr(1);
  if (!GoToFolder(path)) {
    QApplication::beep();
    return;
  }
  // The field takes in its completion and shows the folder as the tree names it.
  edtPath_->setText(ToQString(SelectedFolder()));
}

// Covers a dialog destroyed without passing through done(); placeSaved_ keeps the size from being
// saved a second time.
TAddDir::~TAddDir() {
  if (!placeSaved_) TAppGuiHelper::SaveWindowSize(this);
}

void TAddDir::SetMultiSelect(bool on) {
  treeFolders_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TAddDir::SetSubfoldersVisible(bool visible) { chkIncludeSubFolders_->setVisible(visible); }

void TAddDir::SetMaskVisible(bool visible) {
  lblMask_->setVisible(visible);
  edtMask_->setVisible(visible);
}

void TAddDir::SetRegexVisible(bool visible) {
  lblRegExMatch_->setVisible(visible);
  edtRegExMatch_->setVisible(visible);
  chkNotMatching_->setVisible(visible);
}

void TAddDir::SetNewFolderVisible(bool visible) { btnNewFolder_->setVisible(visible); }

// Checks the disk before it touches the tree. SelectionChanged is called directly because the tree
// sends no signal when the folder is already the current row.
bool TAddDir::GoToFolder(const std::string& folder) {
  if (!IsFolderPath(folder) || !GoToTreePath(treeFolders_, folder)) return false;
  SelectionChanged();
  return true;
}

// Reads the current row, not the selection; GetSelectedFolders is the one that reads the
// selection.
std::string TAddDir::SelectedFolder() const {
  return TreePath(treeFolders_, treeFolders_->currentIndex());
}

void TAddDir::GetSelectedFolders(std::vector<std::string>& list) const {
  QModelIndexList rows = treeFolders_->selectionModel()->selectedRows(0);
  // In the order the tree shows them, whatever order they were clicked in.
  std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
    // The positions are relative to the visible area, so rows scrolled off the top have negative
    // values and still sort first.
    return treeFolders_->visualRect(a).top() < treeFolders_->visualRect(b).top();
  });
  for (const QModelIndex& row : rows) {
    const std::string path = TreePath(treeFolders_, row);
    if (!IsFolderPath(path)) continue;
    // The search covers what the caller already had in the list too, so a folder passed in is not
    // added again.
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
  }
}

TAddDirResult TAddDir::Result() const {
  TAddDirResult result;
  GetSelectedFolders(result.Folders);
  // Asks isHidden(), not isVisible(): once exec() has returned the dialog itself is off screen and
  // isVisible() would be false for its controls, while isHidden() still tells which rows were
  // hidden on purpose.
  result.IncludeSubfolders = !chkIncludeSubFolders_->isHidden() && chkIncludeSubFolders_->isChecked();
  if (!edtMask_->isHidden()) result.Mask = ToUtf8(edtMask_->text());
  if (!edtRegExMatch_->isHidden()) {
    result.Regex = ToUtf8(edtRegExMatch_->text());
    result.NotMatching = chkNotMatching_->isChecked();
  }
  return result;
}

// Unlike Result(), this reads the hidden rows as well. A picker that shows no mask row therefore
// writes back the mask it was filled with instead of blanking the stored one.
TAddDirOptions TAddDir::Options() const {
  TAddDirOptions options;
  options.IncludeSubfolders = chkIncludeSubFolders_->isChecked();
  options.Folder = SelectedFolder();
  options.Mask = ToUtf8(edtMask_->text());
  options.Regex = ToUtf8(edtRegExMatch_->text());
  options.NotMatching = chkNotMatching_->isChecked();
  return options;
}

void TAddDir::KeepOptions(IUi& ui, const TAddDir& dialog) {
  RunGuarded(ui, [&dialog] {
    SettingsStore().SetAddDir(dialog.Options());
    SettingsStore().Save();
  });
}

std::optional<TAddDirResult> TAddDir::Ask(IUi& ui, QWidget* owner, const TAddDirRequest& request) {
  TAddDir dialog(ui, SettingsStore().AddDir(), owner);
  dialog.SetMultiSelect(true);
  dialog.SetSubfoldersVisible(request.ShowSubfolders);
  dialog.SetMaskVisible(request.ShowMask);
  dialog.SetRegexVisible(request.ShowRegex);
  dialog.SetNewFolderVisible(request.ShowNewFolder);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Comes before the test of `accepted`, so Cancel stores the options too.
  KeepOptions(ui, dialog);
  if (!accepted) return std::nullopt;
  return dialog.Result();
}

std::string TAddDir::Pick(IUi& ui, QWidget* owner, const std::string& start, bool newFolder) {
  TAddDir dialog(ui, SettingsStore().AddDir(), owner);
  dialog.setWindowTitle(ToQString(TLang::Text("txtselectfolder")));
  dialog.SetSubfoldersVisible(false);
  dialog.SetMaskVisible(false);
  dialog.SetRegexVisible(false);
  dialog.SetNewFolderVisible(newFolder);
  // The constructor has already gone to the last stored folder, or home; when `start` is not a
  // folder this call changes nothing and that place stays.
  dialog.GoToFolder(start);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  KeepOptions(ui, dialog);
  if (!accepted) return {};
  const std::string folder = dialog.SelectedFolder();
  // Tested again because the folder may have disappeared since OK was enabled.
  return IsFolderPath(folder) ? folder : std::string();
}

std::string TAddDir::SelectFolder(IUi& ui, QWidget* owner, const std::string& start) {
  return Pick(ui, owner, start, true);
}

std::string TAddDir::SelectFolderForImport(IUi& ui, QWidget* owner, const std::string& start) {
  return Pick(ui, owner, start, false);
}

std::string TAddDir::SelectOutputFolder(IUi& ui, QWidget* owner, const std::string& start) {
  return Pick(ui, owner, start, true);
}

// OK, Cancel and Escape all end here. The flag tells the destructor that the size is already
// stored.
void TAddDir::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  placeSaved_ = true;
  QDialog::done(result);
}

void TAddDir::SelectionChanged() {
  // The field follows the tree, unless the user is typing in it.
  if (!edtPath_->hasFocus()) edtPath_->setText(ToQString(SelectedFolder()));
  // Two or more selected rows enable OK without a look at the disk, as GetSelectedFolders drops
  // entries that are not folders later. With fewer, the current row decides.
  const bool ok = treeFolders_->selectionModel()->selectedRows(0).size() >= 2 || IsFolderPath(SelectedFolder());
  btnOK_->setEnabled(ok);
  btnNewFolder_->setEnabled(ok);
}

// Creates the folder below the current row, even when several rows are selected. The added slash
// lets the name be appended directly: "/srv" and "new" give "/srv/new". Cancel and an empty name
// both do nothing; after success the new folder becomes the current one, so OK would take it.
void TAddDir::NewFolderClick() {
  const std::string parent = IncludeTrailingSlash(SelectedFolder());
  const std::optional<std::string> name =
      ui_.AskText(TLang::Text("txtnewfolder"), TLang::Text("txtfolderlocation") + ": " + parent, "");
  if (!name || name->empty()) return;
  const std::string folder = parent + *name;
  if (!ForceDirectories(folder)) {
    ui_.ShowMessage(TMessageKind::Error, TLang::Text("msg_error_coultnotcreatefolder"));
    return;
  }
  GoToFolder(folder);
}

}  // namespace vant
