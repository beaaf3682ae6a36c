// AddCommands: the main window's ways of adding items: the "Add" group of the menu bar
// (`pnlMenuAdd`: "Files", "Folders", "Load", and "Import" dropping down `PopupImport`
// with the CSV imports of new names and of values for the csv tag), the list menu's
// "Add..." and "Load List...", names dropped on the window, and the dialogs the
// controller asks through (the add-folder dialog and the add-folder choice).
//
// What the commands hand the controller is TAddCommandsLogic's (gui/core). The actions
// and the pop-up belong to the window, so they are found there by objectName as before.
#pragma once

#include <QObject>

#include <string>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QMimeData;
class QWidget;

namespace vant {

class IUi;
class TAddCommandsLogic;
class IMainWindowHost;
class TMainMenuBar;
class TVantMainController;

class TAddCommands : public QObject {
  Q_OBJECT

 public:
  // `window` owns the actions and the pop-up; `logic` and `controller` must outlive
  // the commands.
  TAddCommands(IUi& ui, TAddCommandsLogic& logic, TVantMainController& controller, IMainWindowHost& window);

  // The group, added to the bar, and the list menu's two entries.
  QWidget* Build(TMainMenuBar& bar, QMenu& listMenu);
  // "Import" and its pop-up, which the compact row shows as well.
  QMenu* ImportMenu() const { return popupImport_; }

  // "Files from CSV": the CSV import of new names; after Import the ticked sources are
  // added and a List method names each item it imported.
  void ImportFilesFromCsv();
  // "Data from CSV": the CSV values of the current list's items; after Import the names
  // are previewed again.
  void ImportCsvData();

  // The window's drag and drop: local files and folders only.
  void DragEnter(QDragEnterEvent* event);
  void Drop(QDropEvent* event);

  // The local files among dropped URLs, as the bytes the file system holds.
  static std::vector<std::string> DroppedNames(const QMimeData* data);

 private:
  IUi& ui_;
  TAddCommandsLogic& logic_;
  TVantMainController& controller_;
  IMainWindowHost& host_;
  QWidget& window_;
  QAction* import_ = nullptr;
  QMenu* popupImport_ = nullptr;
};

}  // namespace vant
