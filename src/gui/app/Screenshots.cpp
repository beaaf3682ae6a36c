#include "gui/app/Screenshots.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSet>
#include <QTreeView>
#include <QPixmap>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <memory>

#include <QTemporaryDir>

#include <fmt/format.h>

#include "core/items/settings/AppPaths.h"
#include "core/items/list/BatchList.h"
#include "core/items/settings/Config.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/BatchMethodPersist.h"
#include "core/methods/BatchRunner.h"
#include "core/methods/MethodReplace.h"
#include "core/methods/MethodScript.h"
#include "core/methods/NameCollisionRules.h"
#include "core/methods/Undo.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/ListMenuLogic.h"
#include "gui/core/RunControl.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/MainController.h"
#include "gui/core/MethodListLogic.h"
#include "gui/core/TagPalette.h"
#include "gui/core/BatchProgress.h"
#include "gui/widgets/dialogs/About.h"
#include "gui/widgets/methods/BatchMethodCondition.h"
#include "gui/widgets/main/BatchResultFrame.h"
#include "gui/widgets/progress/PreRenaming.h"
#include "gui/widgets/progress/Progress.h"
#include "gui/widgets/progress/ProgressError.h"
#include "core/items/system/Lang.h"
#include "gui/widgets/dialogs/About.h"
#include "gui/widgets/dialogs/AddDir.h"
#include "gui/widgets/dialogs/AddFolderChoice.h"
#include "gui/widgets/dialogs/CsvDialogs.h"
#include "gui/widgets/main/FolderPanel.h"
#include "gui/widgets/progress/ProgressAdd.h"
#include "gui/widgets/editors/InsertTag.h"
#include "gui/widgets/editors/CodeEditor.h"
#include "gui/widgets/editors/InsertTagWnd.h"
#include "gui/widgets/main/ItemDetails.h"
#include "gui/widgets/main/LeftPanel.h"
#include "gui/widgets/editors/JSConsole.h"
#include "gui/widgets/editors/JSScript.h"
#include "gui/widgets/methods/MethodFrameScript.h"
#include "gui/widgets/editors/ScriptCompleter.h"
#include "gui/widgets/methods/MethodAccordion.h"
#include "gui/widgets/methods/MethodFrame.h"
#include "gui/widgets/main/NameCollisionRule.h"
#include "gui/widgets/main/UpdateBanner.h"
#include "gui/widgets/dialogs/Pattern.h"
#include "gui/widgets/dialogs/UndoBatch.h"
#include "gui/widgets/dialogs/CustomizeCols.h"
#include "gui/widgets/dialogs/GpsValues.h"
#include "gui/widgets/dialogs/MetaDataBatch.h"
#include "metadata/ExifToolUtil.h"
#include "gui/widgets/dialogs/CommandLineForm.h"
#include "gui/widgets/dialogs/SelectLanguage.h"
#include "gui/widgets/dialogs/Settings.h"
#include "gui/widgets/main/VantMain.h"
#include "metadata/MetaKeys.h"
#include "platform/AtomicFile.h"
#include "platform/DateTime.h"
#include "platform/Paths.h"

namespace vant {

namespace {

// Where the windows' sample files are made (SetSampleRoot), else a temporary folder
// made on first use.
std::string& SampleRootSetting() {
  static std::string root;
  return root;
}

// The sample folder `name` (created), with a trailing slash. With a fixed root every
// run shows the same paths.
std::string SampleFolder(const std::string& name) {
  std::string& root = SampleRootSetting();
  if (root.empty()) {
    static QTemporaryDir fallback;
    root = ToUtf8(fallback.path());
  }
  const std::string folder = root + "/" + name + "/";
  ForceDirectories(folder);
  return folder;
}

// The moment the sample files were last changed and the windows' "now": fixed, so
// that every run draws the same dates (2024-07-14 10:31:02 UTC).
constexpr std::time_t kSampleTime = 1720953062;

TDateTime SampleNow() { return UnixToDateTime(kSampleTime); }

// Gives `path` and everything below it the sample time as its access and
// modification time. Called once a fixture's files are written: writing into a
// folder moves its time again.
void StampSampleTimes(const std::string& path) {
  const timespec times[2] = {{kSampleTime, 0}, {kSampleTime, 0}};
  const auto stamp = [&times](const std::string& entry) {
    ::utimensat(AT_FDCWD, entry.c_str(), times, AT_SYMLINK_NOFOLLOW);
  };
  QDirIterator entries(ToQString(path), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
  while (entries.hasNext()) stamp(ToUtf8(entries.next()));
  stamp(path);
}

// The settings dialog on one of its pages.
template <int Page>
QWidget* SettingsPage(IUi& ui, QWidget* owner) {
  auto* dialog = new TSettings(ui, ShownSettings(SettingsStore()), owner);
  dialog->findChild<QTabWidget*>(QStringLiteral("pcSettings"))->setCurrentIndex(Page);
  return dialog;
}

// The main window over a folder of mixed files after its preview: a Replace of " " by
// "_" renames some names and leaves the others unchanged (grey new names); one item
// carries an override (129). A single preview gives only some statuses at once, so
// the rows below the preview's own results take the other status codes, one colour
// each; one item is unmarked and one row selected.
QWidget* MainWindowWithItems(IUi& ui) {
  const std::string base = SampleFolder("items");
  const char* const names[] = {"holiday photo.jpg", "IMG 0001.JPG", "IMG 0001.xmp", "notes.txt",      "readme",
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
  helper.Selection().select(helper.Model().index(3, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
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

// The tag palette on one page, as it sits in a panel of the New-name frame's width.
// The favourites and a few metadata keys are made up so those pages show something.
QWidget* TagPalettePage(IUi& ui, QWidget* owner, int page) {
  TConfigStringList favourites;
  favourites.Items = {"<Name>", "<Inc Nr:1>", "<Date Modified:yyyy-mm-dd>"};
  SettingsStore().SetFavouriteTags(favourites);
  for (const char* key : {"Bitrate", "SampleRate", "Channels", "Composer"}) {
    RegisterKey(LowerMetaKey(key), key, {TMetaFileType::mftAudio});
  }
  auto* frame = new QWidget(owner, Qt::Window);
  frame->setObjectName(QStringLiteral("TagPaletteFrame"));
  auto* layout = new QVBoxLayout(frame);
  auto* palette = new TInsertTag(ui, frame);
  layout->addWidget(palette);
  palette->SetActivePage(page);
  if (page == tpImage || page == tpAudio) palette->ToggleMore(page);
  // The page scrolls where the screen is lower than the panel.
  frame->resize(QSize(380, 520).boundedTo(frame->screen()->availableGeometry().size()));
  return frame;
}

template <int Page>
QWidget* MakeTagPalettePage(IUi& ui, QWidget* owner) {
  return TagPalettePage(ui, owner, Page);
}

// The builder over a typical setup: a folder scan with a mask, an order, a move.
QWidget* CommandLineBuilder(IUi& ui, QWidget* owner) {
  auto* form = new TfrmCommandLine(ui, owner, "/usr/bin/vantc");
  TCommandLineOptions options;
  options.MethodListFile = "/home/anna/Methods/holiday photos.vant";
  options.Path = "/home/anna/Pictures/Summer 2024/";
  options.IncludeSubfolders = true;
  options.Mask = "*.jpg;*.png";
  options.OrderKey = "modifieddate";
  options.Mode = TBatchMode::Move;
  options.Destination = "/home/anna/Pictures/Sorted";
  options.LogFile = "/home/anna/rename.log";
  form->SetOptions(options);
  return form;
}

// A script that shows every kind of highlighting: reserved words, strings, numbers,
// comments on one line and across lines.
constexpr const char* kSampleScript =
    "// Date prefix from the file's own metadata\n"
    "var taken = item.metadata('Date Taken');\n"
    "if (taken.length > 0) {\n"
    "  log('using ' + taken);\n"
    "  return taken.substr(0, 10) + \" \" + item.name;\n"
    "}\n"
    "/* no date: number the items\n"
    "   instead, from 1 */\n"
    "return `IMG_${index + 1}` + '_' + 0x1F;\n";

// The Script method's frame in a window of the accordion's width, over `script`.
QWidget* ScriptFrame(IUi& ui, QWidget* owner, const char* script, TScriptCompleter** completion = nullptr) {
  static TBatchMethodScript method;
  method.Script = script;
  auto* window = new QWidget(owner, Qt::Window);
  window->setObjectName(QStringLiteral("ScriptFrameWindow"));
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* frame = new TMethodFrameScript(ui, window);
  layout->addWidget(frame);
  frame->SetMethod(&method);
  window->resize(440, 380);
  if (completion != nullptr) *completion = frame->Completion();
  return window;
}

// The completion pop-up open after "item." with a few metadata keys registered.
QWidget* ScriptCompletionPopup(IUi& ui, QWidget* owner) {
  for (const char* key : {"Date Taken", "ImageWidth", "Artist"}) RegisterKey(LowerMetaKey(key), key, {});
  TScriptCompleter* completion = nullptr;
  QWidget* window = ScriptFrame(ui, owner, "var w = 0;\nreturn item.", &completion);
  QTimer::singleShot(0, window, [window, completion] {
    auto* editor = window->findChild<TCodeEditor*>(QStringLiteral("Editor"));
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    completion->Open();
  });
  return window;
}

QWidget* ScriptWindow(IUi& ui, QWidget* owner) {
  auto* window = new TfrmJSScript(ui, owner);
  window->ShowScriptDescription(QStringLiteral("function(index, item) {"), QStringLiteral("}"));
  window->SetText(QString::fromUtf8(kSampleScript));
  return window;
}

// The console after a run that logged for some items, filtered by file name.
QWidget* ScriptConsole(IUi& ui, QWidget* owner) {
  static TBatchList items;
  if (items.Empty()) {
    const char* const names[] = {"/home/anna/Pictures/beach.jpg", "/home/anna/Pictures/city.jpg",
                                 "/home/anna/Pictures/notes.txt"};
    const char* const logs[] = {"using 2024:07:14 10:31:02\r\n", "no date, numbered\r\n{\r\n  \"n\": 2\r\n}\r\n",
                                "no date, numbered\r\n"};
    for (size_t i = 0; i < 3; ++i) items.Add(std::make_unique<TRenInfo>(names[i], true))->Extra().ScriptLog = logs[i];
  }
  return new TfrmJSConsole(ui, items, TJSConsoleSettings{2, "jpg", "1"}, owner);
}

// Option frames side by side, each as wide as the method panel and under its
// method's caption. The methods outlive every frame: they are kept until the tool
// ends.
struct TFrameShot {
  const char* Method;
  const char* Options;  // JSON over the method's defaults
};

QWidget* OptionFrameRow(IUi& ui, QWidget* owner, std::initializer_list<TFrameShot> shots) {
  auto* window = new QWidget(owner, Qt::Window);
  window->setObjectName(QStringLiteral("OptionFrames"));
  auto* row = new QHBoxLayout(window);
  row->setSpacing(16);
  static TBatchMethods methods;
  for (const TFrameShot& shot : shots) {
    methods.push_back(BatchMethods().Create(shot.Method));
    TBatchMethod& method = *methods.back();
    TJson options = method.SaveToJSON();
    options.update(TJson::parse(shot.Options));
    method.LoadFromJSON(options);
    auto* column = new QWidget(window);
    column->setFixedWidth(370);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* caption = new QLabel(ToQString(method.GetCaption()), column);
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    layout->addWidget(caption);
    TMethodFrame* frame = CreateFrameForMethod(method, ui, column);
    frame->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(frame);
    frame->show();
    layout->addStretch(1);
    row->addWidget(column, 0, Qt::AlignTop);
  }
  return window;
}

QWidget* PositionFrames(IUi& ui, QWidget* owner) {
  return OptionFrameRow(ui, owner,
                        {{"add", R"({"add":"<Name>_","position":"3"})"},
                         {"remove", R"({"start":"<Word:2>","count":"4","regularexpressions":true,"backwards":true})"},
                         {"move", R"({"movefrom":"1","movecount":"4","moveto":"6","relative":true})"}});
}

QWidget* TextFrames(IUi& ui, QWidget* owner) {
  return OptionFrameRow(ui, owner,
                        {{"replace", R"({"replace":"IMG_/DSC_","replacewith":"photo-","occurrence":1})"},
                         {"removepattern", R"({"pattern":" copy [0-9]+$","regularexpressions":true})"},
                         {"newcase", R"({"newcasetype":"upper","newcaselocation":"pattern","pattern":"jpg"})"}});
}

QWidget* MoreTextFrames(IUi& ui, QWidget* owner) {
  return OptionFrameRow(ui, owner,
                        {{"newcase", R"({"newcaselocation":"position","posstart":"1","poscount":"3"})"},
                         {"trim", R"({"location":"end"})"},
                         {"swap", R"({"separator":" - ","occurrence":2})"}});
}

QWidget* NumberFrames(IUi& ui, QWidget* owner) {
  return OptionFrameRow(
      ui, owner,
      {{"renumber", R"({"numberposition":2,"newnumber":10,"skip":5,"zeropad":"manual","numberlength":4})"},
       {"renumber", R"({"change":"relative","numberdifference":-1,"negativenumbers":true})"},
       {"timestamp", R"({"applyto":"modified,accessed","change":"absolute","year":2024,"month":7,"day":14,
                         "hour":9,"minute":30})"},
       {"timestamp", R"({"applyto":"modified","change":"filenamepattern"})"}});
}

QWidget* ListFrames(IUi& ui, QWidget* owner) {
  return OptionFrameRow(
      ui, owner,
      {{"list", R"({"newnames":"Holiday 01.jpg\r\nHoliday 02.jpg\r\nBeach  sunset.jpg\r\nPort.jpg\r\n"})"},
       {"listreplace", R"({"replace":["IMG_","DSC","_"],"replacewith":["photo-","scan"," "],"casesensitive":true})"},
       {"newname", R"({"mask":"<Date Modified:yyyy-mm-dd>_<Inc Nr:1>","tagpage":3})"}});
}

QWidget* ConditionDialog(IUi& ui, QWidget* owner) {
  auto* dialog = new TfrmBatchMethodCondition(ui, owner);
  TBatchMethodCondition condition;
  condition.Field = TConditionField::Ext;
  condition.SetMatchType(TConditionMatchType::Equals);
  condition.SetPattern("jpg");
  condition.SetActive(true);
  dialog->Fill(condition);
  return dialog;
}

QWidget* CollisionRuleDialog(IUi& ui, QWidget* owner) {
  auto* dialog = new TfrmNameCollisionRule(ui, owner);
  QStringList rules;
  for (const std::string& caption : TNameCollisionRuleManager().GetCaptions()) rules.append(ToQString(caption));
  dialog->Fill(rules, 4, QStringLiteral("_"), QStringLiteral("<Inc Nr:1>"));
  return dialog;
}

// The undo dialog over a folder of three runs, the newest selected: three photos renamed
// and still in place, one whose renamed file is gone and one whose old name is taken
// again; a damaged undo file is listed below the runs. Each picture has a folder of its
// own (`state`): runs saved for one must not be listed in the other.
QWidget* UndoDialogIn(IUi& ui, QWidget* owner, const char* state) {
  const std::string base = SampleFolder(state);
  const std::string undo = base + "UndoLists/";
  const std::string photos = base + "Pictures/";
  const char* const names[] = {"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "IMG_0004.jpg", "IMG_0005.jpg"};
  QDir().mkpath(ToQString(photos));
  QDir().mkpath(ToQString(undo));
  TUndoList list;
  for (const char* name : names) {
    const std::string renamed = std::string("Beach ") + (name + 4);
    WriteFileAtomic(photos + renamed, name);
    list.Add(photos + name, photos + renamed);
  }
  ::unlink((photos + "Beach 0004.jpg").c_str());
  WriteFileAtomic(photos + "IMG_0005.jpg", "a new photo under the old name");
  const std::time_t now = kSampleTime;
  TUndoList older;
  older.BatchMode = TBatchMode::Move;
  older.Add(photos + "notes.txt", base + "Documents/notes.txt");
  older.SaveToUndoFolder(undo, now - 2 * 86400);
  older.SaveToUndoFolder(undo, now - 3600);
  list.SaveToUndoFolder(undo, now);
  WriteFileAtomic(undo + "1765000000.json", "{\"datetime\": ");
  StampSampleTimes(base);
  auto* dialog = new TUndoBatchForm(ui, owner, undo, SampleNow);
  dialog->SelectJob(0);
  return dialog;
}

// The columns dialog in file mode over the default columns plus Size, with a few
// metadata keys registered as the photos of a list would.
QWidget* ColumnsDialog(IUi& ui, QWidget* owner) {
  static TColumnList columns;
  columns.ResetToDefault();
  columns.Add(TColumn(ckSize, {})).SetWidth(80);
  for (const char* key : {"EXIF Model", "EXIF DateTimeOriginal", "Artist", "Title"})
    RegisterKey(LowerMetaKey(key), key, {TMetaFileType::mftImage});
  auto* dialog = new TCustomizeCols(ui, columns, true, owner);
  return dialog;
}

// The GPS values dialog over photos from three places, one name already edited.
QWidget* GpsValuesDialog(IUi& ui, QWidget* owner) {
  static TBatchList items;
  struct Place {
    const char* City;
    const char* State;
    const char* Country;
  };
  const Place places[] = {{"Lyon", "Auvergne-Rhône-Alpes", "France"},
                          {"Lyon", "Auvergne-Rhône-Alpes", "France"},
                          {"Monaco", "Monaco", "Monaco"},
                          {"Porto", "Porto District", "Portugal"}};
  int n = 0;
  for (const Place& place : places) {
    TRenInfo* item =
        items.Add(std::make_unique<TRenInfo>("/home/anna/Pictures/IMG_000" + std::to_string(++n) + ".jpg", true));
    item->Extra().GpsCity = place.City;
    item->Extra().GpsState = place.State;
    item->Extra().GpsCountry = place.Country;
  }
  auto* dialog = new TGPSValuesForm(ui, items, owner);
  if (auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("ValueListEditor1")))
    grid->item(2, 1)->setText(QStringLiteral("Lyon (home)"));
  return dialog;
}

// The GPS values dialog after a look-up that failed for two of four photos.
QWidget* GpsValuesDialogFailed(IUi& ui, QWidget* owner) {
  static TBatchList items;
  int n = 0;
  for (const char* city : {"Lyon", "", "Porto", ""}) {
    TRenInfo* item =
        items.Add(std::make_unique<TRenInfo>("/home/anna/Pictures/IMG_010" + std::to_string(++n) + ".jpg", true));
    item->GpsExists = true;
    if (*city != '\0') {
      item->Extra().GpsCity = city;
      item->GpsLocationFetched = true;
    } else {
      item->Extra().GpsLookupStatus = 119;
      item->Extra().GpsLookupMessage = "HTTP status 500";
    }
  }
  return new TGPSValuesForm(ui, items, owner);
}

// The metadata batch editor over four sample photos (the third read-only), "Artist"
// chosen and a new value copied to every row but the second; `run` writes them, so
// the rows show each kind of status.
QWidget* MetaDataBatchDialog(IUi& ui, QWidget* owner, bool run) {
  static std::vector<std::unique_ptr<TRenInfo>> items;
  const std::string base = SampleFolder(run ? "metadata/done" : "metadata/ready");
  const char* samples[] = {"xmp.jpg", "exif-ii.jpg", "exif-mm.jpg", "iptc.jpg"};
  std::vector<TRenInfo*> borrowed;
  for (size_t i = 0; i < std::size(samples); ++i) {
    const std::string path = base + "IMG_04" + std::to_string(12 + i) + ".jpg";
    QFile::copy(ToQString(std::string(VANT_SAMPLE_DIR "/") + samples[i]), ToQString(path));
    QFile::setPermissions(ToQString(path), i == 2 ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner);
    StampSampleTimes(path);
    items.push_back(std::make_unique<TRenInfo>(path, true));
    items.back()->LoadFileInfo();
    borrowed.push_back(items.back().get());
  }
  std::vector<std::string> writable = TExifToolUtil::LoadWritableTags(GetAppPath(apWriteable));
  if (writable.empty()) writable = {"Artist", "Copyright", "ImageDescription", "Make", "Model", "Rating", "Title"};
  auto* dialog = new TMetaDataBatchForm(ui, borrowed, writable, owner);
  dialog->show();
  QApplication::processEvents();  // reads the photos' values once the window is up
  auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("cbMetaDataField"));
  combo->setCurrentIndex(combo->findText(QStringLiteral("Artist")));
  emit combo->textActivated(combo->currentText());
  const QList<QLineEdit*> values = dialog->findChildren<QLineEdit*>(QStringLiteral("edtNewValue"));
  values[0]->setText(QStringLiteral("Anna Berg"));
  emit values[0]->textEdited(values[0]->text());
  values[0]->parentWidget()->findChild<QAction*>(QStringLiteral("mniCopyValueToAll"))->trigger();
  values[1]->setText(QStringLiteral("Ann Example"));
  emit values[1]->textEdited(values[1]->text());
  if (run) dialog->RunBatch();
  return dialog;
}

// A real batch of six photos: four renamed, one left as it was, one failed.
TBatchProgress& SampleProgress(bool finished) {
  static TBatchProgress running(6);
  static TBatchProgress done(6);
  static bool filled = false;
  if (!filled) {
    filled = true;
    struct TRow {
      const char* Name;
      const char* NewName;
      int Code;
    };
    const TRow rows[] = {{"IMG_0001.jpg", "Holiday 001.jpg", 100}, {"IMG_0002.jpg", "Holiday 002.jpg", 100},
                         {"IMG_0003.jpg", "Holiday 002.jpg", 109}, {"IMG_0004.jpg", "Holiday 004.jpg", 100},
                         {"IMG_0005.jpg", "Holiday 005.jpg", 129}, {"notes.txt", "notes.txt", 100}};
    for (size_t i = 0; i < std::size(rows); ++i) {
      TRenInfo item(std::string("/home/anna/Pictures/Summer 2024/") + rows[i].Name, true);
      item.NewPath = item.Path;
      item.NewName = rows[i].NewName;
      item.SetErrorCode(rows[i].Code);
      if (i < 3) running.ItemDone(item);
      done.ItemDone(item);
    }
    done.FinishSummary();
  }
  return finished ? done : running;
}

QWidget* ProgressWindow(QWidget* owner, bool errorPage) {
  auto* window = new TProgress(SampleProgress(true), owner);
  window->ShowSummary();
  if (errorPage) window->ShowErrorPage();
  return window;
}

TProgressErrorList SampleErrors() {
  TProgressErrorList errors;
  errors.Rows = {{"/home/anna/Pictures/Summer 2024/IMG_0003.jpg", "(109) " + GetStatusText(109)},
                 {"/home/anna/Pictures/Summer 2024/IMG_0007.jpg", "(105) " + GetStatusText(105)}};
  errors.Total = 8;
  errors.Failed = 2;
  return errors;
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

// The undo dialog right after "Undo this list" over the sample runs: reverted rows and
// the two that could not be reverted (the message box it shows is closed).
QWidget* UndoDialogReverted(IUi& ui, QWidget* owner) {
  auto* dialog = static_cast<TUndoBatchForm*>(UndoDialogIn(ui, owner, "reverted"));
  dialog->show();
  QTimer::singleShot(300, [] {
    if (QWidget* message = QApplication::activeModalWidget()) message->close();
  });
  dialog->findChild<QPushButton*>(QStringLiteral("btnUndoList"))->click();
  return dialog;
}

// The Script method's frame scrolled to the end of a long line: the text stays right
// of the line numbers.
QWidget* ScriptFrameLongLine(IUi& ui, QWidget* owner) {
  static const std::string script =
      std::string(kSampleScript) + "var note = 'a long line that runs far beyond the right edge of the editor, "
                                   "so the editor scrolls sideways to show its end';\n";
  QWidget* window = ScriptFrame(ui, owner, script.c_str());
  QTimer::singleShot(0, window, [window] {
    if (auto* editor = window->findChild<QPlainTextEdit*>()) {
      QTextCursor cursor = editor->textCursor();
      cursor.movePosition(QTextCursor::End);
      cursor.movePosition(QTextCursor::PreviousBlock);
      cursor.movePosition(QTextCursor::EndOfBlock);
      editor->setTextCursor(cursor);
      editor->ensureCursorVisible();
    }
  });
  return window;
}

// Lets a tree over the file system read every folder from the root down to `folder`
// (it reads them in the background, and each one that arrives moves the rows below
// it), for at most five seconds. Rows of `folder` alone are not enough: a root read
// later pushes the chosen row down, out of the middle. REQUIRES: no events were
// handled since the tree started reading (a folder read already would be waited for
// in vain), and every folder on the way is expanded.
void WaitForTreeRows(QTreeView* tree, const std::string& folder) {
  auto* model = tree ? qobject_cast<QFileSystemModel*>(tree->model()) : nullptr;
  if (model == nullptr) return;
  QSet<QString> pending;
  for (QString path = QDir::cleanPath(ToQString(folder)); QDir::isAbsolutePath(path); path = QFileInfo(path).path()) {
    pending.insert(path);
    if (path == QLatin1String("/")) break;
  }
  const QMetaObject::Connection loaded = QObject::connect(
      model, &QFileSystemModel::directoryLoaded, [&pending](const QString& path) { pending.remove(path); });
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 5000 && !pending.isEmpty()) QApplication::processEvents(QEventLoop::AllEvents, 20);
  QObject::disconnect(loaded);
  if (!pending.isEmpty()) std::fprintf(stderr, "folder tree: %s not read\n", qPrintable(pending.values().join(", ")));
  // The model sorts what it read a turn later.
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
}

// A small picture library: the folder tree's content in the add-folder screenshots.
std::string PictureFolders() {
  const std::string base = SampleFolder("Pictures");
  for (const char* name : {"2023/Winter", "2024/Spring", "2024/Summer", "2024/Summer/Beach", "Scans", "Screenshots"}) {
    ForceDirectories(base + name);
  }
  StampSampleTimes(base);
  return base;
}

QWidget* AddDirDialog(IUi& ui, QWidget* owner, bool folderMode) {
  TAddDirRequest request;
  if (folderMode) request.ShowMask = request.ShowRegex = request.ShowNewFolder = false;
  TAddDirOptions shown = SettingsStore().AddDir();
  shown.Mask = folderMode ? "" : "*.jpg;*.png";
  auto* dialog = new TAddDir(ui, shown, owner);
  dialog->SetMultiSelect(true);
  dialog->SetMaskVisible(request.ShowMask);
  dialog->SetRegexVisible(request.ShowRegex);
  dialog->SetNewFolderVisible(request.ShowNewFolder);
  const std::string pictures = PictureFolders();
  dialog->GoToFolder(pictures + "2024/Summer");
  auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeFolders"));
  WaitForTreeRows(tree, pictures + "2024");
  return dialog;
}

// An import dialog showing `text`, read from a file of the sample pictures' "Scans"
// folder, with ";" as its delimiter and a header row.
QWidget* ShowingCsvFile(TCsvImportForm* dialog, const char* name, const std::string& text) {
  const std::string file = PictureFolders() + "Scans/" + name;
  WriteFileAtomic(file, text);
  StampSampleTimes(PictureFolders());
  dialog->findChild<QLineEdit*>(QStringLiteral("edtColumnSeparator"))->setText(QStringLiteral(";"));
  dialog->findChild<QCheckBox*>(QStringLiteral("chkFirstLineHeader"))->setChecked(true);
  dialog->findChild<QLineEdit*>(QStringLiteral("edtFilename"))->setText(ToQString(file));
  dialog->LoadFileTimerTimer();
  return dialog;
}

QWidget* CsvImportDataDialog(IUi& ui, QWidget* owner) {
  static TBatchList items;
  return ShowingCsvFile(new TfrmCSVImportData(ui, items, SettingsStore().CsvImport(), owner), "captions.csv",
                        "Title;Place;Photographer\n"
                        "Sunrise over the bay;Porto;Anna\n"
                        "Old town at night;Lyon;Anna\n"
                        "\"Market; fruit stand\";Nice;Marc\n"
                        "Harbour lights;Monaco;\n");
}

// The data import over a name that is no file: the line under the file row says so.
QWidget* CsvImportDataMissingFile(IUi& ui, QWidget* owner) {
  static TBatchList items;
  auto* dialog = new TfrmCSVImportData(ui, items, SettingsStore().CsvImport(), owner);
  dialog->findChild<QLineEdit*>(QStringLiteral("edtFilename"))
      ->setText(ToQString(PictureFolders() + "Scans/captions 2024.csv"));
  dialog->LoadFileTimerTimer();
  return dialog;
}

QWidget* CsvImportDialog(IUi& ui, QWidget* owner) {
  const std::string scans = PictureFolders() + "Scans/";
  for (const char* name : {"scan001.jpg", "scan002.jpg", "scan004.jpg"}) WriteFileAtomic(scans + name, "");
  StampSampleTimes(scans);
  TCsvImportSettings shown = SettingsStore().CsvImport();
  shown.BaseFolder = scans;
  shown.ColumnOriginal = 1;
  shown.ColumnNew = 2;
  return ShowingCsvFile(new TfrmCSVImport(ui, shown, false, owner), "names.csv",
                        "Old;New\n"
                        "scan001.jpg;Grandparents 1962.jpg\n"
                        "scan002.jpg;Wedding in Lyon 1965.jpg\n"
                        "scan003.jpg;Beach house 1970.jpg\n"
                        ";Empty row.jpg\n"
                        "scan004.jpg;\"First car; 1972.jpg\"\n");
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
QWidget* MainWindowWithMenu(IUi& ui, const char* sizing, const char* openMenu = nullptr, int width = 0) {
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
                  "printf -- '-ExifToolVersion=12.57\\n-Directory=" + base + "photos\\n-FileName=IMG_0101.jpg\\n"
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

}  // namespace

void SetSampleRoot(const std::string& folder) { SampleRootSetting() = folder; }

const std::vector<TScreenshotWindow>& ScreenshotWindows() {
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
         static TBatchProgress stopped(6);
         if (!stopped.SummaryShown()) {
           TRenInfo item("/home/anna/Pictures/Summer 2024/IMG_0001.jpg", true);
           item.SetErrorCode(100);
           stopped.ItemDone(item);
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
         auto* window = new TProgressAdd(ToQString(TLang::Text("txtaddingfiles")), 25000, owner);
         window->SetPosition(9800);
         return window;
       }},
      // "Undo this list" over a long run, half a second in.
      {"progressadd-undo",
       [](IUi&, QWidget* owner) -> QWidget* {
         auto* window = new TProgressAdd(QCoreApplication::translate("vant::TUndoBatchLogic", "Reverting items..."),
                                         100000, owner);
         window->SetPosition(31200);
         return window;
       }},
      // What a slow exiftool read shows after half a second: the files printed so far.
      {"progressadd-exiftool",
       [](IUi&, QWidget* owner) -> QWidget* {
         const std::string text = FormatLangText(TLang::Text("txtwaitexiftoolfiles"), {"2000"});
         auto* window = new TProgressAdd(ToQString(text), 2000, owner);
         window->SetPosition(640);
         return window;
       }},
      // Waits that cannot count: a place-name look-up and the update check.
      {"progressadd-placenames",
       [](IUi&, QWidget* owner) -> QWidget* {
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
         auto* dialog = new TAddDir(ui, SettingsStore().AddDir(), owner);
         dialog->setWindowTitle(ToQString(TLang::Text("txtselectfolder")));
         dialog->SetSubfoldersVisible(false);
         dialog->SetMaskVisible(false);
         dialog->SetRegexVisible(false);
         dialog->SetNewFolderVisible(true);
         const std::string pictures = PictureFolders();
         dialog->GoToFolder(pictures + "Scans");
         WaitForTreeRows(dialog->findChild<QTreeView*>(QStringLiteral("treeFolders")), pictures);
         return dialog;
       }},
      {"addfolderchoice",
       [](IUi& ui, QWidget* owner) -> QWidget* {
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
  const QPixmap picture = window->grab();
  const QPoint origin = window->mapToGlobal(QPoint(0, 0));
  QRect area(QPoint(0, 0), window->size());
  std::vector<std::pair<QRect, QPixmap>> popups;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    const bool over = top->windowType() == Qt::Popup || (modal && top->isModal());
    if (top == window || !top->isVisible() || !over) continue;
    const QRect place(top->mapToGlobal(QPoint(0, 0)) - origin, top->size());
    popups.emplace_back(place, top->grab());
    area = area.united(place);
  }
  if (popups.empty()) return picture;
  const qreal ratio = picture.devicePixelRatio();
  QPixmap whole((area.size() * ratio));
  whole.setDevicePixelRatio(ratio);
  whole.fill(Qt::transparent);
  QPainter painter(&whole);
  painter.drawPixmap(-area.topLeft(), picture);
  for (const auto& [place, popup] : popups) painter.drawPixmap(place.topLeft() - area.topLeft(), popup);
  return whole;
}

}  // namespace

int RenderScreenshots(IUi& ui, const QString& folder, const QString& tag) {
  QDir().mkpath(folder);
  QWidget owner;
  owner.setObjectName(QStringLiteral("ScreenshotOwner"));
  owner.resize(1000, 700);
  // The pointer starts in the middle of the screen, where the dialogs open: a button
  // under it would be drawn hovered or not by how soon the window saw it come in.
  if (QScreen* screen = QGuiApplication::primaryScreen()) QCursor::setPos(screen->geometry().bottomRight());
  int written = 0;
  for (const TScreenshotWindow& entry : ScreenshotWindows()) {
    QWidget* window = entry.Create(ui, &owner);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    std::unique_ptr<QWidget> holder(window);
    window->show();
    // Let the window system map it and the layouts settle.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QString file = folder + QLatin1Char('/') + QLatin1String(entry.Name) + QLatin1Char('-') + tag + ".png";
    bool saved = false;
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
