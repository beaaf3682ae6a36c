/*
 * Draws the program's windows with sample content and saves their pictures as PNG files.
 * RenderScreenshots walks the table of ScreenshotWindows in order: an entry's Create builds the
 * window, a few turns of the event loop let it settle, and GrabWithPopups takes the picture,
 * either at once or at a moment the entry's During function picks. Sample files lie under one root
 * folder, held in a single string that SetSampleRoot and SampleFolder share; it has to be set
 * before the first fixture asks for a folder, or that fixture gets a temporary one. The windows
 * are drawn one after another in the same process, so a static that one entry fills is still
 * filled for the entries after it.
 */
#include "gui/app/Screenshots.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/system/Lang.h"
#include "core/methods/BatchMethod.h"
#include "gui/app/ScreenshotFixtures.h"
#include "gui/core/BatchProgress.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"
#include "gui/core/MethodListLogic.h"
#include "gui/core/SettingsLogic.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/TagPalette.h"
#include "gui/widgets/dialogs/About.h"
#include "gui/widgets/dialogs/AddDir.h"
#include "gui/widgets/dialogs/AddFolderChoice.h"
#include "gui/widgets/dialogs/CsvDialogs.h"
#include "gui/widgets/dialogs/Pattern.h"
#include "gui/widgets/dialogs/SelectLanguage.h"
#include "gui/widgets/dialogs/Settings.h"
#include "gui/widgets/editors/InsertTagWnd.h"
#include "gui/widgets/main/VantMain.h"
#include "gui/widgets/methods/MethodAccordion.h"
#include "gui/widgets/progress/PreRenaming.h"
#include "gui/widgets/progress/Progress.h"
#include "gui/widgets/progress/ProgressAdd.h"
#include "gui/widgets/progress/ProgressError.h"
#include "platform/DateTime.h"
#include "platform/Paths.h"

namespace vant {

namespace {

// Where the windows' sample files are made (SetSampleRoot), else a temporary folder
// made on first use.
std::string& SampleRootSetting() {
  // Returned by reference: SetSampleRoot assigns through it, and SampleFolder stores the fallback
  // path in the same string.
  static std::string root;
  return root;
}

// The settings dialog on one of its pages.
template <int Page>
QWidget* SettingsPage(IUi& ui, QWidget* owner) {
  // The page is a template argument, so that SettingsPage<0> and its siblings already have the
  // (ui, owner) parameters the table's entries need and can stand there without a lambda.
  auto* dialog = new TSettings(ui, ShownSettings(SettingsStore()), owner);
  // The tab widget is found by its object name and used at once, so the name must stay the same in
  // TSettings. Page counts from 0 in tab order: a page inserted among the tabs shifts the numbers
  // in the table.
  dialog->findChild<QTabWidget*>(QStringLiteral("pcSettings"))->setCurrentIndex(Page);
  return dialog;
}

}  // namespace

namespace screenshots {

// Joins root and name with the slashes itself: root "/tmp/shots" and name "Pictures" give
// "/tmp/shots/Pictures/". The root is therefore kept without a trailing slash.
std::string SampleFolder(const std::string& name) {
  std::string& root = SampleRootSetting();
  if (root.empty()) {
    // Static, because QTemporaryDir deletes its folder when it is destroyed: a local one would
    // take the sample files away on return. If the root is set back to empty later, the same
    // temporary folder is used again.
    static QTemporaryDir fallback;
    root = ToUtf8(fallback.path());
  }
  const std::string folder = root + "/" + name + "/";
  ForceDirectories(folder);
  return folder;
}

TDateTime SampleNow() { return UnixToDateTime(kSampleTime); }

void StampSampleTimes(const std::string& path) {
  // utimensat reads the access time from the first element and the modification time from the
  // second.
  const timespec times[2] = {{kSampleTime, 0}, {kSampleTime, 0}};
  // AT_SYMLINK_NOFOLLOW stamps a link itself, not the file it points to, which may lie outside the
  // sample folder.
  const auto stamp = [&times](const std::string& entry) {
    ::utimensat(AT_FDCWD, entry.c_str(), times, AT_SYMLINK_NOFOLLOW);
  };
  // Hidden and System bring in dot files and links whose target is missing, which the iterator
  // would otherwise pass over. NoDotAndDotDot keeps ".." out, so the parent of the sample folder
  // is not stamped.
  QDirIterator entries(ToQString(path), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
  while (entries.hasNext()) stamp(ToUtf8(entries.next()));
  // The iterator returns only what lies below the path, so the path itself is stamped here. For a
  // plain file this is the only stamp made.
  stamp(path);
}

}  // namespace screenshots

// Affects only later calls of SampleFolder; folders already handed out stay where they are.
void SetSampleRoot(const std::string& folder) { SampleRootSetting() = folder; }

// The name of an entry becomes part of its picture's file name, so it must be unique: a second
// entry of the same name would overwrite the first one's picture. The third member, During, is
// given only by windows that must be caught in the middle of some work.
const std::vector<TScreenshotWindow>& ScreenshotWindows() {
  // The fixtures (ScreenshotFixtures.h) build the windows; the table gives their order.
  using namespace screenshots;
  // Built on the first call and kept, so the reference returned stays valid until the program
  // ends.
  static const std::vector<TScreenshotWindow> windows = {
      {"about",
       [](IUi& ui, QWidget* owner) -> QWidget* {
         return new TAbout(ui, SettingsStore().SettingsLocation() == 1, owner);
       }},
      {"settings-environment", SettingsPage<0>},
      {"settings-program", SettingsPage<1>},
      {"settings-renaming", SettingsPage<2>},
      {"settings-media", SettingsPage<3>},
      {"settings-editor", SettingsPage<4>},
      {"selectlanguage",
       [](IUi& ui, QWidget* owner) -> QWidget* { return new TSelectLanguage(ui, SettingsStore().Language(), owner); }},
      {"main", [](IUi& ui, QWidget*) -> QWidget* { return new TVantMain(ui, {}); }},
      {"main-items", [](IUi& ui, QWidget*) -> QWidget* { return MainWindowWithItems(ui); }},
      {"main-move-files", [](IUi& ui, QWidget*) -> QWidget* { return MainWindowInMoveMode(ui, true); }},
      {"main-move-folders", [](IUi& ui, QWidget*) -> QWidget* { return MainWindowInMoveMode(ui, false); }},
      {"main-methods",
       [](IUi& ui, QWidget*) -> QWidget* {
         // Four methods: one with a condition, one switched off, the last expanded.
         auto* window = new TVantMain(ui, {});
         TMethodList& list = window->Controller().MethodList();
         // AddMethod returns the index that Method turns into a reference. Find's result is
         // dereferenced unchecked, so the name must be that of an existing method. The reference
         // is used up before the next add, so nothing here depends on methods staying in place
         // while the list grows.
         auto add = [&](const char* name) -> TBatchMethod& {
           return list.Method(list.AddMethod(*BatchMethods().Find(name), true));
         };
         TBatchMethod& replace = add("replace");
         replace.Description = "camera prefix";
         replace.Condition.Field = TConditionField::Ext;
         replace.Condition.SetMatchType(TConditionMatchType::Equals);
         replace.Condition.SetPattern("jpg");
         replace.Condition.SetActive(true);
         add("add").Active = false;
         add("newcase");
         add("trim");
         // The description, the condition and the Active flag were set on the methods directly,
         // after they had been added, so the headers are refreshed once all changes are made.
         window->MethodAccordion().UpdateHeaders();
         return window;
       }},
      {"main-timestamp",
       [](IUi& ui, QWidget*) -> QWidget* {
         // The widest option frame, its date fields shown, in the method panel.
         auto* window = new TVantMain(ui, {});
         TMethodList& list = window->Controller().MethodList();
         // The same day as kSampleTime, 14 July 2024, so the date in the frame matches those of
         // the sample files.
         const TJson options = {{"change", "absolute"}, {"year", 2024}, {"month", 7}, {"day", 14}};
         list.AddMethod(*BatchMethods().Find("timestamp"), true, &options);
         window->MethodAccordion().UpdateHeaders();
         return window;
       }},
      {"insertwnd",
       [](IUi& ui, QWidget* owner) -> QWidget* {
         auto* dialog = new TInsertTagWnd(ui, owner);
         dialog->SetValue(QStringLiteral("<Name>_(<Inc Nr:1>"), true);
         dialog->SetUseRegex(true);
         // The status line shows once the dialog is up.
         QTimer::singleShot(0, dialog, [dialog] { dialog->Validate(); });
         return dialog;
       }},
      {"insertwnd-number",
       [](IUi& ui, QWidget* owner) -> QWidget* {
         auto* dialog = new TInsertTagWnd(ui, owner);
         dialog->SetValue(QStringLiteral("3"), true);
         return dialog;
       }},
      {"patterns",
       [](IUi& ui, QWidget* owner) -> QWidget* {
         // Stored before the dialog is made, because TfrmPattern gets no list as an argument. The
         // pattern selected below is none of these three.
         SettingsStore().SetPatterns(
             {"<Name>_<Inc Nr:1>", "<Img Year>-<Img Month>-<Img Day> <Name>", "<Artist> - <Title>"});
         auto* dialog = new TfrmPattern(ui, owner);
         dialog->SetSelectedPattern(QStringLiteral("<Date Modified:yyyy-mm-dd>_<Name>"));
         return dialog;
       }},
      {"tagpalette-fav", MakeTagPalettePage<tpFav>},
      {"tagpalette-default", MakeTagPalettePage<tpDefault>},
      {"tagpalette-advanced", MakeTagPalettePage<tpAdvanced>},
      {"tagpalette-time", MakeTagPalettePage<tpTime>},
      {"tagpalette-image", MakeTagPalettePage<tpImage>},
      {"tagpalette-video", MakeTagPalettePage<tpVideo>},
      {"tagpalette-doc", MakeTagPalettePage<tpDoc>},
      {"tagpalette-audio", MakeTagPalettePage<tpAudio>},
      {"tagpalette-gps", MakeTagPalettePage<tpGps>},
      {"tagpalette-filesize", MakeTagPalettePage<tpFilesize>},
      {"tagpalette-checksum", MakeTagPalettePage<tpChecksum>},
      {"tagpalette-exe", MakeTagPalettePage<tpExe>},
      {"main-update", [](IUi& ui, QWidget*) -> QWidget* { return MainWindowWithUpdateBanner(ui); }},
      {"commandline", CommandLineBuilder},
      {"script-frame", [](IUi& ui, QWidget* owner) { return ScriptFrame(ui, owner, kSampleScript); }},
      {"script-completion", ScriptCompletionPopup},
      {"script-window", ScriptWindow},
      {"jsconsole", ScriptConsole},
      {"frames-position", PositionFrames},
      {"frames-text", TextFrames},
      {"frames-text2", MoreTextFrames},
      {"frames-numbers", NumberFrames},
      {"frames-lists", ListFrames},
      {"condition", ConditionDialog},
      {"collisionrule", CollisionRuleDialog},
      {"undo", [](IUi& ui, QWidget* owner) { return UndoDialogIn(ui, owner, "runs"); }},
      {"columns", ColumnsDialog},
      {"gpsvalues", GpsValuesDialog},
      {"gpsvalues-failed", GpsValuesDialogFailed},
      {"metadatabatch", [](IUi& ui, QWidget* owner) { return MetaDataBatchDialog(ui, owner, false); }},
      {"metadatabatch-done", [](IUi& ui, QWidget* owner) { return MetaDataBatchDialog(ui, owner, true); }},
      {"csvsettings",
       [](IUi&, QWidget* owner) -> QWidget* { return new TfrmCSVSettings(SettingsStore().CsvExport(), owner); }},
      {"csvimportdata", CsvImportDataDialog},
      {"csvimport", CsvImportDialog},
      {"csvimportdata-missing", CsvImportDataMissingFile},
      {"prerenaming",
       [](IUi&, QWidget* owner) -> QWidget* {
         const TKeyValueRows rows = {
             {"Methods:", "2"}, {"Items:", "148"}, {"Batch mode:", "Move"}, {"Output folder:", "/home/anna/Sorted"}};
         return new TPreRenaming(rows, [] { return true; }, owner);
       }},
      {"progress-running",
       [](IUi&, QWidget* owner) -> QWidget* {
         auto* window = new TProgress(SampleProgress(false), owner);
         window->Advance();
         return window;
       }},
      {"progress-summary", [](IUi&, QWidget* owner) { return ProgressWindow(owner, false); }},
      // A batch ended by its Stop button after two of six items.
      {"progress-stopped",
       [](IUi&, QWidget* owner) -> QWidget* {
         // Static, so the progress outlives the window that is built on it.
         static TBatchProgress stopped(6);
         // The object keeps its state between calls, so it is filled only while it has no summary;
         // building this window again must not count the item a second time.
         if (!stopped.SummaryShown()) {
           TRenInfo item("/home/anna/Pictures/Summer 2024/IMG_0001.jpg", true);
           item.SetErrorCode(100);
           stopped.ItemDone(item);
           // One item was reported above and 5 are given here, together the 6 the progress was
           // made for.
           stopped.MarkStopped(5);
           stopped.FinishSummary();
         }
         auto* window = new TProgress(stopped, owner);
         window->ShowSummary();
         return window;
       }},
      {"progress-errors", [](IUi&, QWidget* owner) { return ProgressWindow(owner, true); }},
      {"progresserror", [](IUi&, QWidget* owner) -> QWidget* { return new TProgressError(SampleErrors(), owner); }},
      {"main-result", [](IUi& ui, QWidget*) -> QWidget* { return MainWindowWithResult(ui); }},
      {"main-after-batch", [](IUi& ui, QWidget*) -> QWidget* { return MainWindowAfterBatch(ui); }},
      {"undo-reverted", UndoDialogReverted},
      {"script-frame-longline", ScriptFrameLongLine},
      {"listmenu", ListMenu},
      {"progressadd",
       [](IUi&, QWidget* owner) -> QWidget* {
         // No files are added here; the position is set by hand. 9800 of 25000 draws the wait at
         // about 39 percent.
         auto* window = new TProgressAdd(ToQString(TLang::Text("txtaddingfiles")), 25000, owner);
         window->SetPosition(9800);
         return window;
       }},
      // "Undo this list" over a long run, half a second in.
      {"progressadd-undo",
       [](IUi&, QWidget* owner) -> QWidget* {
         // Looked up under the context and the exact English text of the undo code. If either
         // differs from the catalogue's entry, Qt returns the English text unchanged.
         auto* window = new TProgressAdd(QCoreApplication::translate("vant::TUndoBatchLogic", "Reverting items..."),
                                         100000, owner);
         window->SetPosition(31200);
         return window;
       }},
      // What a slow exiftool read shows after half a second: the files printed so far.
      {"progressadd-exiftool",
       [](IUi&, QWidget* owner) -> QWidget* {
         // The number put into the text and the total on the next line are the same 2000 files and
         // have to be changed together.
         const std::string text = FormatLangText(TLang::Text("txtwaitexiftoolfiles"), {"2000"});
         auto* window = new TProgressAdd(ToQString(text), 2000, owner);
         window->SetPosition(640);
         return window;
       }},
      // Waits that cannot count: a place-name look-up and the update check.
      {"progressadd-placenames",
       [](IUi&, QWidget* owner) -> QWidget* {
         // A total of 0 means that the length of the wait is unknown, so no position is set
         // afterwards.
         return new TProgressAdd(ToQString(TLang::Text("txtlookinguplacenames")), 0, owner);
       }},
      {"progressadd-update",
       [](IUi&, QWidget* owner) -> QWidget* {
         return new TProgressAdd(ToQString(TLang::Text("txtcheckingnewversion")), 0, owner);
       }},
      {"details-exif", [](IUi& ui, QWidget*) { return MainWindowWithDetails(ui, "exif-mm.jpg", false); }},
      {"adddir", [](IUi& ui, QWidget* owner) { return AddDirDialog(ui, owner, false); }},
      {"adddir-folders", [](IUi& ui, QWidget* owner) { return AddDirDialog(ui, owner, true); }},
      {"selectfolder",
       [](IUi& ui, QWidget* owner) -> QWidget* {
         // The folder chooser is the dialog of "adddir" with another title: the subfolder, mask
         // and regex parts are hidden and the new-folder part is shown.
         auto* dialog = new TAddDir(ui, SettingsStore().AddDir(), owner);
         dialog->setWindowTitle(ToQString(TLang::Text("txtselectfolder")));
         dialog->SetSubfoldersVisible(false);
         dialog->SetMaskVisible(false);
         dialog->SetRegexVisible(false);
         dialog->SetNewFolderVisible(true);
         const std::string pictures = PictureFolders();
         // The folder name is appended without a slash, so PictureFolders has to return a path
         // that ends in one.
         dialog->GoToFolder(pictures + "Scans");
         WaitForTreeRows(dialog->findChild<QTreeView*>(QStringLiteral("treeFolders")), pictures);
         return dialog;
       }},
      {"addfolderchoice",
       [](IUi& ui, QWidget* owner) -> QWidget* {
         // A copy of the stored choice: the sample mask and regex are set on it alone and are not
         // written back to the settings.
         TAddFolderChoice shown = SettingsStore().AddFolderChoice();
         shown.Mask = "*.jpg;*.png";
         shown.Regex = "^IMG_\\d+";
         return new TfrmAddFolderChoice(ui, shown, owner);
       }},
      {"main-folderpanel", [](IUi& ui, QWidget*) -> QWidget* { return MainWindowWithFolderPanel(ui); }},
      {"details-jpeg", [](IUi& ui, QWidget*) { return MainWindowWithDetails(ui, "xmp.jpg", false); }},
      {"details-mp3", [](IUi& ui, QWidget*) { return MainWindowWithDetails(ui, "id3v23.mp3", false); }},
      {"details-folder", [](IUi& ui, QWidget*) { return MainWindowWithDetails(ui, "xmp.jpg", true); }},
      {"main-menu-normal", [](IUi& ui, QWidget*) { return MainWindowWithMenu(ui, "normal"); }},
      {"main-menu-compact", [](IUi& ui, QWidget*) { return MainWindowWithMenu(ui, "compact"); }},
      {"main-menu-top", [](IUi& ui, QWidget*) { return MainWindowWithMenu(ui, "compact", nullptr, 900); }},
      // As narrow as the window goes: the bar's groups still fit at the program's font;
      // they scroll sideways only where a larger desktop font makes them wider.
      {"main-menu-top-narrow", [](IUi& ui, QWidget*) { return MainWindowWithMenu(ui, "compact", nullptr, 560); }},
      {"main-menu-supercompact",
       [](IUi& ui, QWidget*) { return MainWindowWithMenu(ui, "supercompact", "tbSmallMenuTools"); }},
      {"main-menu-supercompact-list",
       [](IUi& ui, QWidget*) { return MainWindowWithMenu(ui, "supercompact", "tbSmallMenuList"); }},
      {"main-preview-progress", [](IUi& ui, QWidget*) { return MainWindowInLongPreview(ui); }, DuringLongPreview},
      {"main-exiftool-slow", [](IUi& ui, QWidget*) { return MainWindowWithSlowExifTool(ui); }, DuringSlowExifToolRead},
  };
  return windows;
}

namespace {

// The window's picture with its open pop-ups (a completion list) drawn where they
// are on screen, and with `modal` the application-modal window shown over it (the
// adding window of a slow exiftool run); the picture grows to hold a pop-up that
// reaches past the window.
QPixmap GrabWithPopups(QWidget* window, bool modal) {
  // QWidget::grab draws a widget and its children but no other top-level window, so pop-ups have
  // to be grabbed one by one and painted in afterwards.
  const QPixmap picture = window->grab();
  const QPoint origin = window->mapToGlobal(QPoint(0, 0));
  // Kept in the window's own coordinates, with its top left corner at (0, 0), and widened by each
  // pop-up. An 800x600 window at (100, 50) with a 250x200 pop-up at (300, 700) puts the pop-up at
  // (200, 650), so the area grows to 800x850.
  QRect area(QPoint(0, 0), window->size());
  std::vector<std::pair<QRect, QPixmap>> popups;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    // The window type is compared as a whole, so tool tips and tool windows are left out. The
    // window being drawn can be modal itself, which is why the next line skips it by address.
    const bool over = top->windowType() == Qt::Popup || (modal && top->isModal());
    if (top == window || !top->isVisible() || !over) continue;
    const QRect place(top->mapToGlobal(QPoint(0, 0)) - origin, top->size());
    popups.emplace_back(place, top->grab());
    area = area.united(place);
  }
  if (popups.empty()) return picture;
  const qreal ratio = picture.devicePixelRatio();
  // The pixmap is sized in device pixels while the painter works in logical ones: at a ratio of 2,
  // an area of 800x850 needs 1600x1700. Without the ratio set on the next line, everything would
  // be painted at the wrong scale.
  QPixmap whole((area.size() * ratio));
  whole.setDevicePixelRatio(ratio);
  // A new QPixmap holds undefined pixels, and the grown area can have corners that neither the
  // window nor a pop-up covers.
  whole.fill(Qt::transparent);
  QPainter painter(&whole);
  // A pop-up that starts 20 pixels left of the window makes the area's left edge -20, so the
  // window is drawn at x = 20 and the pop-up at x = 0. Pop-ups are painted after the window and so
  // lie on top of it.
  painter.drawPixmap(-area.topLeft(), picture);
  for (const auto& [place, popup] : popups) painter.drawPixmap(place.topLeft() - area.topLeft(), popup);
  return whole;
}

}  // namespace

// Returns the number of pictures written. A picture that fails does not stop the run, so a caller
// learns of failures by comparing the result with the size of the table.
int RenderScreenshots(IUi& ui, const QString& folder, const QString& tag) {
  QDir().mkpath(folder);
  // The parent handed to the dialogs, never shown itself. It is declared before the loop, so it
  // outlives every window made with it; a window deleted earlier removes itself from its parent's
  // children and is not deleted twice.
  QWidget owner;
  owner.setObjectName(QStringLiteral("ScreenshotOwner"));
  owner.resize(1000, 700);
  // The pointer starts in the middle of the screen, where the dialogs open: a button
  // under it would be drawn hovered or not by how soon the window saw it come in.
  if (QScreen* screen = QGuiApplication::primaryScreen()) QCursor::setPos(screen->geometry().bottomRight());
  int written = 0;
  for (const TScreenshotWindow& entry : ScreenshotWindows()) {
    QWidget* window = entry.Create(ui, &owner);
    // The unique_ptr below owns the window. With this attribute left on, a window that closes
    // while events are processed would be deleted by Qt and then again by the holder.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    std::unique_ptr<QWidget> holder(window);
    // Shown before the event turns below, because they also run the zero timers set by a fixture,
    // such as the Validate call of "insertwnd", before the picture is taken.
    window->show();
    // Let the window system map it and the layouts settle.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    // For example, folder "out", entry "about" and tag "en" give "out/about-en.png".
    const QString file = folder + QLatin1Char('/') + QLatin1String(entry.Name) + QLatin1Char('-') + tag + ".png";
    bool saved = false;
    // Modal windows are drawn in only for entries with a During function. That function decides
    // when to call grab; if it never does, saved stays false and the picture is reported as not
    // written.
    const auto grab = [&] { saved = GrabWithPopups(window, static_cast<bool>(entry.During)).save(file, "PNG"); };
    if (entry.During) {
      entry.During(window, grab);
    } else {
      grab();
    }
    if (saved) {
      ++written;
    } else {
      std::fprintf(stderr, "could not write %s\n", qPrintable(file));
    }
    window->hide();
  }
  return written;
}

}  // namespace vant
