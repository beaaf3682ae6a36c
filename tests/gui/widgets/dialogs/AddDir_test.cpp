/*
 * Drives the folder dialog both ways it is used: through its static functions, which block until
 * the dialog closes, and as an object built in the test. For the blocking calls an answer is
 * scheduled first and runs inside the dialog's own event loop. Folders are made below the
 * fixture's `files_`, and the dialog reads and leaves its options in the global configuration. The
 * folder model loads in the background, so tests that count its rows wait for them first.
 */
#include "gui/widgets/dialogs/AddDir.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/SettingsStore.h"
#include "platform/Paths.h"

namespace vant {
namespace {

class AddDir : public test::MainWindowTest {
 protected:
  template <class W>
  static W* Find(QWidget& dialog, const char* name) {
    return test::FindChild<W>(dialog, name);
  }
  // The modal dialog that opens next is answered by `answer`.
  static void AnswerNextDialog(std::function<void(TAddDir&)> answer) {
    // Must be called before the function that opens the dialog, since that call blocks. The timer
    // fires once the dialog's event loop runs; if no TAddDir is the active modal widget at that
    // moment, `answer` is not called.
    QTimer::singleShot(0, [answer] {
      if (auto* dialog = qobject_cast<TAddDir*>(QApplication::activeModalWidget())) answer(*dialog);
    });
  }
  // Paths are compared as text, so the closing slash is removed to match what the dialog returns.
  // Folder("") is the test folder itself.
  std::string Folder(const char* name) const { return ExcludeTrailingSlash(files_ / name); }

  test::FakeUi ui_;
};

TEST_F(AddDir, ACancelledPickerReturnsNothingAndOKTheFolder) {
  test::WriteFile(files_ / "A/x.txt", "x");
  AnswerNextDialog([](TAddDir& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select folder"));
    EXPECT_FALSE(Find<QCheckBox>(dialog, "chkIncludeSubFolders")->isVisible());
    EXPECT_FALSE(Find<QLineEdit>(dialog, "edtMask")->isVisible());
    EXPECT_FALSE(Find<QLineEdit>(dialog, "edtRegExMatch")->isVisible());
    EXPECT_TRUE(Find<QPushButton>(dialog, "btnNewFolder")->isVisible());
    Find<QPushButton>(dialog, "btnCancel")->click();
  });
  // An empty string tells the caller that the user cancelled.
  EXPECT_EQ(TAddDir::SelectFolder(ui_, nullptr, Folder("A")), "");

  AnswerNextDialog([](TAddDir& dialog) {
    // Choosing a folder to import from hides the button for making a new one, which the plain
    // picker above shows.
    EXPECT_FALSE(Find<QPushButton>(dialog, "btnNewFolder")->isVisible());
    Find<QPushButton>(dialog, "btnOK")->click();
  });
  EXPECT_EQ(TAddDir::SelectFolderForImport(ui_, nullptr, Folder("A")), Folder("A"));
  // The folder is remembered for the next time.
  EXPECT_EQ(Config.AddDirPath, Folder("A"));
}

TEST_F(AddDir, SeveralFoldersAreReturnedInTreeOrderWithTheOptions) {
  for (const char* name : {"B/x", "A/x", ".hidden/x", "C/x"}) test::WriteFile(files_ / name, "x");
  // The dialog opens with A selected, so adding B and C below gives three folders.
  MutableConfig().AddDirPath = Folder("A");
  MutableConfig().AddDirMask = "*.jpg";
  AnswerNextDialog([this](TAddDir& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Folder"));
    auto* tree = Find<QTreeView>(dialog, "treeFolders");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    const QModelIndex parent = model->index(ToQString(Folder("")));
    // The tree loads in the background; dot-folders never show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(parent) == 3; }));
    QItemSelectionModel* selection = tree->selectionModel();
    // C is selected before B on purpose: the result A, B, C then shows the order of the tree and
    // not the order of the clicks.
    selection->select(model->index(ToQString(Folder("C"))), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(model->index(ToQString(Folder("B"))), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(Find<QPushButton>(dialog, "btnOK")->isEnabled());
    Find<QCheckBox>(dialog, "chkIncludeSubFolders")->setChecked(false);
    Find<QPushButton>(dialog, "btnOK")->click();
  });
  // The request is left at its defaults, so the start folder and the mask come from the
  // configuration set above.
  const std::optional<TAddDirResult> result = TAddDir::Ask(ui_, nullptr, TAddDirRequest{});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->Folders, (std::vector<std::string>{Folder("A"), Folder("B"), Folder("C")}));
  EXPECT_FALSE(result->IncludeSubfolders);
  EXPECT_EQ(result->Mask, "*.jpg");
}

TEST_F(AddDir, NotMatchingNeedsAnExpressionAndCancelStoresTheOptions) {
  MutableConfig().AddDirRegex = "";
  AnswerNextDialog([](TAddDir& dialog) {
    auto* regex = Find<QLineEdit>(dialog, "edtRegExMatch");
    auto* notMatching = Find<QCheckBox>(dialog, "chkNotMatching");
    EXPECT_FALSE(notMatching->isEnabled());
    regex->setText(QStringLiteral("^DSC"));
    EXPECT_TRUE(notMatching->isEnabled());
    notMatching->setChecked(true);
    Find<QLineEdit>(dialog, "edtMask")->setText(QStringLiteral("*.png"));
    Find<QCheckBox>(dialog, "chkIncludeSubFolders")->setChecked(false);
    Find<QPushButton>(dialog, "btnCancel")->click();
  });
  EXPECT_FALSE(TAddDir::Ask(ui_, nullptr, TAddDirRequest{}));
  // Resetting drops the values held in memory, so whatever LoadConfig brings back must have been
  // saved although the dialog was cancelled.
  ResetConfig();
  MutableConfig().LoadConfig();
  EXPECT_EQ(Config.AddDirRegex, "^DSC");
  EXPECT_TRUE(Config.AddDirNotMatching);
  EXPECT_EQ(Config.AddDirMask, "*.png");
  EXPECT_FALSE(Config.AddDirSubfolders);
}

TEST_F(AddDir, NewFolderCreatesItBelowTheSelectedOne) {
  test::WriteFile(files_ / "A/file", "x");
  TAddDir dialog(ui_, SettingsStore().AddDir(), nullptr);
  dialog.SetNewFolderVisible(true);
  ASSERT_TRUE(dialog.GoToFolder(Folder("A")));
  auto* newFolder = Find<QPushButton>(dialog, "btnNewFolder");
  EXPECT_TRUE(newFolder->isEnabled());

  // One answer for each click. "B/C" makes two levels at once, the empty one leaves things as they
  // are, and "file" collides with the file made above.
  ui_.Texts = {std::string("B/C"), std::string(""), std::string("file")};
  newFolder->click();
  EXPECT_EQ(ui_.TextPrompts[0], "New folder|Folder location: " + Folder("A") + "/|");
  EXPECT_EQ(dialog.SelectedFolder(), Folder("A/B/C"));
  newFolder->click();  // an empty name does nothing
  EXPECT_EQ(dialog.SelectedFolder(), Folder("A/B/C"));
  EXPECT_TRUE(ui_.Messages.empty());

  // The first click left A/B/C selected. "file" is only taken in A, so the selection has to go
  // back there for the collision to happen.
  ASSERT_TRUE(dialog.GoToFolder(Folder("A")));
  newFolder->click();  // a file of that name is there
  EXPECT_EQ(ui_.OnlyMessage(), "Could not create folder");
  // A failed attempt leaves the selection where it was.
  EXPECT_EQ(dialog.SelectedFolder(), Folder("A"));
}

TEST_F(AddDir, APathFieldFollowsTheTreeAndReturnGoesToATypedFolder) {
  test::WriteFile(files_ / "A/B/file", "x");
  TAddDir dialog(ui_, SettingsStore().AddDir(), nullptr);
  dialog.show();
  // Nothing chosen before: the dialog starts at home, not at the top of the system.
  EXPECT_EQ(dialog.SelectedFolder(), ExcludeTrailingSlash(ToUtf8(QDir::homePath())));
  auto* path = Find<QLineEdit>(dialog, "edtPath");
  EXPECT_EQ(path->text(), QDir::homePath());

  path->setFocus();
  path->setText(ToQString(Folder("A")));
  QTest::keyClick(path, Qt::Key_Return);
  EXPECT_EQ(dialog.SelectedFolder(), Folder("A"));
  // This Return only moved the tree to the typed folder; it did not press OK.
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_TRUE(dialog.GoToFolder(Folder("A/B")));
  // The other direction: moving the tree rewrites the field.
  EXPECT_EQ(path->text().toStdString(), Folder("A/B"));
}

// A tree view draws the expand arrow for a row when its model reports children, so the model is
// asked directly.
TEST_F(AddDir, OnlyFoldersWithSubfoldersOfferToExpand) {
  test::WriteFile(files_ / "A/B/file", "x");
  test::WriteFile(files_ / "A/C/.hidden/file", "x");
  TAddDir dialog(ui_, SettingsStore().AddDir(), nullptr);
  ASSERT_TRUE(dialog.GoToFolder(Folder("A/B")));
  auto* model = qobject_cast<QFileSystemModel*>(Find<QTreeView>(dialog, "treeFolders")->model());
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->hasChildren(model->index(ToQString(Folder("A")))));
  // B holds a file only, and the dialog shows no files.
  EXPECT_FALSE(model->hasChildren(model->index(ToQString(Folder("A/B")))));
  // C holds a dot-folder only, which the tree hides.
  EXPECT_FALSE(model->hasChildren(model->index(ToQString(Folder("A/C")))));
}

// The tree was made before the path field, so Tab went to it first although the field
// sits above it; and the tree had no name a screen reader could say.
TEST_F(AddDir, TabWalksTheDialogInReadingOrderAndEveryStopHasAName) {
  // Without an expression "chkNotMatching" is disabled, and Tab passes over disabled widgets. The
  // New folder button is shown below for the same reason: a hidden one is no stop either.
  MutableConfig().AddDirRegex = "^DSC";
  TAddDir dialog(ui_, SettingsStore().AddDir(), nullptr);
  dialog.SetNewFolderVisible(true);
  dialog.show();
  auto* path = Find<QLineEdit>(dialog, "edtPath");
  path->setFocus();
  ASSERT_TRUE(test::ProcessUntil([&] { return QApplication::focusWidget() == path; }));
  std::vector<std::string> stops;
  std::vector<std::string> unnamed;
  QWidget* focus = path;
  // The limit ends the walk if focus is caught somewhere and never comes back to the path field;
  // normally the break below ends it.
  for (int i = 0; i < 50; ++i) {
    stops.push_back(focus->objectName().toStdString());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(focus);
    // A name made of blanks counts as none, since a screen reader would have nothing to say.
    if (accessible == nullptr || accessible->text(QAccessible::Name).trimmed().isEmpty()) {
      unnamed.push_back(stops.back());
    }
    QTest::keyClick(focus, Qt::Key_Tab);
    focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // Back at the start, so the circle is complete and each stop has been noted once.
    if (focus == path) break;
  }
  EXPECT_EQ(stops, (std::vector<std::string>{"edtPath", "treeFolders", "chkIncludeSubFolders", "edtMask",
                                             "edtRegExMatch", "chkNotMatching", "btnNewFolder", "btnOK",
                                             "btnCancel"}));
  EXPECT_EQ(unnamed, std::vector<std::string>{});
}

// Typing a folder made the field complete it inline, and Return then had to go to the
// folder, take in the completion and only then press OK: three presses for one folder.
TEST_F(AddDir, ReturnGoesToATypedFolderAndTheNextReturnPressesOK) {
  test::WriteFile(files_ / "Alpha/Inner/file", "x");
  test::WriteFile(files_ / "Beta/file", "x");
  TAddDir dialog(ui_, SettingsStore().AddDir(), nullptr);
  ASSERT_TRUE(dialog.GoToFolder(Folder("Beta")));
  dialog.show();
  auto* tree = Find<QTreeView>(dialog, "treeFolders");
  auto* model = qobject_cast<QFileSystemModel*>(tree->model());
  // The folder model loads on its own thread; the completion needs the level loaded.
  model->fetchMore(model->index(ToQString(Folder("Alpha"))));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    // Two rows are Alpha and Beta, and the one row below Alpha is Inner.
    return model->rowCount(model->index(ToQString(Folder("")))) == 2 &&
           model->rowCount(model->index(ToQString(Folder("Alpha")))) == 1;
  }));
  auto* path = Find<QLineEdit>(dialog, "edtPath");
  path->setFocus();
  path->clear();
  // Sent key by key because QLineEdit completes what is typed, not what setText puts in. "Alp" can
  // only become "Alpha", as Beta starts differently.
  QTest::keyClicks(path, ToQString(Folder("Alp")));
  // What the field completes is shown selected; the folder it names is not chosen yet.
  EXPECT_EQ(dialog.SelectedFolder(), Folder("Beta"));

  QTest::keyClick(path, Qt::Key_Return);
  EXPECT_EQ(dialog.SelectedFolder(), Folder("Alpha"));
  EXPECT_EQ(path->text().toStdString(), Folder("Alpha"));
  // The completed "ha" has become ordinary text; were it still selected, another Return would be
  // needed to take it in.
  EXPECT_FALSE(path->hasSelectedText());
  EXPECT_TRUE(dialog.isVisible());

  // Field and tree now name the same folder, so this Return reaches OK.
  QTest::keyClick(path, Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Result().Folders, std::vector<std::string>{Folder("Alpha")});
}

TEST_F(AddDir, ReturnPressesOKOnlyWhenTheFieldNamesTheFolderTheTreeShows) {
  test::WriteFile(files_ / "Alpha/file", "x");
  struct Case {
    const char* Typed;  // "" keeps what the field shows
    bool Accepted;
    const char* Chosen;
  };
  // With "" the field still shows Alpha, where the tree is, so Return accepts. "Missing" was never
  // created, so Return neither closes the dialog nor moves the tree away from Alpha.
  for (const Case& c : {Case{"", true, "Alpha"}, Case{"Missing", false, "Alpha"}}) {
    SCOPED_TRACE(c.Typed);
    TAddDir dialog(ui_, SettingsStore().AddDir(), nullptr);
    ASSERT_TRUE(dialog.GoToFolder(Folder("Alpha")));
    dialog.show();
    auto* path = Find<QLineEdit>(dialog, "edtPath");
    path->setFocus();
    if (*c.Typed != '\0') path->setText(ToQString(Folder(c.Typed)));
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(!dialog.isVisible(), c.Accepted);
    // Checked besides visibility, because a dialog that was cancelled would be hidden as well.
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.Accepted);
    EXPECT_EQ(dialog.SelectedFolder(), Folder(c.Chosen));
  }
}

}  // namespace
}  // namespace vant
