#include "gui/widgets/main/MainCommands.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>
#include <utility>

#include "gui/core/ExceptionGuard.h"
#include "gui/core/MainCommandsLogic.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/Ui.h"
#include "gui/core/UpdateCheck.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/dialogs/About.h"
#include "gui/widgets/dialogs/CommandLineForm.h"
#include "gui/widgets/dialogs/GpsValues.h"
#include "gui/widgets/dialogs/MetaDataBatch.h"
#include "gui/widgets/dialogs/Settings.h"
#include "gui/widgets/dialogs/UndoBatch.h"
#include "gui/widgets/editors/JSConsole.h"
#include "gui/widgets/main/MainMenuBar.h"
#include "gui/widgets/main/MainWindowHost.h"

namespace vant {

TMainCommands::TMainCommands(IUi& ui, TVantMainController& controller, IMainWindowHost& window)
    : QObject(&window.HostWidget()), ui_(ui), controller_(controller), host_(window), window_(window.HostWidget()) {}

QWidget* TMainCommands::BuildToolsGroup(TMainMenuBar& bar) {
  mniUndoBatch_ = Named(new QAction(tr("&Undo batch"), &window_), "mniUndoBatch");
  connect(mniUndoBatch_, &QAction::triggered, this, Guarded(ui_, [this] { OpenUndoDialog(); }));
  mniMetadata_ = Named(new QAction(tr("&Metadata"), &window_), "mniMetadata");
  connect(mniMetadata_, &QAction::triggered, this, Guarded(ui_, [this] { OpenMetadataEditor(); }));
  // Bound to the run control later (BindRunControl).
  mniGPSValues_ = Named(new QAction(tr("&GPS Values"), &window_), "mniGPSValues");
  auto* jsConsole = Named(new QAction(tr("&JS Console"), &window_), "mniJSConsole");
  connect(jsConsole, &QAction::triggered, this, Guarded(ui_, [this] { OpenJSConsole(); }));
  auto* commandLine = Named(new QAction(tr("Command &line"), &window_), "mniCommandLineConfig");
  connect(commandLine, &QAction::triggered, this, Guarded(ui_, [this] { OpenCommandLineBuilder(); }));
  auto* settings = Named(new QAction(tr("&Settings"), &window_), "mniSettings");
  connect(settings, &QAction::triggered, this, Guarded(ui_, [this] { OpenSettings(ui_, controller_, host_); }));
  return bar.AddGroup(tr("&Tools"), "pnlMenuTools", "lblToolbarTools",
                      {mniUndoBatch_, mniMetadata_, mniGPSValues_, jsConsole, commandLine, settings});
}

QWidget* TMainCommands::BuildHelpGroup(TMainMenuBar& bar) {
  auto* group = Named(new QWidget(bar.GroupsBox()), "pnlMenuHelp");
  auto* column = new QVBoxLayout(group);
  column->setContentsMargins(0, 0, 0, 0);
  auto* help = Named(new QToolButton(group), "btnHelp");
  // The letter shows underlined like the other groups' captions, but the window's
  // own Alt+H opens the group in either form of the bar: a mnemonic of the button's
  // would make the two shortcuts ambiguous, and Alt+H would do nothing.
  help->setText(tr("&Help"));
  help->setShortcut(QKeySequence());
  help->setAutoRaise(true);
  help->setToolButtonStyle(Qt::ToolButtonTextOnly);
  popupHelp_ = Named(new QMenu(help), "PopupHelp");
  Named(popupHelp_->addAction(
            tr("&User guide..."), this,
            Guarded(ui_, [this] { TAppGuiHelper::OpenHelpPage(ui_, TMainCommandsLogic::UserGuideKeyword()); })),
        "mniUserGuide");
  Named(popupHelp_->addAction(tr("Visit the online &forum..."), this,
                              Guarded(ui_, [this] { ui_.OpenUrl(TMainCommandsLogic::ForumUrl()); })),
        "mniForum");
  Named(popupHelp_->addAction(tr("Check for &new version..."), this, Guarded(ui_, [this] { CheckForNewVersion(); })),
        "mniCheckNewVersion");
  popupHelp_->addSeparator();
  Named(popupHelp_->addAction(tr("&About..."), this, Guarded(ui_, [this] { ShowAbout(); })), "mniAbout");
  help->setMenu(popupHelp_);
  help->setPopupMode(QToolButton::InstantPopup);
  column->addWidget(help);
  column->addStretch(1);
  bar.AddOwnGroup(group, nullptr, 0);
  return group;
}

void TMainCommands::BindRunControl(TRunControl& run) {
  mniGPSValues_->setEnabled(TMainCommandsLogic::GpsValuesEnabled(run));
  connect(&run, &TRunControl::GpsNeedChanged, this,
          Guarded(ui_, [this, &run] { mniGPSValues_->setEnabled(TMainCommandsLogic::GpsValuesEnabled(run)); }));
  connect(mniGPSValues_, &QAction::triggered, this, Guarded(ui_, [this] {
            if (TGPSValuesForm::Execute(ui_, controller_.Items(), &window_)) host_.RefreshItems();
          }));
}

void TMainCommands::OpenUndoDialog() {
  // The program installs its own undo dialog; without one the dialog opens as is.
  if (host_.UndoDialogOpener()) {
    host_.UndoDialogOpener()({});
  } else {
    OpenUndoBatch(ui_, &window_);
  }
}

void TMainCommands::OpenUndoBatch(IUi& ui, QWidget* owner, const std::string& run) {
  TUndoBatchForm form(ui, owner);
  form.ShowColumnWidths(SettingsStore().UndoColumnWidths());
  // Chosen once the dialog shows, so that reading a long run is seen to happen.
  if (!run.empty()) QTimer::singleShot(0, &form, Guarded(ui, [&form, run] { form.ChooseRun(run); }));
  form.exec();
  SettingsStore().SetUndoColumnWidths(form.ColumnWidths());
  SettingsStore().Save(ui);
}

void TMainCommands::OpenMetadataEditor() {
  TMainCommandsLogic::TMetadataTarget target = TMainCommandsLogic::MetadataTarget(controller_.Items());
  if (target.Refusal) {
    ui_.ShowMessage(TMessageKind::Error, *target.Refusal);
    return;
  }
  // Only the exiftool values were read again after each write; the files' other
  // metadata, sizes and dates, and the names previewed from them, are read anew.
  if (TMetaDataBatchForm::Execute(ui_, std::move(target.Items), controller_.WritableTags, &window_)) {
    host_.RefreshItems();
  }
}

void TMainCommands::OpenJSConsole() {
  TfrmJSConsole console(ui_, controller_.Items(), SettingsStore().JSConsole(), &window_);
  console.exec();
  // The filter is kept however the console closed.
  SettingsStore().SetJSConsole(console.Settings());
  SettingsStore().Save(ui_);
}

void TMainCommands::OpenCommandLineBuilder() {
  TfrmCommandLine builder(ui_, &window_);
  builder.exec();
}

void TMainCommands::CheckForNewVersion() {
  // The menu that asked goes first: the window paints while the user waits, and must
  // not show a menu that is no longer there.
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  RunManualUpdateCheck(ui_, DefaultUpdateFetcher(), UpdateWaitShowAfterMs);
}

void TMainCommands::ShowAbout() {
  if (about_ == nullptr) about_ = new TAbout(ui_, SettingsStore().SettingsLocation() == 1, &window_);
  about_->show();
  about_->raise();
}

}  // namespace vant
