/*
 * Checks how the add-folder dialog turns stored settings into ticked and enabled controls, and
 * what it gives back on OK and Cancel. A test first writes the settings through MutableConfig(),
 * because the dialog gets them as a constructor argument, then drives the controls by object name.
 * Results are read from Choice() after OK and from Config after a cancelled Ask(). Messages go to
 * the fake UI, so a refusal can be checked without a real message box.
 */
#include "gui/widgets/dialogs/AddFolderChoice.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/core/SettingsStore.h"

namespace vant {
namespace {

class AddFolderChoice : public test::MainWindowTest {
 protected:
  // Static, so that the captureless lambda handed to WhenModal in the Cancel test can call it
  // without a fixture object.
  template <class W>
  static W* Find(QWidget& dialog, const char* name) {
    return test::FindChild<W>(dialog, name);
  }

  test::FakeUi ui_;
};

TEST_F(AddFolderChoice, NeitherFolderBoxStoredChecksAddRootFolders) {
  MutableConfig().AddFolderChoiceFiles = "folders";
  // Both boxes off is a state that OK refuses, so the dialog does not show it as stored: it ticks
  // the root folders box and leaves the subfolders box alone.
  MutableConfig().AddFolderChoiceAddRootFolders = false;
  MutableConfig().AddFolderChoiceAddSubfolders = false;
  TfrmAddFolderChoice dialog(ui_, SettingsStore().AddFolderChoice(), nullptr);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add folder"));
  EXPECT_TRUE(Find<QRadioButton>(dialog, "rbAddFolders")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(dialog, "chkAddRootFolders")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>(dialog, "chkAddSubfolders")->isChecked());
  // The files' rows are off while folders are chosen.
  EXPECT_FALSE(Find<QLineEdit>(dialog, "edtMask")->isEnabled());
  EXPECT_FALSE(Find<QCheckBox>(dialog, "chkIncludeSubfolders")->isEnabled());
}

TEST_F(AddFolderChoice, FoldersWithoutEitherBoxAreRefusedAndTheDialogStays) {
  MutableConfig().AddFolderChoiceFiles = "folders";
  TfrmAddFolderChoice dialog(ui_, SettingsStore().AddFolderChoice(), nullptr);
  dialog.show();
  // Both boxes are cleared by hand, so the test does not depend on the stored defaults or on the
  // box the dialog ticks by itself.
  Find<QCheckBox>(dialog, "chkAddRootFolders")->setChecked(false);
  Find<QCheckBox>(dialog, "chkAddSubfolders")->setChecked(false);
  Find<QPushButton>(dialog, "btnOK")->click();
  EXPECT_EQ(ui_.OnlyMessage(), "You must enable either \"Add root folders\" or \"Add subfolders\"");
  EXPECT_EQ(ui_.Messages[0].Kind, TMessageKind::Error);
  EXPECT_TRUE(dialog.isVisible());
  // Rejected is also the result a QDialog starts with, so it is the visibility check that shows
  // the dialog stayed open.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);

  Find<QCheckBox>(dialog, "chkAddSubfolders")->setChecked(true);
  Find<QPushButton>(dialog, "btnOK")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const TAddFolderChoice choice = dialog.Choice();
  EXPECT_FALSE(choice.AddFiles);
  EXPECT_FALSE(choice.AddRootFolders);
  EXPECT_TRUE(choice.AddSubfolders);
}

TEST_F(AddFolderChoice, NotMatchingNeedsAnExpressionAndTheFilesChoice) {
  MutableConfig().AddFolderChoiceFiles = "files";
  TfrmAddFolderChoice dialog(ui_, SettingsStore().AddFolderChoice(), nullptr);
  auto* regex = Find<QLineEdit>(dialog, "edtRegEx");
  auto* notMatching = Find<QCheckBox>(dialog, "chkNotMatching");
  EXPECT_TRUE(regex->text().isEmpty());
  EXPECT_FALSE(notMatching->isEnabled());
  // The box needs two things at once: text in the expression field and the files choice. Switching
  // to folders below turns it off although "^IMG" is still in the field.
  regex->setText(QStringLiteral("^IMG"));
  EXPECT_TRUE(notMatching->isEnabled());
  Find<QRadioButton>(dialog, "rbAddFolders")->setChecked(true);
  EXPECT_FALSE(notMatching->isEnabled());
  EXPECT_TRUE(Find<QCheckBox>(dialog, "chkAddSubfolders")->isEnabled());
}

TEST_F(AddFolderChoice, CancelStillStoresTheOptions) {
  QObject context;
  // Set up before Ask(), which returns only when the dialog has closed; the steps in the lambda
  // run while it is open.
  test::WhenModal<TfrmAddFolderChoice>(&context, [](TfrmAddFolderChoice& dialog) {
    Find<QRadioButton>(dialog, "rbAddFolders")->setChecked(true);
    Find<QCheckBox>(dialog, "chkAddSubfolders")->setChecked(true);
    // The mask row is disabled once folders are chosen, but setText still works on it, and its
    // value has to be stored all the same.
    Find<QLineEdit>(dialog, "edtMask")->setText(QStringLiteral("*.jpg"));
    Find<QLineEdit>(dialog, "edtRegEx")->setText(QStringLiteral("x"));
    Find<QPushButton>(dialog, "btnCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  });
  EXPECT_FALSE(TfrmAddFolderChoice::Ask(ui_, nullptr));
  EXPECT_EQ(Config.AddFolderChoiceFiles, "folders");
  EXPECT_TRUE(Config.AddFolderChoiceAddSubfolders);
  EXPECT_EQ(Config.AddFolderChoiceMask, "*.jpg");
  EXPECT_EQ(Config.AddFolderChoiceRegex, "x");
  // And they reached config.json.
  ResetConfig();
  // With the values in memory reset, the checks below can pass only on what is read back from
  // disk.
  MutableConfig().LoadConfig();
  EXPECT_EQ(Config.AddFolderChoiceFiles, "folders");
  EXPECT_EQ(Config.AddFolderChoiceMask, "*.jpg");
  EXPECT_TRUE(ui_.Messages.empty());
}

}  // namespace
}  // namespace vant
