/*
 * Exercises the helpers that windows share: saving and restoring their placement, F1 help, filling
 * combo boxes, CSV export and editor set-up. The placement tests reach the helpers through the
 * global configuration, where an entry is found by the window's object name, so each window is
 * named before it is saved or restored. Answers a user would give come from a fake UI or a
 * callback, and the fake also records which pages and file dialogs were asked for.
 */
#include "gui/widgets/common/GuiHelper.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "core/items/list/BatchList.h"
#include "core/items/list/Columns.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FakeUi.h"
#include "gui/core/ProgramInfo.h"
#include "gui/core/WindowPlacement.h"
#include "platform/FileOps.h"
#include "support/TempDir.h"

namespace vant {
namespace {

class GuiHelperTest : public ::testing::Test {
 protected:
  // The stored sizes outlast a single test. An entry left behind, for instance for
  // "MetaDataBatchForm", which two tests use, would change what the next test restores.
  void SetUp() override { MutableConfig().WindowSizes.FreeAll(); }
  void TearDown() override { MutableConfig().WindowSizes.FreeAll(); }

  // Spans the whole virtual desktop and not just the primary screen, so a point beyond its right
  // edge lies on no screen at all.
  static QRect Desktop() { return QGuiApplication::primaryScreen()->virtualGeometry(); }
};

TEST_F(GuiHelperTest, OffScreenPlaceCentresADialogOnItsOwner) {
  QMainWindow owner;
  owner.setObjectName(QStringLiteral("TestMain"));
  owner.setGeometry(100, 80, 800, 600);
  // The test keeps this reference and changes the entry through it further down, after a second
  // entry has been looked up, so entries must stay where they are when others are added.
  TWindowSize& stored = MutableConfig().GetWindowSize("frmPattern");
  // On a desktop 800 pixels wide starting at 0, right() is 799 and the stored place is 849, so no
  // part of the window would show.
  stored.Left = Desktop().right() + 50;
  stored.Top = 10;
  stored.Width = 400;
  stored.Height = 300;

  QDialog dialog(&owner);
  dialog.setObjectName(QStringLiteral("frmPattern"));
  TAppGuiHelper::RestoreWindowSize(&dialog);
  // Only the place is rejected; the stored size still applies.
  EXPECT_EQ(dialog.size(), QSize(400, 300));
  // Centred with its frame, a typical one while the window has not been shown.
  EXPECT_EQ(dialog.pos(), CentreOn(owner.frameGeometry(), FrameSizeOf(dialog.size(), QSize())));

  // The main window keeps the place the window system gave it.
  TWindowSize& mainEntry = MutableConfig().GetWindowSize("TestMain");
  // Gives the main window the same unreachable place that sent the dialog to the centre of its
  // owner.
  mainEntry = stored;
  const QPoint before = owner.pos();
  TAppGuiHelper::RestoreWindowSize(&owner);
  EXPECT_EQ(owner.pos(), before);

  // A place on the desktop is taken as stored.
  stored.Left = Desktop().left() + 20;
  stored.Top = Desktop().top() + 30;
  QDialog second(&owner);
  second.setObjectName(QStringLiteral("frmPattern"));
  TAppGuiHelper::RestoreWindowSize(&second);
  EXPECT_EQ(second.pos(), QPoint(stored.Left, stored.Top));
}

TEST_F(GuiHelperTest, DialogSavedMaximisedReopensMaximisedWithItsNormalSize) {
  QWidget owner;
  {
    QDialog dialog(&owner, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog.setObjectName(QStringLiteral("UndoBatchForm"));
    dialog.resize(500, 350);
    dialog.move(Desktop().topLeft() + QPoint(40, 40));
    dialog.show();
    TAppGuiHelper::SaveWindowSize(&dialog);
    dialog.showMaximized();
    // The window now fills the screen, yet this save may only add the maximised flag. If it
    // replaced 500 by 350, leaving the maximised state later would have no normal size to go back
    // to.
    TAppGuiHelper::SaveWindowSize(&dialog);
  }
  const TWindowSize& entry = MutableConfig().GetWindowSize("UndoBatchForm");
  EXPECT_TRUE(entry.Maximized);
  EXPECT_EQ(entry.Width, 500);
  EXPECT_EQ(entry.Height, 350);
  // The number of screens is stored along with the place.
  EXPECT_EQ(entry.Monitors, static_cast<int>(QGuiApplication::screens().size()));

  QDialog reopened(&owner, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  reopened.setObjectName(QStringLiteral("UndoBatchForm"));
  TAppGuiHelper::RestoreWindowSize(&reopened);
  // Checked before show(): restoring sets the state on the hidden window, and showing it then has
  // to honour that state.
  EXPECT_TRUE(reopened.windowState().testFlag(Qt::WindowMaximized));
  reopened.show();
  EXPECT_TRUE(reopened.isMaximized());
  // Leaving the maximised state brings out the normal size that was restored beneath it.
  reopened.showNormal();
  EXPECT_EQ(reopened.size(), QSize(500, 350));
}

// A minimum size set for a large screen held a dialog beyond a small one: the
// metadata editor kept 1125 pixels on a screen of 800.
TEST_F(GuiHelperTest, AMinimumSizeLargerThanTheScreenIsCappedAtTheScreen) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("MetaDataBatchForm"));
  // Only the width is too large. On an area 800 wide the minimum is 1100, while half the height
  // fits, so capping one direction can be told from resetting both.
  dialog.setMinimumSize(available.width() + 300, available.height() / 2);
  TAppGuiHelper::RestoreWindowSize(&dialog);
  EXPECT_LE(dialog.minimumWidth(), available.width());
  EXPECT_LE(dialog.width(), available.width());
  // A minimum that fits is left as it was.
  EXPECT_EQ(dialog.minimumHeight(), available.height() / 2);
}

// Shrunk to a screen smaller than it at its first start, the window stored that size
// as the user's, and opened at it on the larger screen afterwards.
TEST_F(GuiHelperTest, ASizeTheScreenForcedIsNotStored) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("MetaDataBatchForm"));
  // Too large both ways: an area of 800 by 600 gives a dialog of 1000 by 700.
  dialog.resize(available.width() + 200, available.height() + 100);
  TAppGuiHelper::RestoreWindowSize(&dialog);
  // A dialog's size leaves out its window frame, so the typical frame is added before comparing
  // with the room on the screen.
  EXPECT_LE(dialog.height() + kTypicalFrameExtra.height(), available.height());
  EXPECT_LE(dialog.width() + kTypicalFrameExtra.width(), available.width());
  TAppGuiHelper::SaveWindowSize(&dialog);
  // -1 stands for "no size stored". The save has to notice that the dialog still has the size the
  // restore cut it down to.
  EXPECT_EQ(MutableConfig().GetWindowSize("MetaDataBatchForm").Width, -1);
  EXPECT_EQ(MutableConfig().GetWindowSize("MetaDataBatchForm").Height, -1);
  // Once the user sizes it, the size is theirs.
  dialog.resize(400, 300);
  // No user input is needed for this: a size other than the one the restore produced is enough to
  // be stored.
  TAppGuiHelper::SaveWindowSize(&dialog);
  EXPECT_EQ(MutableConfig().GetWindowSize("MetaDataBatchForm").Width, 400);
}

TEST_F(GuiHelperTest, FixedSizeDialogStoresNoSize) {
  QDialog dialog;
  dialog.setObjectName(QStringLiteral("AddDir"));
  auto* layout = new QVBoxLayout(&dialog);
  // This constraint ties the dialog to its layout's size hint, so the user cannot resize it and
  // there is no chosen size to keep. Its place is still stored.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(new QPushButton(QStringLiteral("OK")));
  dialog.show();
  TAppGuiHelper::SaveWindowSize(&dialog);
  const TWindowSize& entry = MutableConfig().GetWindowSize("AddDir");
  EXPECT_EQ(entry.Width, -1);
  EXPECT_EQ(entry.Height, -1);
  EXPECT_EQ(entry.Left, dialog.pos().x());
  EXPECT_FALSE(entry.Maximized);
}

// The frame and the form each carry a keyword. From the inner field the frame's is nearest on the
// way up through the parents; the field outside the frame finds only the form's.
TEST_F(GuiHelperTest, F1OpensTheHelpPageOfTheNearestKeyword) {
  test::FakeUi ui;
  QDialog form;
  TAppGuiHelper::SetHelpKeyword(&form, "gettingstarted");
  auto* layout = new QVBoxLayout(&form);
  auto* frame = new QFrame;
  TAppGuiHelper::SetHelpKeyword(frame, "method_replace");
  auto* inner = new QVBoxLayout(frame);
  auto* field = new QLineEdit;
  inner->addWidget(field);
  auto* outside = new QLineEdit;
  layout->addWidget(frame);
  layout->addWidget(outside);
  TAppGuiHelper::InstallHelpKey(ui, &form);
  form.show();
  QApplication::setActiveWindow(&form);
  // Keyboard focus settles only in an active window, so the keys have to wait for it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

  field->setFocus();
  QTest::keyClick(field, Qt::Key_F1);
  outside->setFocus();
  QTest::keyClick(outside, Qt::Key_F1);
  // An empty keyword yields the part that the page addresses share, so each expected page is that
  // part plus its keyword, in the order of the key presses.
  const std::string base = HelpPageUrl("");
  EXPECT_EQ(ui.OpenedUrls, (std::vector<std::string>{base + "method_replace", base + "gettingstarted"}));

  // Without a control nothing opens.
  TAppGuiHelper::ShowHelp(ui, &form, nullptr);
  EXPECT_EQ(ui.OpenedUrls.size(), 2u);
}

TEST_F(GuiHelperTest, BatchModeAndApplyToSelectors) {
  QComboBox combo;
  TAppGuiHelper::FillBatchModeCombo(&combo, true);
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(0), QStringLiteral("Rename"));
  EXPECT_EQ(combo.itemText(1), QStringLiteral("Move"));
  EXPECT_EQ(combo.itemText(2), QStringLiteral("Copy"));
  // The mode is kept as item data, so it can be read without relying on the row.
  EXPECT_EQ(combo.currentData().toInt(), static_cast<int>(TBatchMode::Rename));
  // The selected mode survives a refill when it is still offered...
  combo.setCurrentIndex(1);
  TAppGuiHelper::FillBatchModeCombo(&combo, false);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.currentData().toInt(), static_cast<int>(TBatchMode::Move));
  // ...and falls back to Rename when it is not (folder mode has no Copy).
  TAppGuiHelper::FillBatchModeCombo(&combo, true);
  // Copy, at index 2, is the one entry that the shorter list lacks.
  combo.setCurrentIndex(2);
  TAppGuiHelper::FillBatchModeCombo(&combo, false);
  EXPECT_EQ(combo.currentData().toInt(), static_cast<int>(TBatchMode::Rename));

  QComboBox applyTo;
  TAppGuiHelper::FillApplyToCombo(&applyTo);
  ASSERT_EQ(applyTo.count(), 3);
  EXPECT_EQ(applyTo.itemText(2), QStringLiteral("Name and extension"));
  EXPECT_EQ(applyTo.currentIndex(), 0);
  // Moves off the default of 0, so that a refill which rebuilt the list would show by losing this
  // choice.
  applyTo.setCurrentIndex(2);
  TAppGuiHelper::FillApplyToCombo(&applyTo);  // already filled: unchanged
  EXPECT_EQ(applyTo.count(), 3);
  EXPECT_EQ(applyTo.currentIndex(), 2);
}

TEST_F(GuiHelperTest, SaveListToCsvAsksForFileThenOptions) {
  test::TempDir dir;
  TBatchList items;
  items.Add(std::make_unique<TRenInfo>(dir / "one.txt", true))->NewName = "one.txt";
  TColumnList columns;
  columns.Add(TColumn(ckName, ""));
  test::FakeUi ui;
  // Counts the calls of the options callback, which shows that it runs only after a file has been
  // chosen.
  int asked = 0;
  auto options = [&](QWidget*) -> std::optional<TCsvOptions> {
    ++asked;
    TCsvOptions o;
    // With no header row the file is just the one item and a line end, as the check on its content
    // expects.
    o.Header = false;
    return o;
  };
  // Cancelled file dialog: no options asked, nothing written.
  ui.FileNames.push_back(std::nullopt);
  EXPECT_FALSE(TAppGuiHelper::SaveListToCSV(ui, nullptr, columns, items, options));
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(ui.FileDialogs.size(), 1u);
  EXPECT_EQ(ui.FileDialogs[0].Filter, "CSV File (*.csv);;All (*)");
  EXPECT_EQ(ui.FileDialogs[0].DefaultSuffix, "csv");

  ui.FileNames.push_back(dir / "out.csv");
  EXPECT_TRUE(TAppGuiHelper::SaveListToCSV(ui, nullptr, columns, items, options));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(test::ReadFile(dir / "out.csv"), "one.txt\n");

  // Options dialog cancelled: nothing written.
  ui.FileNames.push_back(dir / "other.csv");
  // A file has been chosen here, so the empty answer of the callback must stop the export before
  // the file is created.
  EXPECT_FALSE(TAppGuiHelper::SaveListToCSV(ui, nullptr, columns, items,
                                            [](QWidget*) -> std::optional<TCsvOptions> { return std::nullopt; }));
  EXPECT_FALSE(test::Exists(dir / "other.csv"));
}

// An editor that keeps the last options and colours it was handed. Both stay empty until a call
// arrives, so a call that was never made cannot pass for one with default values.
class RecordingEditor : public QPlainTextEdit, public IConfigurableEditor {
 public:
  std::optional<TEditorOptions> Options;
  std::optional<TSyntaxColours> Colours;
  void ApplyEditorOptions(const TEditorOptions& options) override { Options = options; }
  void ApplySyntaxColours(const TSyntaxColours& colours) override { Colours = colours; }
};

TEST_F(GuiHelperTest, SetupEditorUsesAFixedFontAndTheLineEditColours) {
  MutableConfig().ScriptEditorFontSize = 13;
  MutableConfig().ScriptEditorTabSize = 4;
  RecordingEditor editor;
  TAppGuiHelper::SetupEditor(&editor);
  // The global settings are put back before the checks, because a failing ASSERT leaves the test
  // at once and would skip anything after it.
  MutableConfig().ScriptEditorFontSize = 10;
  MutableConfig().ScriptEditorTabSize = 2;
  EXPECT_EQ(editor.font().pointSize(), 13);
  EXPECT_TRUE(QFontInfo(editor.font()).fixedPitch());
  // Qt measures tab stops in pixels: with spaces 8 pixels wide, a tab of 4 columns is 32.
  EXPECT_DOUBLE_EQ(editor.tabStopDistance(), 4 * QFontMetricsF(editor.font()).horizontalAdvance(QLatin1Char(' ')));
  const QPalette lineEdit = QApplication::palette("QLineEdit");
  EXPECT_EQ(editor.palette().color(QPalette::Base), lineEdit.color(QPalette::Base));
  EXPECT_EQ(editor.palette().color(QPalette::Text), lineEdit.color(QPalette::Text));
  ASSERT_TRUE(editor.Options.has_value());
  EXPECT_EQ(editor.Options->TabWidth, 4);
  ASSERT_TRUE(editor.Colours.has_value());
  EXPECT_EQ(editor.Colours->Comment, JavaScriptSyntaxColours(ThemeColours().Dark).Comment);
}

}  // namespace
}  // namespace vant
