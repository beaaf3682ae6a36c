// The three CSV dialogs as windows, and the Import menu's two entries end to end: new
// names for files, and values the csv tag reads in a preview.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/settings/Config.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/TreeRows.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/widgets/dialogs/CsvDialogs.h"
#include "gui/widgets/main/VantMain.h"
#include "support/NewNameList.h"

namespace vant {
namespace {

using test::FindChild;
using test::TreeRows;
using Strings = std::vector<std::string>;

Strings Captions(const QTreeWidget* list) {
  Strings captions;
  for (int c = 0; c < list->columnCount(); ++c) captions.push_back(list->headerItem()->text(c).toStdString());
  return captions;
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
  Config.CsvSettingsEncoding = 2;
  Config.CsvSettingsSeparator = ",";
  Config.CsvSettingsQuote = "'";
  Config.CsvSettingsHeader = false;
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
  Config.CsvImportSeparator = "";  // parses with ";"
  AnswerNextDialog<TfrmCSVImportData>([this](TfrmCSVImportData& dialog) {
    auto* list = FindChild<QTreeWidget>(dialog, "lstCSV");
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
  EXPECT_EQ(TreeRows(FindChild<QTreeWidget>(dialog, "lstCSV")), (Strings{"a|b"}));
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
  EXPECT_EQ(FindChild<QTreeWidget>(dialog, "lstCSV")->topLevelItemCount(), 0);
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
  Config.CsvImportBaseFolder = files_.Path();
  Config.CsvImportEncoding = ceAnsi;
  {
    TfrmCSVImport dialog(ui_, SettingsStore().CsvImport(), false, nullptr);
    auto* list = FindChild<QTreeWidget>(dialog, "lstCSV");
    Load(dialog, files_ / "names.csv");
    EXPECT_EQ(TreeRows(list), (Strings{"photo1.jpg|Holiday 01.jpg|OK", "photo2.jpg|Holiday 02.jpg|Cannot find source file",
                                   "|x.jpg|"}));
    EXPECT_EQ(list->topLevelItem(1)->checkState(0), Qt::Checked);  // missing, still ticked
    EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(FindChild<QPushButton>(dialog, "btnOK")->isEnabled());
    EXPECT_EQ(dialog.GetOriginalNames(), (Strings{files_ / "photo1.jpg", files_ / "photo2.jpg"}));
    EXPECT_EQ(dialog.GetNewNames(), (Strings{"Holiday 01.jpg", "Holiday 02.jpg"}));

    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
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
  EXPECT_EQ(TreeRows(FindChild<QTreeWidget>(folders, "lstCSV")),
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

}  // namespace
}  // namespace vant
