#include "gui/widgets/dialogs/AddDir.h"

#include <gtest/gtest.h>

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
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/GuiStrings.h"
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
    QTimer::singleShot(0, [answer] {
      if (auto* dialog = qobject_cast<TAddDir*>(QApplication::activeModalWidget())) answer(*dialog);
    });
  }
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
  EXPECT_EQ(TAddDir::SelectFolder(ui_, nullptr, Folder("A")), "");

  AnswerNextDialog([](TAddDir& dialog) {
    EXPECT_FALSE(Find<QPushButton>(dialog, "btnNewFolder")->isVisible());
    Find<QPushButton>(dialog, "btnOK")->click();
  });
  EXPECT_EQ(TAddDir::SelectFolderForImport(ui_, nullptr, Folder("A")), Folder("A"));
  // The folder is remembered for the next time.
  EXPECT_EQ(Config.AddDirPath, Folder("A"));
}

TEST_F(AddDir, SeveralFoldersAreReturnedInTreeOrderWithTheOptions) {
  for (const char* name : {"B/x", "A/x", ".hidden/x", "C/x"}) test::WriteFile(files_ / name, "x");
  Config.AddDirPath = Folder("A");
  Config.AddDirMask = "*.jpg";
  AnswerNextDialog([this](TAddDir& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Folder"));
    auto* tree = Find<QTreeView>(dialog, "treeFolders");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    const QModelIndex parent = model->index(ToQString(Folder("")));
    // The tree loads in the background; dot-folders never show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(parent) == 3; }));
    QItemSelectionModel* selection = tree->selectionModel();
    selection->select(model->index(ToQString(Folder("C"))), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(model->index(ToQString(Folder("B"))), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(Find<QPushButton>(dialog, "btnOK")->isEnabled());
    Find<QCheckBox>(dialog, "chkIncludeSubFolders")->setChecked(false);
    Find<QPushButton>(dialog, "btnOK")->click();
  });
  const std::optional<TAddDirResult> result = TAddDir::Ask(ui_, nullptr, TAddDirRequest{});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->Folders, (std::vector<std::string>{Folder("A"), Folder("B"), Folder("C")}));
  EXPECT_FALSE(result->IncludeSubfolders);
  EXPECT_EQ(result->Mask, "*.jpg");
}

TEST_F(AddDir, NotMatchingNeedsAnExpressionAndCancelStoresTheOptions) {
  Config.AddDirRegex = "";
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
  ResetConfig();
  Config.LoadConfig();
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

  ui_.Texts = {std::string("B/C"), std::string(""), std::string("file")};
  newFolder->click();
  EXPECT_EQ(ui_.TextPrompts[0], "New folder|Folder location: " + Folder("A") + "/|");
  EXPECT_EQ(dialog.SelectedFolder(), Folder("A/B/C"));
  newFolder->click();  // an empty name does nothing
  EXPECT_EQ(dialog.SelectedFolder(), Folder("A/B/C"));
  EXPECT_TRUE(ui_.Messages.empty());

  ASSERT_TRUE(dialog.GoToFolder(Folder("A")));
  newFolder->click();  // a file of that name is there
  EXPECT_EQ(ui_.OnlyMessage(), "Could not create folder");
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
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_TRUE(dialog.GoToFolder(Folder("A/B")));
  EXPECT_EQ(path->text().toStdString(), Folder("A/B"));
}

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

}  // namespace
}  // namespace vant
