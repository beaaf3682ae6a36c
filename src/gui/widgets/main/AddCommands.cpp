/*
 * Connects the window's ways of adding items to the logic and the controller. Build must run once
 * the menu bar and list menu exist: it installs the dialogs the controller asks through, creates
 * the actions and turns on drops. Menu and toolbar commands then go straight to the logic or to a
 * CSV dialog. Dropped names are checked on entering and again on release, then added from the
 * event loop.
 */
#include "gui/widgets/main/AddCommands.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>

#include "gui/core/AddCommandsLogic.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/MainAdding.h"
#include "gui/core/MainController.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/common/WidgetUi.h"
#include "gui/widgets/dialogs/AddDir.h"
#include "gui/widgets/dialogs/AddFolderChoice.h"
#include "gui/widgets/dialogs/CsvDialogs.h"
#include "gui/widgets/main/MainMenuBar.h"
#include "gui/widgets/main/MainWindowHost.h"

namespace vant {

// The host's widget is the Qt parent, so this object is destroyed with the window and the
// references to it stay valid until then.
TAddCommands::TAddCommands(IUi& ui, TAddCommandsLogic& logic, TVantMainController& controller, IMainWindowHost& window)
    : QObject(&window.HostWidget()),
      ui_(ui),
      logic_(logic),
      controller_(controller),
      host_(window),
      window_(window.HostWidget()) {}

// Null data and data without URLs give an empty list, and a URL for which LocalPathBytes returns
// nothing is skipped. The result may therefore be shorter than the list of URLs.
std::vector<std::string> TAddCommands::DroppedNames(const QMimeData* data) {
  std::vector<std::string> names;
  if (data == nullptr || !data->hasUrls()) return names;
  for (const QUrl& url : data->urls()) {
    std::string path = LocalPathBytes(url);
    if (!path.empty()) names.push_back(std::move(path));
  }
  return names;
}

QWidget* TAddCommands::Build(TMainMenuBar& bar, QMenu& listMenu) {
  // Both hooks capture this object, so the controller may call them only while it exists. The
  // names passed to the folder choice are not used by the dialog.
  controller_.Adding().AskAddFolderChoice = [this](const std::vector<std::string>&) {
    return TfrmAddFolderChoice::Ask(ui_, &window_);
  };
  controller_.Adding().AskAddDir = [this](const TAddDirRequest& request) {
    return TAddDir::Ask(ui_, &window_, request);
  };

  auto* addFiles = Named(new QAction(tr("&Files"), &window_), "mniAddFiles");
  addFiles->setToolTip(tr("Add files"));
  connect(addFiles, &QAction::triggered, this, Guarded(ui_, [this] { logic_.AddFiles(); }));
  auto* addFolders = Named(new QAction(tr("F&olders"), &window_), "mniAddFolders");
  addFolders->setToolTip(tr("Add folders"));
  connect(addFolders, &QAction::triggered, this, Guarded(ui_, [this] { logic_.AddFolders(); }));
  auto* loadList = Named(new QAction(tr("&Load"), &window_), "mniLoadList");
  loadList->setToolTip(tr("Load a text list of files"));
  connect(loadList, &QAction::triggered, this, Guarded(ui_, [this] { logic_.LoadList(); }));

  // "Import" drops down the CSV imports.
  import_ = Named(new QAction(tr("&Import"), &window_), "mniImport");
  popupImport_ = Named(new QMenu(&window_), "PopupImport");
  connect(Named(popupImport_->addAction(tr("&Files from CSV")), "mniImportCsvFiles"), &QAction::triggered, this,
          Guarded(ui_, [this] { ImportFilesFromCsv(); }));
  connect(Named(popupImport_->addAction(tr("&Data from CSV")), "mniImportCsvData"), &QAction::triggered, this,
          Guarded(ui_, [this] { ImportCsvData(); }));
  import_->setMenu(popupImport_);
  QWidget* group = bar.AddGroup(tr("&Add"), "pnlMenuAdd", "lblToolbarAdd", {addFiles, addFolders, loadList, import_});
  // The button is looked up by the action's name within the group. InstantPopup makes a plain
  // click open the menu, which is needed because the Import action has no command of its own.
  if (auto* button = group->findChild<QToolButton*>(QStringLiteral("mniImport"))) {
    button->setPopupMode(QToolButton::InstantPopup);
  }

  auto* add = Named(listMenu.addAction(tr("&Add...")), "mniListAdd");
  // The list menu's entries trigger the toolbar actions instead of calling the logic, so both
  // places run the same guarded command.
  connect(add, &QAction::triggered, addFiles, &QAction::trigger);
  auto* load = Named(listMenu.addAction(tr("Load L&ist...")), "mniListLoad");
  connect(load, &QAction::triggered, loadList, &QAction::trigger);

  window_.setAcceptDrops(true);
  return group;
}

void TAddCommands::ImportFilesFromCsv() {
  std::vector<std::string> sources;
  std::vector<std::string> newNames;
  {
    // The inner block ends the dialog's life before ImportNames runs, so anything the import shows
    // does not appear over a form that is already finished. The two name lists are declared
    // outside it to survive.
    TfrmCSVImport form(ui_, SettingsStore().CsvImport(), logic_.CsvSourcesAreFolders(), &window_);
    const bool accepted = form.exec() == QDialog::Accepted;
    // The options are kept however the dialog closed.
    SettingsStore().SetCsvImport(form.Settings());
    SettingsStore().Save(ui_);
    if (!accepted) return;
    sources = form.GetOriginalNames();
    newNames = form.GetNewNames();
  }
  logic_.ImportNames(sources, newNames);
}

void TAddCommands::ImportCsvData() {
  // The items are refreshed only when the dialog reports success; a cancelled import leaves the
  // display alone.
  if (TfrmCSVImportData::Execute(ui_, controller_.Items(), &window_)) host_.RefreshItems();
}

void TAddCommands::DragEnter(QDragEnterEvent* event) {
  if (TAddCommandsLogic::AcceptsDrop(DroppedNames(event->mimeData()))) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TAddCommands::Drop(QDropEvent* event) {
  // The names are taken out now because the MIME data is only good during the event. The queued
  // call below carries its own copy, and is discarded if this object is destroyed before it runs.
  const std::vector<std::string> names = DroppedNames(event->mimeData());
  if (!TAddCommandsLogic::AcceptsDrop(names)) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The drop returns to the file manager first; the adding (and its questions) runs
  // after it.
  QMetaObject::invokeMethod(this, Guarded(ui_, [this, names] { logic_.AddDropped(names); }),
                            Qt::QueuedConnection);
}

}  // namespace vant
