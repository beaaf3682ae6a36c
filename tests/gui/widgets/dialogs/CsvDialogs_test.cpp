// The three CSV dialogs as windows, and the Import menu's two entries end to end: new
// names for files, and values the csv tag reads in a preview.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/ViewRows.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/dialogs/CsvDialogs.h"
#include "gui/widgets/main/VantMain.h"
#include "support/NewNameList.h"

namespace vant {
namespace {

using test::FindChild;
using Strings = std::vector<std::string>;

// The list's column captions and rows, as its model gives them.
Strings Captions(const QTableView* list) { return test::ModelCaptions(list->model()); }
Strings TreeRows(const QTableView* list) { return test::ModelRows(list->model()); }
Qt::CheckState Tick(const QTableView* list, int row) {
  return static_cast<Qt::CheckState>(list->model()->index(row, 0).data(Qt::CheckStateRole).toInt());
}

class CsvDialogs : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    LoadDefaultStatusTexts();
  }
  // Names the file in the dialog and loads it at once, as its timer would.
  static void Load(TCsvImportForm& form, const std::string& file) {
    FindChild<QLineEdit>(form, "edtFilename")->setText(QString::fromStdString(file));
    form.LoadFileTimerTimer();
  }
  // The modal dialog that opens next is answered by `answer`.
  template <class D>
  static void AnswerNextDialog(std::function<void(D&)> answer) {
    QTimer::singleShot(0, [answer] {
      auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      answer(*dialog);
    });
  }
  std::unique_ptr<TVantMain> Show() {
    auto window = std::make_unique<TVantMain>(ui_, Strings{}, files_.Path());
    window->show();
    EXPECT_TRUE(test::ProcessUntil([&] { return window->IsIdle(); }));
    return window;
  }

  test::FakeUi ui_;
};

TEST_F(CsvDialogs, SettingsShowTheStoredOptionsAndKeepWhatWasTypedAfterCancel) {
  MutableConfig().CsvSettingsEncoding = 2;
  MutableConfig().CsvSettingsSeparator = ",";
  MutableConfig().CsvSettingsQuote = "'";
  MutableConfig().CsvSettingsHeader = false;
  AnswerNextDialog<TfrmCSVSettings>([](TfrmCSVSettings& dialog) {
    TCsvOptions shown = dialog.Options();
    EXPECT_EQ(shown.Encoding, ceAnsi);
    EXPECT_EQ(shown.Delimiter, ",");
    EXPECT_EQ(shown.Quote, "'");
    EXPECT_FALSE(shown.Header);
    EXPECT_FALSE(shown.QuoteAll);

    FindChild<QLineEdit>(dialog, "edtDelimiter")->clear();
    FindChild<QLineEdit>(dialog, "edtQuote")->clear();
    FindChild<QCheckBox>(dialog, "chkQuoteAll")->setChecked(true);
    FindChild<QComboBox>(dialog, "cbEncoding")->setCurrentIndex(1);
    const TCsvOptions typed = dialog.Options();
    EXPECT_EQ(typed.Delimiter, ";");  // an empty delimiter is ";"
    EXPECT_EQ(typed.Quote, "");       // no quotation character: nothing is quoted
    EXPECT_TRUE(typed.QuoteAll);
    EXPECT_EQ(typed.Encoding, ceUtf16);
    FindChild<QPushButton>(dialog, "btnCancel")->click();
  });
  EXPECT_FALSE(TfrmCSVSettings::Ask(nullptr));
  EXPECT_EQ(Config.CsvSettingsEncoding, 1);
  EXPECT_EQ(Config.CsvSettingsSeparator, "");
  EXPECT_EQ(Config.CsvSettingsQuote, "");
  EXPECT_TRUE(Config.CsvSettingsQuoteAll);
}

TEST_F(CsvDialogs, DataRowsGoToTheItemsInListOrder) {
  test::WriteFile(files_ / "data.csv", "a;b\r\nc;d\r\n");
  TBatchList items;
  for (const char* name : {"1.txt", "2.txt", "3.txt"}) items.Add(std::make_unique<TRenInfo>(files_ / name, true));
  items[2]->Extra().CsvValues = {"kept"};
  MutableConfig().CsvImportSeparator = "";  // parses with ";"
  AnswerNextDialog<TfrmCSVImportData>([this](TfrmCSVImportData& dialog) {
    auto* list = FindChild<QTableView>(dialog, "lstCSV");
    auto* import = FindChild<QPushButton>(dialog, "btnOK");
    EXPECT_FALSE(import->isEnabled());
    Load(dialog, files_ / "data.csv");
    EXPECT_EQ(Captions(list), (Strings{"1", "2"}));
    EXPECT_EQ(TreeRows(list), (Strings{"a|b", "c|d"}));
    EXPECT_TRUE(import->isEnabled());

    FindChild<QCheckBox>(dialog, "chkFirstLineHeader")->setChecked(true);
    EXPECT_TRUE(dialog.ParseFileTimer()->isActive());
    dialog.ParseFileTimerTimer();
    EXPECT_EQ(Captions(list), (Strings{"1: a", "2: b"}));
    EXPECT_EQ(TreeRows(list), (Strings{"c|d"}));
    import->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  });
  EXPECT_TRUE(TfrmCSVImportData::Execute(ui_, items, nullptr));
  EXPECT_EQ(items[0]->ExtraOrEmpty().CsvValues, (Strings{"c", "d"}));
  EXPECT_FALSE(items[1]->HasExtra());
  EXPECT_EQ(items[2]->GetCsvValue(1), "kept");
  EXPECT_TRUE(Config.CsvImportHeader);
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(CsvDialogs, TooManyColumnsShowsTheRowsBefore) {
  std::string wide = "x";
  for (int i = 1; i < 2049; ++i) wide += ";x";
  test::WriteFile(files_ / "wide.csv", "a;b\n" + wide + "\nc;d\n");
  TBatchList items;
  TfrmCSVImportData dialog(ui_, items, SettingsStore().CsvImport(), nullptr);
  FindChild<QLineEdit>(dialog, "edtFilename")->setText(QString::fromStdString(files_ / "wide.csv"));
  try {
    dialog.LoadFileTimerTimer();
    ADD_FAILURE() << "accepted";
  } catch (const EVantError& error) {
    EXPECT_STREQ(error.what(), "Too many columns: 2049. Maximum is 2048");
  }
  EXPECT_EQ(TreeRows(FindChild<QTableView>(dialog, "lstCSV")), (Strings{"a|b"}));
}

// Typed a key at a time, the name is loaded once, after the typing; a file that is not
// text is refused with one message, and the list stays empty.
TEST_F(CsvDialogs, ARefusedFileLeavesTheListEmptyWithOneMessage) {
  test::WriteFile(files_ / "image.csv", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
  TBatchList items;
  items.Add(std::make_unique<TRenInfo>(files_ / "1.txt", true));
  TfrmCSVImportData dialog(ui_, items, SettingsStore().CsvImport(), nullptr);
  auto* edit = FindChild<QLineEdit>(dialog, "edtFilename");
  QTest::keyClicks(edit, QString::fromStdString(files_ / "image.csv"));
  EXPECT_TRUE(dialog.LoadFileTimer()->isActive());
  EXPECT_TRUE(test::ProcessUntil([&] { return !dialog.LoadFileTimer()->isActive() && !ui_.Messages.empty(); }));
  EXPECT_EQ(ui_.OnlyMessage(), "Error\n\n" + files_ / "image.csv" + " is not a text file in the chosen encoding.");
  EXPECT_EQ(FindChild<QTableView>(dialog, "lstCSV")->model()->rowCount(), 0);
  EXPECT_FALSE(FindChild<QPushButton>(dialog, "btnOK")->isEnabled());
  EXPECT_FALSE(items[0]->HasExtra());

  // A name that is no file: an empty list, no message.
  Load(dialog, files_ / "missing.csv");
  EXPECT_EQ(ui_.Messages.size(), 1u);
}

TEST_F(CsvDialogs, NewNameRowsShowTheirSourcesAndTicks) {
  test::WriteFile(files_ / "photo1.jpg", "1");
  // UTF-16 with its mark, whatever encoding is chosen.
  const std::string text = "photo1.jpg;Holiday 01.jpg\r\nphoto2.jpg;D:\\Other\\Holiday 02.jpg\r\n;x.jpg\r\n";
  std::string utf16 = "\xFF\xFE";
  for (char c : text) utf16 += std::string{c, '\0'};
  test::WriteFile(files_ / "names.csv", utf16);
  MutableConfig().CsvImportBaseFolder = files_.Path();
  MutableConfig().CsvImportEncoding = ceAnsi;
  {
    TfrmCSVImport dialog(ui_, SettingsStore().CsvImport(), false, nullptr);
    auto* list = FindChild<QTableView>(dialog, "lstCSV");
    Load(dialog, files_ / "names.csv");
    EXPECT_EQ(TreeRows(list), (Strings{"photo1.jpg|Holiday 01.jpg|OK", "photo2.jpg|Holiday 02.jpg|Cannot find source file",
                                   "|x.jpg|"}));
    EXPECT_EQ(Tick(list, 1), Qt::Checked);  // missing, still ticked
    EXPECT_EQ(Tick(list, 2), Qt::Unchecked);
    EXPECT_TRUE(FindChild<QPushButton>(dialog, "btnOK")->isEnabled());
    EXPECT_EQ(dialog.GetOriginalNames(), (Strings{files_ / "photo1.jpg", files_ / "photo2.jpg"}));
    EXPECT_EQ(dialog.GetNewNames(), (Strings{"Holiday 01.jpg", "Holiday 02.jpg"}));

    list->model()->setData(list->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(dialog.GetOriginalNames(), (Strings{files_ / "photo2.jpg"}));
    EXPECT_EQ(dialog.GetNewNames(), (Strings{"Holiday 02.jpg"}));

    // With a header, new-name column 0 gives no names.
    FindChild<QSpinBox>(dialog, "edtNewFilenameColumn")->setValue(0);
    FindChild<QCheckBox>(dialog, "chkFirstLineHeader")->setChecked(true);
    dialog.ParseFileTimerTimer();
    EXPECT_EQ(TreeRows(list), (Strings{"photo2.jpg||Cannot find source file", "||"}));
    FindChild<QPushButton>(dialog, "btnCancel")->click();
    SettingsStore().SetCsvImport(dialog.Settings());
  }
  // Cancel keeps the options for the next time.
  EXPECT_TRUE(Config.CsvImportHeader);
  EXPECT_EQ(Config.CsvImportColumnNew, 0);
  EXPECT_EQ(Config.CsvImportEncoding, ceAnsi);
  TfrmCSVImport folders(ui_, SettingsStore().CsvImport(), true, nullptr);
  FindChild<QSpinBox>(folders, "edtNewFilenameColumn")->setValue(2);
  FindChild<QCheckBox>(folders, "chkFirstLineHeader")->setChecked(false);
  Load(folders, files_ / "names.csv");
  EXPECT_EQ(TreeRows(FindChild<QTableView>(folders, "lstCSV")),
            (Strings{"photo1.jpg|Holiday 01.jpg|Cannot find source file",
                     "photo2.jpg|Holiday 02.jpg|Cannot find source file", "|x.jpg|"}));
  EXPECT_TRUE(ui_.Messages.empty());
}

// Tab reached "Base folder" only after Cancel: the fields made by the import dialog
// itself came after the shared ones and the buttons. Tab follows the rows as they show.
TEST_F(CsvDialogs, TabInTheImportDialogFollowsTheRowsAsTheyShow) {
  test::WriteFile(files_ / "names.csv", "a.txt;b.txt\n");
  TfrmCSVImport dialog(ui_, SettingsStore().CsvImport(), false, nullptr);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  Load(dialog, files_ / "names.csv");
  auto* first = FindChild<QLineEdit>(dialog, "edtFilename");
  first->setFocus();
  ASSERT_TRUE(test::ProcessUntil([&] { return QApplication::focusWidget() == first; }));
  Strings stops;
  QWidget* focus = first;
  for (int i = 0; i < 40; ++i) {
    // A spin box's focus lies in its edit.
    QWidget* stop = qobject_cast<QSpinBox*>(focus->parentWidget()) ? focus->parentWidget() : focus;
    stops.push_back(stop->objectName().toStdString());
    QTest::keyClick(focus, Qt::Key_Tab);
    focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    if (focus == first) break;
  }
  EXPECT_EQ(stops, (Strings{"edtFilename", "btnFilename", "edtBaseFolder", "btnBaseFolder", "edtColumnSeparator",
                            "chkFirstLineHeader", "cbEncoding", "edtOriginalFilenameColumn", "edtNewFilenameColumn",
                            "lstCSV", "btnOK", "btnCancel"}));
}

// The list held items before the import, and one row names a missing file: every
// imported name still goes to its own file.
TEST_F(CsvDialogs, ImportedNamesLineUpWithTheirFilesInAListThatHeldItems) {
  for (const char* name : {"old.txt", "b.txt", "c.txt"}) test::WriteFile(files_ / name, name);
  test::WriteFile(files_ / "names.csv", "c.txt;C2.txt\nmissing.txt;M2.txt\nb.txt;B2.txt\n");
  auto window = Show();
  window->Controller().AddToList({files_ / "old.txt", files_ / "b.txt"});
  AnswerNextDialog<TfrmCSVImport>([this](TfrmCSVImport& dialog) {
    FindChild<QLineEdit>(dialog, "edtBaseFolder")->setText(QString::fromStdString(files_.Path()));
    Load(dialog, files_ / "names.csv");
    FindChild<QPushButton>(dialog, "btnOK")->click();
  });
  FindChild<QAction>(*window, "mniImportCsvFiles")->trigger();
  ASSERT_TRUE(window->RunControl().RunBatch(true));

  const TBatchList& items = window->Controller().Items();
  ASSERT_EQ(items.Count(), 3u);
  Strings names;
  for (size_t i = 0; i < items.Count(); ++i) names.push_back(items[i]->Name + items[i]->Ext + ">" + items[i]->NewName);
  EXPECT_EQ(names, (Strings{"old.txt>old.txt", "b.txt>B2.txt", "c.txt>C2.txt"}));
  EXPECT_EQ(ui_.OnlyMessage(), "1 of the items are already in the list");
}

// Import reads the items again, as "Refresh" does: a file changed meanwhile shows its
// new size, and the values just imported survive the reading.
TEST_F(CsvDialogs, TheCsvTagReadsImportedValuesInAPreview) {
  test::WriteFile(files_ / "data.csv", "Title;Place\nSunrise;Porto\nDusk;Lyon\n");
  test::WriteFile(home_ / "list.vant", test::NewNameMethodList("<Csv:2> <Csv:1>"));
  auto window = Show();
  window->Controller().LoadMethodsFile(home_ / "list.vant", false);
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) test::WriteFile(files_ / name, name);
  window->Controller().AddToList({files_ / "a.jpg", files_ / "b.jpg", files_ / "c.jpg"});
  AnswerNextDialog<TfrmCSVImportData>([this](TfrmCSVImportData& dialog) {
    FindChild<QCheckBox>(dialog, "chkFirstLineHeader")->setChecked(true);
    Load(dialog, files_ / "data.csv");
    test::WriteFile(files_ / "a.jpg", "a.jpg, longer");
    FindChild<QPushButton>(dialog, "btnOK")->click();
  });
  FindChild<QAction>(*window, "mniImportCsvData")->trigger();

  const TBatchList& items = window->Controller().Items();
  ASSERT_EQ(items.Count(), 3u);
  EXPECT_EQ(items[0]->Size, 13);
  EXPECT_EQ(items[0]->NewName, "Porto Sunrise.jpg");
  EXPECT_EQ(items[1]->NewName, "Lyon Dusk.jpg");
  EXPECT_EQ(items[2]->NewName, " .jpg");  // no row: no values
  EXPECT_TRUE(ui_.Messages.empty());
}

// Data from CSV with a name that is no file showed an empty list and said nothing, so a
// typing slip looked like an empty file. The line under the file row says what the name
// is; it goes once the name is a file.
TEST_F(CsvDialogs, AMissingFileIsSaidUnderTheFileRow) {
  test::WriteFile(files_ / "data.csv", "a;b\n");
  TBatchList items;
  TfrmCSVImportData dialog(ui_, items, SettingsStore().CsvImport(), nullptr);
  dialog.show();
  auto* note = FindChild<QLabel>(dialog, "lblFileProblem");
  EXPECT_FALSE(note->isVisible());
  Load(dialog, files_ / "missing.csv");
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text().toStdString(), "There is no file " + files_ / "missing.csv" + ".");
  Load(dialog, files_.Path());
  EXPECT_EQ(note->text().toStdString(), files_.Path() + " is a folder, not a file.");
  EXPECT_FALSE(FindChild<QPushButton>(dialog, "btnOK")->isEnabled());
  Load(dialog, files_ / "data.csv");
  EXPECT_FALSE(note->isVisible());
  EXPECT_EQ(TreeRows(FindChild<QTableView>(dialog, "lstCSV")), (Strings{"a|b"}));
  EXPECT_TRUE(ui_.Messages.empty());
}

// A separator kept empty showed empty in both imports, which split at ";" anyway; both
// show what they split at, the same in both.
TEST_F(CsvDialogs, BothImportsStartWithTheSameSeparator) {
  TBatchList items;
  for (const char* kept : {"", ",", "\t"}) {
    MutableConfig().CsvImportSeparator = kept;
    const std::string shown = *kept == '\0' ? ";" : kept;
    TfrmCSVImportData data(ui_, items, SettingsStore().CsvImport(), nullptr);
    TfrmCSVImport names(ui_, SettingsStore().CsvImport(), false, nullptr);
    EXPECT_EQ(FindChild<QLineEdit>(data, "edtColumnSeparator")->text().toStdString(), shown) << "kept: " << kept;
    EXPECT_EQ(FindChild<QLineEdit>(names, "edtColumnSeparator")->text().toStdString(), shown) << "kept: " << kept;
  }
}

// Data from CSV with a file of a million short lines made a widget item per record:
// 458 MB for a 2 MB file, and a 32 MiB file took the window to 3.2 GB and killed it;
// Files from CSV cost 1.28 GB for the same file. Both lists are now views over the
// split table: what a dialog holds for its file stays a small multiple of the file.
TEST_F(CsvDialogs, EachImportHoldsASmallMultipleOfAMillionLineFile) {
  constexpr int kLines = 1000000;
  std::string text;
  text.reserve(2 * kLines);
  for (int i = 0; i < kLines; ++i) text += "x\n";
  test::WriteFile(files_ / "lines.csv", text);
  TBatchList items;
  TfrmCSVImportData data(ui_, items, SettingsStore().CsvImport(), nullptr);
  TfrmCSVImport names(ui_, SettingsStore().CsvImport(), false, nullptr);
  for (TCsvImportForm* dialog : std::initializer_list<TCsvImportForm*>{&data, &names}) {
    SCOPED_TRACE(dialog->objectName().toStdString());
    Load(*dialog, files_ / "lines.csv");
    auto* list = FindChild<QTableView>(*dialog, "lstCSV");
    // The view is told of the rows a portion at a time, as it scrolls to their end.
    auto* model = qobject_cast<TPortionedRowsModel*>(list->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rowCount(), TPortionedRowsModel::kPortion);
    model->FetchAll();
    ASSERT_EQ(model->rowCount(), kLines);
    EXPECT_EQ(model->index(kLines - 1, 0).data().toString(), "x");
    EXPECT_GT(dialog->HeldBytes(), text.size());
    EXPECT_LE(dialog->HeldBytes(), 7 * text.size());
    EXPECT_TRUE(FindChild<QPushButton>(*dialog, "btnOK")->isEnabled());
  }
  EXPECT_EQ(names.GetOriginalNames().size(), static_cast<size_t>(kLines));
  EXPECT_TRUE(ui_.Messages.empty());
}

// The file is read and split beside the window: the adding window shows once the wait
// is long enough, and its Cancel gives the file up, leaving an empty list unsaid.
TEST_F(CsvDialogs, AFileIsReadBesideTheWindowAndCancelGivesItUp) {
  test::WriteFile(files_ / "data.csv", "a;b\nc;d\n");
  TBatchList items;
  TfrmCSVImportData dialog(ui_, items, SettingsStore().CsvImport(), nullptr);
  dialog.ProgressAfterMs = 0;
  Load(dialog, files_ / "data.csv");
  ASSERT_FALSE(ui_.ProgressWindows.empty());
  EXPECT_EQ(ui_.ProgressWindows[0].Text, "Reading the CSV file...");
  EXPECT_EQ(TreeRows(FindChild<QTableView>(dialog, "lstCSV")), (Strings{"a|b", "c|d"}));

  ui_.CancelAtUpdate = ui_.ProgressUpdates + 1;
  Load(dialog, files_ / "data.csv");
  EXPECT_EQ(FindChild<QTableView>(dialog, "lstCSV")->model()->rowCount(), 0);
  EXPECT_FALSE(FindChild<QPushButton>(dialog, "btnOK")->isEnabled());
  EXPECT_TRUE(ui_.Messages.empty());
}

}  // namespace
}  // namespace vant
