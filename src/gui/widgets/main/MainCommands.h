// MainCommands: the commands of the main window's "Tools" and "Help" groups, one
// QAction or menu entry each (shared by the bar's button and the compact menu):
// "Undo batch", "Metadata", "GPS Values", "JS Console", "Command line", "Settings";
// "User guide...", the forum, "Check for new version..." and "About...".
//
// The window builds them into its menu bar and binds "GPS Values" to its run control
// once that exists; what a command opens its dialog on is TMainCommandsLogic's
// (gui/core). The commands' actions and dialogs belong to the window, so they are
// found there by objectName as before.
#pragma once

#include <QObject>
#include <QPointer>

#include "gui/core/UpdateCheck.h"

class QAction;
class QMenu;
class QWidget;

namespace vant {

class IUi;
class IMainWindowHost;
class TMainMenuBar;
class TRunControl;
class TVantMainController;

class TMainCommands : public QObject {
  Q_OBJECT

 public:
  // `window` owns the commands and their dialogs; `ui` and `controller` must outlive
  // them.
  TMainCommands(IUi& ui, TVantMainController& controller, IMainWindowHost& window);

  // The "Tools" group (`pnlMenuTools`) and the "Help" group (`pnlMenuHelp`, a button
  // with the `PopupHelp` menu), added to the bar.
  QWidget* BuildToolsGroup(TMainMenuBar& bar);
  QWidget* BuildHelpGroup(TMainMenuBar& bar);
  QMenu* HelpMenu() const { return popupHelp_; }

  // The undo dialog, modal over `owner`, with the stored column widths; the widths it
  // closed with are stored and saved. With `run` (an undo file), that run is chosen
  // once the dialog shows (the newest when it is gone).
  static void OpenUndoBatch(IUi& ui, QWidget* owner, const std::string& run = {});

  // "GPS Values" follows what the runs needed and previews again after its OK.
  void BindRunControl(TRunControl& run);
  QAction* GpsValuesAction() const { return mniGPSValues_; }

  void OpenUndoDialog();
  // Refused with an error message, or the editor over the list's items; when it
  // wrote into files, the list is read again as "Refresh" does.
  void OpenMetadataEditor();
  void OpenJSConsole();
  void OpenCommandLineBuilder();
  // Closes the menu that asked, then asks beside the window (busy cursor, then the
  // adding window with Cancel) and answers with a message.
  void CheckForNewVersion();
  // When the manual check's adding window shows (tests make it 0).
  int UpdateWaitShowAfterMs = TWindowWait::kShowAfterMs;
  // The about box, created once and kept.
  void ShowAbout();

 private:
  IUi& ui_;
  TVantMainController& controller_;
  IMainWindowHost& host_;
  QWidget& window_;
  QAction* mniUndoBatch_ = nullptr;
  QAction* mniMetadata_ = nullptr;
  QAction* mniGPSValues_ = nullptr;
  QMenu* popupHelp_ = nullptr;
  QPointer<QWidget> about_;
};

}  // namespace vant
