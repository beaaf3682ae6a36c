// The screenshot tool's main-window fixtures: the window over items, its details page,
// its menus, its folder panel and the states that show only while it works.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "core/methods/BatchMethod.h"
#include "core/methods/MethodReplace.h"
#include "core/methods/NameCollisionRules.h"
#include "gui/app/ScreenshotFixtures.h"
#include "gui/core/BatchProgress.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/ListMenuLogic.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/main/FolderPanel.h"
#include "gui/widgets/main/ItemDetails.h"
#include "gui/widgets/main/LeftPanel.h"
#include "gui/widgets/main/UpdateBanner.h"
#include "gui/widgets/main/VantMain.h"
#include "gui/widgets/progress/ProgressAdd.h"
#include "metadata/ExifToolUtil.h"
#include "platform/AtomicFile.h"

namespace vant::screenshots {

// The main window over a folder of mixed files after its preview: a Replace of " " by
// "_" renames some names and leaves the others unchanged (grey new names); one item
// carries an override (129). A single preview gives only some statuses at once, so
// the rows below the preview's own results take the other status codes, one colour
// each; one item is unmarked and one row selected.
QWidget* MainWindowWithItems(IUi& ui) {
  const std::string base = SampleFolder("items");
  const char* const names[] = {"holiday photo.jpg", "IMG 0001.JPG", "IMG 0001.xmp", "notes.txt",       "readme",
                               "Report 2024.pdf",   "song.mp3",     "clip.mp4",     "archive old.zip", "draft.txt",
                               "scan 1.png",        "scan 2.png",   "budget.ods"};
  std::vector<std::string> paths;
  for (const char* name : names) {
    const std::string path = base + name;
    WriteFileAtomic(path, name);
    paths.push_back(path);
  }
  StampSampleTimes(base);
  auto* window = new TVantMain(ui, {});
  TVantMainController& controller = window->Controller();
  controller.AddToList(paths);
  TBatchList& items = controller.FileItems;

  // The window's own preview, with its Replace.
  TBatchMethodReplace replace;
  replace.Replace = " ";
  replace.ReplaceWith = "_";
  const TJson options = replace.SaveToJSON();
  controller.MethodList().AddMethod(TBatchMethodReplace::kClass, true, &options);
  items[9]->Extra().NewNameOverride = "final draft.txt";
  items[12]->Checked = false;
  window->RunControl().PreviewTimer().stop();
  window->RunControl().RunBatch(true);

  const std::pair<size_t, int> statuses[] = {{5, 109}, {6, 115}, {7, 127}, {8, 130}, {10, 122}, {11, 116}};
  for (const auto& [index, code] : statuses) items[index]->SetErrorCode(code);
  TItemsListHelper& helper = window->ItemsHelper();
  // Repainted only: a refresh of the list would preview again over the codes set above.
  helper.Model().SyncRows();
  window->RunControl().UpdateStatusTexts();
  helper.Selection().select(helper.Model().index(3, 0),
                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  helper.Selection().setCurrentIndex(helper.Model().index(3, 1), QItemSelectionModel::NoUpdate);
  return window;
}

// The main window on its item-details page for one item: a photo and a song from the
// metadata samples the tests use, or a folder holding the photo.
QWidget* MainWindowWithDetails(IUi& ui, const char* sample, bool asFolder) {
  const std::string base = SampleFolder("details");
  const std::string samples = VANT_SAMPLE_DIR "/";
  std::string path = base + sample;
  if (asFolder) {
    path = base + "Summer 2024";
    QDir().mkpath(ToQString(path));
    QFile::copy(ToQString(samples + sample), ToQString(path + "/" + sample));
  } else {
    QFile::copy(ToQString(samples + sample), ToQString(path));
  }
  StampSampleTimes(base);
  auto* window = new TVantMain(ui, {});
  TVantMainController& controller = window->Controller();
  controller.SetFileMode(!asFolder);
  controller.AddToList({path});
  window->ShowLeftPage(TVantMain::lpItemDetails);
  TItemsListHelper& helper = window->ItemsHelper();
  helper.Selection().setCurrentIndex(helper.Model().index(0, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  window->ListMenuLogic().Commands()->FileInfoTimer().stop();
  window->ItemDetails().SetItem(helper.GetFocusedItem());
  return window;
}

// The main window after a batch with one error: the result frame under the grid, the
// failed item left in the list.
QWidget* MainWindowWithResult(IUi& ui) {
  auto* window = new TVantMain(ui, {});
  window->ShowBatchResult(SampleProgress(true).SharedLists());
  return window;
}

// The main window after a real batch over long names, the items added again: the
// columns the batch changed are fitted to the rows, the last one reaches the edge.
QWidget* MainWindowAfterBatch(IUi& ui) {
  const std::string base = SampleFolder("batch");
  std::vector<std::string> paths;
  for (const char* name : {"Summer holiday 2024 at the beach with the whole family.jpg", "notes.txt",
                           "Scan of the signed rental agreement (second page).pdf"}) {
    WriteFileAtomic(base + name, name);
    paths.push_back(base + name);
  }
  StampSampleTimes(base);
  auto* window = new TVantMain(ui, {});
  TVantMainController& controller = window->Controller();
  TBatchMethodReplace replace;
  replace.Replace = " ";
  replace.ReplaceWith = "_";
  const TJson options = replace.SaveToJSON();
  controller.MethodList().AddMethod(TBatchMethodReplace::kClass, true, &options);
  controller.AddToList(paths);
  TProgramSettings program = SettingsStore().Program();
  program.SkipPreRenaming = true;
  program.AddFilesAfterBatch = afAllItems;
  SettingsStore().SetProgram(program);
  window->show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  window->RunControl().StartBatch();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  program = SettingsStore().Program();
  program.SkipPreRenaming = false;
  program.AddFilesAfterBatch = afNone;
  SettingsStore().SetProgram(program);
  return window;
}

QWidget* MainWindowWithFolderPanel(IUi& ui) {
  const std::string folder = PictureFolders() + "2024";
  TMainWindowState state = SettingsStore().MainWindow();
  state.FolderPanelPath = folder;
  SettingsStore().SetMainWindow(state);
  auto* window = new TVantMain(ui, {});
  window->ShowLeftPage(TVantMain::lpFolderPanel);
  window->show();
  TFolderPanel& panel = window->FolderPanel();
  panel.Tree()->expand(panel.Tree()->currentIndex());
  // Not the setting: the window writes its panel's path back into it.
  WaitForTreeRows(panel.Tree(), folder);
  return window;
}

// The list's pop-up menu as it opens over a focused item; the window it belongs to
// goes, the menu (which owns its actions) stays for the picture.
QWidget* ListMenu(IUi& ui, QWidget*) {
  auto window = std::unique_ptr<QWidget>(MainWindowWithItems(ui));
  auto* menu = window->findChild<QMenu*>(QStringLiteral("PopupList"));
  emit menu->aboutToShow();
  menu->setParent(nullptr, menu->windowFlags());
  return menu;
}

QWidget* MainWindowWithUpdateBanner(IUi& ui) {
  auto* window = new TVantMain(ui, {});
  window->LeftPanel().UpdateBanner().ShowNewVersion();
  return window;
}

// The window with items in one menu sizing; the configuration keeps its default
// sizing for the other rows. A drop-down of the compact row can be shown open; a
// width makes the window that wide (narrow enough, the bar moves above everything).
QWidget* MainWindowWithMenu(IUi& ui, const char* sizing, const char* openMenu, int width) {
  auto* window = static_cast<TVantMain*>(MainWindowWithItems(ui));
  SettingsStore().SetMenuSizing(sizing);
  window->ApplyMenuLayout();
  SettingsStore().SetMenuSizing("compact");
  // Never wider than the screen, as a user could not make it either.
  if (width > 0) window->resize(std::min(width, window->screen()->availableGeometry().width()), window->height());
  window->show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  if (openMenu != nullptr) {
    auto* button = window->findChild<QToolButton*>(QLatin1String(openMenu));
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
  }
  return window;
}

// Move selected, with an output folder and the Append number rule, in file or
// folder mode.
QWidget* MainWindowInMoveMode(IUi& ui, bool fileMode) {
  auto* window = new TVantMain(ui, {});
  // A few recent method lists (the window read the configuration), one of them chosen.
  SettingsStore().SetRecentMethodLists({"/home/user/Lists/Photos by year.vant", "/home/user/Lists/Scans.vant"});
  window->FillPresetsCombo(QStringLiteral("Photos by year"));
  TVantMainController& controller = window->Controller();
  controller.OutputFolderMethod->OutputFolder = "/home/user/Pictures/<Year>";
  controller.SetBatchMode(TBatchMode::Move);
  controller.SetFileMode(fileMode);
  controller.CollisionRuleManager.Separator = "-";
  controller.SelectCollisionRule(controller.CollisionRuleManager.IndexOfRule(TNameCollisionRuleAppendNumber()));
  emit controller.BatchSettingsChanged();
  return window;
}

namespace {

// The main window over `count` photos named by a New name mask; its previews wait
// for the screenshot to start them.
TVantMain* MainWindowOverPhotos(IUi& ui, const std::string& folder, int count, const char* mask) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    const std::string path = folder + fmt::format("IMG_{:04}.jpg", 101 + i);
    WriteFileAtomic(path, "not a real photo");
    paths.push_back(path);
  }
  StampSampleTimes(folder);
  auto* window = new TVantMain(ui, {});
  TVantMainController& controller = window->Controller();
  // No preview before the screenshot's own: it would read the files already.
  window->RunControl().SetAutoRefresh(false);
  const TJson options = {{"mask", mask}};
  controller.MethodList().AddMethod(*BatchMethods().Find("newname"), true, &options);
  controller.AddToList(paths);
  window->RunControl().PreviewTimer().stop();
  return window;
}

}  // namespace

// A long preview: the status bar's progress and its Cancel. The previews' clock runs
// fast, so the progress shows at the first turns whatever the machine's speed; the
// picture is taken once the bar has moved and the status bar has laid it out.
QWidget* MainWindowInLongPreview(IUi& ui) {
  TVantMain* window = MainWindowOverPhotos(ui, SampleFolder("preview"), 400, "Holiday <Inc Nr:1>");
  window->RunControl().Clock = [now = std::chrono::steady_clock::now()]() mutable {
    return now += std::chrono::milliseconds(45);
  };
  return window;
}

void DuringLongPreview(QWidget* window, const std::function<void()>& grab) {
  TRunControl& control = static_cast<TVantMain*>(window)->RunControl();
  int turns = 0;
  const QMetaObject::Connection shown =
      QObject::connect(&control, &TRunControl::PreviewProgress, window, [&](int percent) {
        if (percent < 40 || ++turns != 3) return;
        grab();
        control.CancelPreview();
      });
  control.RunBatch(true);
  QObject::disconnect(shown);
}

// A read through an exiftool that prints the first photo's values and then hangs:
// after half a second the adding window shows over the main window.
QWidget* MainWindowWithSlowExifTool(IUi& ui) {
  const std::string base = SampleFolder("exiftool");
  const std::string program = base + "bin/exiftool";
  QDir().mkpath(ToQString(base + "bin"));
  QDir().mkpath(ToQString(base + "photos"));
  WriteFileAtomic(program,
                  "#!/bin/sh\n"
                  "if [ \"$1\" = -ver ]; then\n"
                  "  printf '12.57\\nSupported file extensions:\\n  JPG\\nWritable file extensions:\\n  JPG\\n'\n"
                  "  exit 0\n"
                  "fi\n"
                  "printf -- '-ExifToolVersion=12.57\\n-Directory=" +
                      base +
                      "photos\\n-FileName=IMG_0101.jpg\\n"
                      "-Artist=Anna Berg\\n'\n"
                      "exec sleep 30\n");
  QFile::setPermissions(ToQString(program), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  SetExifToolProgram(program);
  return MainWindowOverPhotos(ui, base + "photos/", 40, "<ExifTool:Artist> <Name>");
}

void DuringSlowExifToolRead(QWidget* window, const std::function<void()>& grab) {
  bool grabbed = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    TProgressAdd* progress = TProgressAdd::Instance();
    if (grabbed || progress == nullptr || !progress->isVisible()) return;
    grabbed = true;
    // Over the middle of the main window, as over the program's own.
    progress->move(window->geometry().center() - progress->rect().center());
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    grab();
    // Its Cancel: the read stops, the first photo keeps its value.
    progress->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
  });
  poll.start();
  static_cast<TVantMain*>(window)->RunControl().RunBatch(true);
  poll.stop();
  // The windows after this one read through the installed exiftool again.
  SetExifToolProgram("");
  ResetExifToolCapabilities();
}

}  // namespace vant::screenshots
