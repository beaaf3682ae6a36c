// VantMainAdding: the main window's ways of adding items: the "Add" group of the menu
// bar ("Files", "Folders", "Load"), the list menu's "Add..." and "Load List...",
// files dropped on the window, the CSV imports (new names for files, values for the
// csv tag), and the dialogs the controller asks through (the add-folder dialog and
// the add-folder choice). What is added, and how, is the controller's work
// (MainAdding.cpp).
#include <QAction>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/items/settings/Config.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/common/WidgetUi.h"
#include "gui/widgets/dialogs/AddDir.h"
#include "gui/widgets/dialogs/AddFolderChoice.h"
#include "gui/widgets/dialogs/CsvDialogs.h"
#include "gui/widgets/main/VantMain.h"

namespace vant {

namespace {

// The local files among dropped URLs, as the bytes the file system holds.
std::vector<std::string> DroppedNames(const QMimeData* data) {
  std::vector<std::string> names;
  if (data == nullptr || !data->hasUrls()) return names;
  for (const QUrl& url : data->urls()) {
    std::string path = LocalPathBytes(url);
    if (!path.empty()) names.push_back(std::move(path));
  }
  return names;
}

}  // namespace

void TVantMain::BuildAddCommands(QMenu* listMenu) {
  TVantMainController& controller = *controller_;
  controller.AskAddFolderChoice = [this](const std::vector<std::string>&) {
    return TfrmAddFolderChoice::Ask(ui_, this);
  };
  controller.AskAddDir = [this](const TAddDirRequest& request) { return TAddDir::Ask(ui_, this, request); };

  auto* addFiles = Named(new QAction(tr("&Files"), this), "mniAddFiles");
  addFiles->setToolTip(tr("Add files"));
  connect(addFiles, &QAction::triggered, this, Guarded(ui_, [this] { controller_->AddFilesCommand(); }));
  auto* addFolders = Named(new QAction(tr("F&olders"), this), "mniAddFolders");
  addFolders->setToolTip(tr("Add folders"));
  connect(addFolders, &QAction::triggered, this, Guarded(ui_, [this] { controller_->AddFoldersCommand(); }));
  auto* loadList = Named(new QAction(tr("&Load"), this), "mniLoadList");
  loadList->setToolTip(tr("Load a text list of files"));
  connect(loadList, &QAction::triggered, this, Guarded(ui_, [this] { controller_->LoadListCommand(); }));

  // "Import" drops down the CSV imports.
  mniImport_ = Named(new QAction(tr("&Import"), this), "mniImport");
  popupImport_ = Named(new QMenu(this), "PopupImport");
  connect(Named(popupImport_->addAction(tr("Files from CSV")), "mniImportCsvFiles"), &QAction::triggered, this,
          Guarded(ui_, [this] { mniImportFilesCSVFileClick(); }));
  connect(Named(popupImport_->addAction(tr("Data from CSV")), "mniImportCsvData"), &QAction::triggered, this,
          Guarded(ui_, [this] { mniImportCsvDataClick(); }));
  mniImport_->setMenu(popupImport_);
  menuGroups_[0] = AddMenuGroup(tr("&Add"), "pnlMenuAdd", "lblToolbarAdd", {addFiles, addFolders, loadList, mniImport_});
  if (auto* import = menuGroups_[0]->findChild<QToolButton*>(QStringLiteral("mniImport"))) {
    import->setPopupMode(QToolButton::InstantPopup);
  }

  auto* add = Named(listMenu->addAction(tr("&Add...")), "mniListAdd");
  connect(add, &QAction::triggered, addFiles, &QAction::trigger);
  auto* load = Named(listMenu->addAction(tr("Load L&ist...")), "mniListLoad");
  connect(load, &QAction::triggered, loadList, &QAction::trigger);

  setAcceptDrops(true);
}

void TVantMain::mniImportFilesCSVFileClick() {
  std::vector<std::string> sources;
  std::vector<std::string> newNames;
  {
    TfrmCSVImport form(ui_, !controller_->FileMode(), this);
    if (form.exec() != QDialog::Accepted) return;
    sources = form.GetOriginalNames();
    newNames = form.GetNewNames();
  }
  controller_->ImportNamesFromCsv(sources, newNames);
}

void TVantMain::mniImportCsvDataClick() {
  if (TfrmCSVImportData::Execute(ui_, controller_->Items(), this)) RefreshItems();
}

void TVantMain::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedNames(event->mimeData()).empty()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TVantMain::dropEvent(QDropEvent* event) {
  const std::vector<std::string> names = DroppedNames(event->mimeData());
  if (names.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The drop returns to the file manager first; the adding (and its questions) runs
  // after it.
  QMetaObject::invokeMethod(
      this, Guarded(ui_, [this, names] { controller_->AddDroppedNames(names, Config.DragDropSort); }),
      Qt::QueuedConnection);
}

}  // namespace vant
