// The screenshot tool's dialog fixtures: the command-line builder, columns, GPS
// values, metadata batch, add-folder and import dialogs.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSet>
#include <QTableWidget>
#include <QTreeView>
#include <QWidget>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/settings/AppPaths.h"
#include "gui/app/ScreenshotFixtures.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/dialogs/AddDir.h"
#include "gui/widgets/dialogs/CommandLineForm.h"
#include "gui/widgets/dialogs/CsvDialogs.h"
#include "gui/widgets/dialogs/CustomizeCols.h"
#include "gui/widgets/dialogs/GpsValues.h"
#include "gui/widgets/dialogs/MetaDataBatch.h"
#include "metadata/ExifToolUtil.h"
#include "metadata/MetaKeys.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace vant::screenshots {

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
  const QMetaObject::Connection loaded = QObject::connect(model, &QFileSystemModel::directoryLoaded,
                                                          [&pending](const QString& path) { pending.remove(path); });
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

namespace {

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

}  // namespace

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

}  // namespace vant::screenshots
