// The metadata batch editor as a window over JPEGs built here and the real exiftool:
// choosing a field, typing and copying new values, a run with a read-only file, Esc
// during a run, and the main window's command that opens it.
#include "gui/widgets/dialogs/MetaDataBatch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/SamplePhoto.h"
#include "gui/core/MainController.h"
#include "gui/core/Theme.h"
#include "gui/widgets/main/VantMain.h"
#include "metadata/ExifToolUtil.h"
#include "support/NewNameList.h"

namespace vant {
namespace {

using test::FindChild;

class MetaDataBatchForm : public test::MainWindowTest {
 protected:
  static void SetUpTestSuite() {
    test::UseRealExifTool();
  }
  static void TearDownTestSuite() { ResetExifToolCapabilities(); }
  void SetUp() override {
    MainWindowTest::SetUp();
    SetExifToolProgram("");  // the real one: these tests write files through it
  }

  std::vector<TRenInfo*> Photos(const std::vector<std::string>& names) {
    std::vector<TRenInfo*> items;
    for (const std::string& name : names) {
      test::WriteFile(files_ / name, test::PhotoJpeg());
      auto item = std::make_unique<TRenInfo>(files_ / name, true);
      item->LoadFileInfo();
      items.push_back(list_.Add(std::move(item)));
    }
    return items;
  }
  static std::vector<TMetaDataBatchPanel*> Rows(const TMetaDataBatchForm& form) {
    const QList<TMetaDataBatchPanel*> rows = form.findChildren<TMetaDataBatchPanel*>(QStringLiteral("MetaDataBatchPanel"));
    return {rows.begin(), rows.end()};
  }
  static void ChooseField(TMetaDataBatchForm& form, const QString& field) {
    auto* combo = FindChild<QComboBox>(form, "cbMetaDataField");
    // The fields come once the window is up and its files are read.
    test::ProcessUntil([&] { return combo->findText(field) >= 0; });
    const int index = combo->findText(field);
    ASSERT_GE(index, 0) << field.toStdString();
    combo->setCurrentIndex(index);
    emit combo->textActivated(field);
  }
  // Acts on the editor once it offers its fields, or after 20 s: its files are read
  // once it is up, and an action taken meanwhile would run inside that read's wait.
  template <class F>
  static void WhenFieldsOffered(TMetaDataBatchForm& form, F act) {
    auto* combo = FindChild<QComboBox>(form, "cbMetaDataField");
    auto* poll = new QTimer(&form);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(poll, &QTimer::timeout, &form, [poll, waited, combo, act]() mutable {
      if (combo->count() == 0 && waited->elapsed() < 20000) return;
      poll->stop();
      act();
    });
    poll->start(10);
  }
  static void TypeNewValue(TMetaDataBatchPanel* row, const QString& text) {
    auto* edit = FindChild<QLineEdit>(*row, "edtNewValue");
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  test::FakeUi ui_;
  TBatchList list_;
};

// On a 1600 x 1000 screen at scale 2 (800 x 500 logical pixels, less a panel) the
// editor was 1125 pixels wide at least: Start and the rows' status lay off the screen.
// Its rows scroll sideways under their header instead.
TEST_F(MetaDataBatchForm, FitsAScreenOf800By500AndItsRowsScrollSideways) {
  const std::vector<TRenInfo*> items = Photos({"a.jpg", "b.jpg"});
  TMetaDataBatchForm form(ui_, items, {"Title", "Artist"}, nullptr);
  const QSize yardstick(800, 470);
  EXPECT_LE(form.minimumSizeHint().width(), yardstick.width());
  EXPECT_LE(form.minimumSizeHint().height(), yardstick.height());
  EXPECT_LE(form.minimumWidth(), yardstick.width());
  EXPECT_LE(form.minimumHeight(), yardstick.height());
  form.resize(yardstick);
  form.show();
  QApplication::processEvents();
  EXPECT_LE(form.width(), yardstick.width());
  auto* start = FindChild<QPushButton>(form, "btnStart");
  EXPECT_TRUE(form.rect().contains(QRect(start->mapTo(&form, QPoint(0, 0)), start->size())));
  // The header follows the rows when they scroll sideways.
  auto* rows = FindChild<QScrollArea>(form, "ScrollBox1");
  QScrollBar* bar = rows->horizontalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  auto* header = FindChild<QLabel>(*FindChild<QWidget>(form, "pnlHeader"), "lblNewValue");
  auto* newValue = FindChild<QLineEdit>(*Rows(form)[0], "edtNewValue");
  bar->setValue(bar->maximum());
  QApplication::processEvents();
  EXPECT_EQ(header->mapTo(&form, QPoint(0, 0)).x(), newValue->mapTo(&form, QPoint(0, 0)).x());
}

// The files were read (exiftool run twice) before the editor was on screen: with a
// slow exiftool nothing showed until it ended. The window is up first now, and paints
// while the read waits.
TEST_F(MetaDataBatchForm, TheEditorIsOnScreenBeforeItsFilesAreRead) {
  const std::vector<TRenInfo*> items = Photos({"a.jpg", "b.jpg"});
  TMetaDataBatchForm form(ui_, items, {"Title", "Artist"}, nullptr);
  auto* combo = FindChild<QComboBox>(form, "cbMetaDataField");
  form.show();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(combo->count(), 0);
  EXPECT_FALSE(items[0]->ExifToolLoaded);
  ASSERT_TRUE(test::ProcessUntil([&] { return combo->count() > 0; }));
  EXPECT_EQ(combo->itemText(0), "Artist");
  EXPECT_TRUE(items[0]->ExifToolLoaded);
}

TEST_F(MetaDataBatchForm, CopiedValueIsWrittenToEveryRowAndAReadOnlyFileIsAnErrorRow) {
  const std::vector<TRenInfo*> items = Photos({"a.jpg", "b.jpg", "c.jpg"});
  ASSERT_EQ(::chmod(items[1]->Filename.c_str(), 0444), 0);
  TMetaDataBatchForm form(ui_, items, {"Title", "Artist"}, nullptr);
  form.show();
  QApplication::processEvents();  // the files are read once the window is up
  auto* start = FindChild<QPushButton>(form, "btnStart");
  EXPECT_FALSE(start->isEnabled());
  auto* combo = FindChild<QComboBox>(form, "cbMetaDataField");
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), "Artist");
  EXPECT_EQ(combo->itemText(1), "Title");

  const std::vector<TMetaDataBatchPanel*> rows = Rows(form);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(FindChild<QLineEdit>(*rows[1], "edtFilename")->text(), "b.jpg");
  EXPECT_FALSE(FindChild<QLineEdit>(*rows[0], "edtNewValue")->isEnabled());
  ChooseField(form, QStringLiteral("Title"));
  EXPECT_TRUE(start->isEnabled());
  EXPECT_EQ(FindChild<QLineEdit>(*rows[2], "edtOriginalValue")->text(), "Harbour");
  EXPECT_TRUE(FindChild<QLineEdit>(*rows[0], "edtNewValue")->isEnabled());

  TypeNewValue(rows[0], QStringLiteral("  Quay at dawn "));
  FindChild<QAction>(*rows[0], "mniCopyValueToAll")->trigger();
  for (TMetaDataBatchPanel* row : rows) EXPECT_EQ(FindChild<QLineEdit>(*row, "edtNewValue")->text(), "Quay at dawn");

  start->click();
  EXPECT_EQ(ui_.OnlyMessage(), "Batch write completed.\n\n3 items processed.\n2 OK.\n0 not changed.\n1 errors.");
  EXPECT_EQ(ui_.Messages.back().Kind, TMessageKind::Information);
  auto* refused = FindChild<QLabel>(*rows[1], "lblStatus");
  EXPECT_EQ(refused->text(), "Permission denied");
  EXPECT_EQ(refused->palette().color(QPalette::WindowText), ThemeColours().ErrorText);
  EXPECT_EQ(FindChild<QLabel>(*rows[0], "lblStatus")->text(), "OK");
  EXPECT_EQ(items[2]->ExtraOrEmpty().ExifToolValues.GetValue("Title"), "Quay at dawn");
  // Finished: Close replaces Cancel, the rows and the field stay disabled.
  EXPECT_TRUE(FindChild<QPushButton>(form, "btnClose")->isVisible());
  EXPECT_FALSE(FindChild<QPushButton>(form, "btnCancelBatch")->isVisible());
  EXPECT_FALSE(combo->isEnabled());
  EXPECT_FALSE(start->isEnabled());
  EXPECT_FALSE(FindChild<QLineEdit>(*rows[0], "edtNewValue")->isEnabled());
  EXPECT_FALSE(FindChild<QPushButton>(*rows[0], "btnAction")->isEnabled());
  FindChild<QPushButton>(form, "btnClose")->click();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(MetaDataBatchForm, EscDuringARunCancelsAfterTheCurrentRowInsteadOfClosing) {
  const std::vector<TRenInfo*> items = Photos({"1.jpg", "2.jpg", "3.jpg", "4.jpg"});
  TMetaDataBatchForm form(ui_, items, {"Title"}, nullptr);
  form.show();
  QApplication::processEvents();
  ChooseField(form, QStringLiteral("Title"));
  const std::vector<TMetaDataBatchPanel*> rows = Rows(form);
  for (size_t i = 0; i < rows.size(); ++i) TypeNewValue(rows[i], QStringLiteral("Title %1").arg(i));
  // Pressed while the first row is written: handled between the first and second row.
  bool runningWhenPressed = false;
  QTimer::singleShot(0, &form, [&] {
    runningWhenPressed = form.Running();
    QTest::keyClick(&form, Qt::Key_Escape);
  });
  FindChild<QPushButton>(form, "btnStart")->click();
  EXPECT_TRUE(runningWhenPressed);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(ui_.OnlyMessage(), "Batch write completed.\n\n1 items processed.\n1 OK.\n0 not changed.\n0 errors.");
  EXPECT_EQ(items[0]->ExtraOrEmpty().ExifToolValues.GetValue("Title"), "Title 0");
  EXPECT_EQ(FindChild<QLabel>(*rows[1], "lblStatus")->text(), "");
  QTest::keyClick(&form, Qt::Key_Escape);  // no run now: Esc closes
  EXPECT_FALSE(form.isVisible());
}

TEST_F(MetaDataBatchForm, MainWindowCommandRefusesAnEmptyListAndMixedExtensions) {
  TVantMain window(ui_, {});
  window.OpenMetadataEditor();
  test::WriteFile(files_ / "photo.jpg", test::PhotoJpeg());
  test::WriteFile(files_ / "drawing.png", "not really a picture");
  window.Controller().AddToList({files_ / "photo.jpg", files_ / "drawing.png"});
  window.OpenMetadataEditor();
  ASSERT_EQ(ui_.Messages.size(), 2u);
  EXPECT_EQ(ui_.Messages[0].Text, "List is empty");
  EXPECT_EQ(ui_.Messages[1].Text, "All items in the list must have the same file extension");
  EXPECT_EQ(ui_.Messages[1].Kind, TMessageKind::Error);
}

TEST_F(MetaDataBatchForm, MainWindowCommandOpensTheEditorOverTheWholeList) {
  TVantMain window(ui_, {});
  for (const char* name : {"photo.jpg", "second.jpg"}) test::WriteFile(files_ / name, test::PhotoJpeg());
  window.Controller().AddToList({files_ / "photo.jpg", files_ / "second.jpg"});
  window.Controller().Items()[1]->Checked = false;  // unchecked items are edited too
  window.Controller().WritableTags = {"Title"};
  size_t rowsShown = 0;
  int fieldsShown = 0;
  test::WhenModal<TMetaDataBatchForm>(&window, [&](TMetaDataBatchForm& form) {
    WhenFieldsOffered(form, [&] {
      rowsShown = Rows(form).size();
      fieldsShown = FindChild<QComboBox>(form, "cbMetaDataField")->count();
      form.reject();
    });
  });
  window.OpenMetadataEditor();
  EXPECT_EQ(rowsShown, 2u);
  EXPECT_EQ(fieldsShown, 1);
  EXPECT_TRUE(ui_.Messages.empty());
}

// The editor re-reads only the exiftool values of what it wrote; closing it after a
// write reads the list again, so the photo's own EXIF reader, its size and the
// previewed name show the file as it now is.
TEST_F(MetaDataBatchForm, AfterWritingTheMainListIsReadAgainAndPreviewed) {
  test::WriteFile(home_ / "list.vant", test::NewNameMethodList("<Artist>"));
  test::WriteFile(files_ / "photo.jpg", test::PhotoJpeg());
  TVantMain window(ui_, {}, files_.Path());
  window.show();
  ASSERT_TRUE(test::ProcessUntil([&] { return window.IsIdle(); }));
  window.Controller().LoadMethodsFile(home_ / "list.vant", false);
  window.Controller().AddToList({files_ / "photo.jpg"});
  window.Controller().WritableTags = {"Artist"};
  TRenInfo& item = *window.Controller().Items()[0];
  ASSERT_EQ(item.NewName, "Ann Example.jpg");
  const int64_t oldSize = item.Size;

  test::WhenModal<TMetaDataBatchForm>(&window, [&](TMetaDataBatchForm& form) {
    WhenFieldsOffered(form, [&] {
      ChooseField(form, QStringLiteral("Artist"));
      TypeNewValue(Rows(form)[0], QStringLiteral("Bo Writer"));
      FindChild<QPushButton>(form, "btnStart")->click();
      FindChild<QPushButton>(form, "btnClose")->click();
    });
  });
  window.OpenMetadataEditor();
  ASSERT_EQ(ui_.OnlyMessage(), "Batch write completed.\n\n1 items processed.\n1 OK.\n0 not changed.\n0 errors.");
  EXPECT_EQ(item.NewName, "Bo Writer.jpg");
  EXPECT_NE(item.Size, oldSize);
  EXPECT_EQ(item.Size, static_cast<int64_t>(test::ReadFile(files_ / "photo.jpg").size()));
}

}  // namespace
}  // namespace vant
