// The main window's presets combo, method-list commands, output-folder buttons, rule
// dialog and pair-renaming switch; modal dialogs are answered from a zero timer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FindChild.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/widgets/dialogs/Pattern.h"
#include "gui/widgets/editors/InsertTagWnd.h"
#include "gui/widgets/main/NameCollisionRule.h"
#include "gui/widgets/main/ShownMainWindow.h"

namespace vant {
namespace {

using test::FindChild;

// The base class has built and shown the window before a test body starts. Recent lists set in a
// test therefore reach the combo only through FillPresetsCombo().
class VantMainPresets : public test::ShownMainWindowTest {
 protected:
  static QStringList Entries(const QComboBox& combo) {
    QStringList entries;
    for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
    return entries;
  }
  // The user picks entry `index` of the combo.
  static void Pick(QComboBox& combo, int index) {
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is sent by
    // hand. Presets are loaded on that signal; setting the index alone would load nothing.
    combo.setCurrentIndex(index);
    emit combo.activated(index);
  }
  // Runs `command`; the modal dialog of type D it opens is handed to `answer`.
  template <class D>
  static bool AnswerModal(const std::function<void()>& command, const std::function<void(D&)>& answer) {
    // The timer is set before the command because the command blocks in the dialog's event loop,
    // where the timer then fires. The command must run that loop before it returns, since the
    // lambda refers to this call's locals. The result is false when no modal dialog is up or it is
    // of another type, and `answer` is then not called.
    bool answered = false;
    QTimer::singleShot(0, [&] {
      if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
        answered = true;
        answer(*dialog);
      }
    });
    command();
    return answered;
  }
  QAction* Action(const char* name) { return FindChild<QAction>(*window_, name); }
};

TEST_F(VantMainPresets, SavedListsBecomePresetsAndAVanishedOneLeavesTheCombo) {
  QComboBox* combo = FindChild<QComboBox>(*window_, "PresetsCombo");
  QAction* save = Action("mniBatchMethodsSave");
  ASSERT_NE(combo, nullptr);
  // Without recent presets the combo holds one placeholder text with nothing selected, and with no
  // methods there is nothing to save.
  EXPECT_EQ(Entries(*combo), QStringList{QStringLiteral("No recently used presets")});
  EXPECT_EQ(combo->currentIndex(), -1);
  EXPECT_FALSE(save->isEnabled());

  TMethodList& list = window_->Controller().MethodList();
  list.AddMethod(*BatchMethods().Find("replace"), true);
  EXPECT_TRUE(save->isEnabled());
  // Three answers for three saves: the two triggers below take a and b, the save after the pick
  // takes a again.
  ui_.FileNames = {files_ / "a.vant", files_ / "b.vant", files_ / "a.vant"};
  save->trigger();
  save->trigger();
  // The latest save comes first, so the combo now reads b, a, and index 1 in the next step means
  // a.
  EXPECT_EQ(combo->currentText(), QStringLiteral("b"));
  // Saving again with "a" chosen starts at a's file and leaves one entry for it.
  Pick(*combo, 1);
  save->trigger();
  EXPECT_EQ(ui_.FileDialogs.back().InitialPath, files_ / "a.vant");
  // Saving a again moves it to the front: b, a becomes a, b, without a second entry for a.
  EXPECT_EQ(Entries(*combo), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(combo->currentText(), QStringLiteral("a"));

  // b's file is gone: choosing it reports it, and the combo no longer offers it.
  std::remove((files_ / "b.vant").c_str());
  Pick(*combo, 1);
  EXPECT_EQ(ui_.OnlyMessage(), "File not found: " + files_ / "b.vant");
  EXPECT_EQ(Entries(*combo), QStringList{QStringLiteral("a")});
  EXPECT_EQ(combo->currentText(), QStringLiteral("a"));
  // The failed choice leaves the loaded methods alone: the one replace method is still there.
  EXPECT_EQ(list.Count(), 1u);

  // Clearing the methods clears the selection; refilling the combo loads nothing.
  ui_.Answers.push_back(TAnswer::Yes);
  // Clearing asks for confirmation, which the Yes queued above gives.
  list.RunCommand(TMethodCommand::Clear);
  EXPECT_EQ(combo->currentIndex(), -1);
  // The capital A selects the entry "a", so the name is matched without regard to case.
  window_->FillPresetsCombo(QStringLiteral("A"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("a"));
  EXPECT_EQ(list.Count(), 0u);
  // Only the user's choice loads it.
  Pick(*combo, 0);
  // The file a.vant was saved with one method, which comes back now that the entry is really
  // picked.
  EXPECT_EQ(list.Count(), 1u);
}

// A preset edited is no longer that preset: the combo stops naming it, while saving
// still starts at the file the edited list came from.
TEST_F(VantMainPresets, EditingALoadedPresetClearsItsNameFromTheCombo) {
  WriteMethodList(files_ / "photos.vant", "IMG");
  // The recent list is changed behind the window's back, so the combo has to be filled again
  // before the entry can be picked.
  MutableConfig().MethodsRecent.Items = {files_ / "photos.vant"};
  window_->FillPresetsCombo(QString());
  QComboBox* combo = FindChild<QComboBox>(*window_, "PresetsCombo");
  Pick(*combo, 0);
  ASSERT_EQ(combo->currentText(), QStringLiteral("photos"));
  // Loading changes the method list too. Letting pending events run shows that late notices of the
  // load itself do not count as an edit and clear the name.
  QApplication::processEvents();
  EXPECT_EQ(combo->currentText(), QStringLiteral("photos"));

  QLineEdit* edit = nullptr;
  for (QLineEdit* candidate : window_->MethodsArea()->findChildren<QLineEdit*>()) {
    if (candidate->isVisible() && candidate->isEnabled()) {
      edit = candidate;
      break;
    }
  }
  ASSERT_NE(edit, nullptr);
  QTest::keyClicks(edit, QStringLiteral("x"));
  // What was typed reaches the method list when its frames are flushed; until then the list may
  // not know of the edit.
  window_->Controller().MethodList().FlushFrames();
  QApplication::processEvents();
  EXPECT_EQ(combo->currentIndex(), -1);

  // An empty optional stands for a cancelled file dialog. The fake still records where the dialog
  // would have started, which is what this step looks at.
  ui_.FileNames.push_back(std::nullopt);
  Action("mniBatchMethodsSave")->trigger();
  EXPECT_EQ(ui_.FileDialogs.back().InitialPath, files_ / "photos.vant");
}

TEST_F(VantMainPresets, ABrokenPresetChangesNothingAndTheComboShowsWhatItShowed) {
  WriteMethodList(files_ / "good.vant", "IMG");
  // This is well-formed JSON that names an unknown method, so the load fails on the content and
  // not on the parsing.
  test::WriteFile(files_ / "bad.vant", "{\"methods\": [{\"methodname\": \"nosuchmethod\"}]}");
  MutableConfig().MethodsRecent.Items = {files_ / "good.vant", files_ / "bad.vant"};
  window_->FillPresetsCombo(QString());
  QComboBox* combo = window_->PresetsCombo();
  Pick(*combo, 0);
  ASSERT_EQ(window_->Controller().Methods.size(), 1u);
  Pick(*combo, 1);
  EXPECT_EQ(ui_.OnlyMessage(), "Error\n\nUnknown method (nosuchmethod)");
  // The pick had already moved the combo to "bad", so the window has to set it back to the preset
  // whose methods are still loaded.
  EXPECT_EQ(combo->currentText(), QStringLiteral("good"));
  EXPECT_EQ(window_->Controller().Methods.size(), 1u);
}

TEST_F(VantMainPresets, LoadMethodListLoadsTheChosenFileAsAPreset) {
  WriteMethodList(files_ / "load.vant", "IMG");
  ui_.FileNames.push_back(files_ / "load.vant");
  Action("mniBatchMethodsLoad")->trigger();
  EXPECT_EQ(window_->Controller().Methods.size(), 1u);
  EXPECT_EQ(window_->PresetsCombo()->currentText(), QStringLiteral("load"));
  EXPECT_TRUE(Action("mniBatchMethodsSave")->isEnabled());
  // The folder of the chosen file, without its name, is kept as the methods folder.
  EXPECT_EQ(Config.MethodsFolder, files_.Path());
}

TEST_F(VantMainPresets, TheOutputFolderButtonsWriteIntoTheOutputFolder) {
  // The output folder's controls belong to modes such as Move; the end of the test switches to
  // Rename and finds the tags button hidden.
  window_->Controller().SetBatchMode(TBatchMode::Move);
  auto* edit = FindChild<QLineEdit>(*window_, "edtOutputFolder");
  // A reference to the controller's own string, so the checks below read the current value after
  // each button without fetching it again.
  const std::string& folder = window_->Controller().OutputFolderMethod->OutputFolder;
  for (const char* name : {"btnOutputFolderSelect", "btnOutputFolderTags", "btnOutputFolderPreset"}) {
    EXPECT_TRUE(FindChild<QToolButton>(*window_, name)->isVisible()) << name;
  }

  ui_.FileNames.push_back(files_ / "out/");
  FindChild<QToolButton>(*window_, "btnOutputFolderSelect")->click();
  // No folder was set yet, so the dialog starts from an empty path.
  EXPECT_EQ(ui_.FileDialogs.back().InitialPath, "");
  EXPECT_EQ(folder, files_ / "out/");

  EXPECT_TRUE(AnswerModal<TInsertTagWnd>([&] { FindChild<QToolButton>(*window_, "btnOutputFolderTags")->click(); },
                                         [](TInsertTagWnd& dialog) {
                                           // The text set here replaces the earlier "out/" folder.
                                           // After OK it must be in both the edit and the
                                           // controller.
                                           FindChild<QLineEdit>(dialog, "edtPattern")->setText("/out/<Year>");
                                           FindChild<QPushButton>(dialog, "btnOK")->click();
                                         }));
  EXPECT_EQ(edit->text(), QStringLiteral("/out/<Year>"));
  EXPECT_EQ(folder, "/out/<Year>");

  std::string started;
  EXPECT_TRUE(AnswerModal<TfrmPattern>([&] { FindChild<QToolButton>(*window_, "btnOutputFolderPreset")->click(); },
                                       [&](TfrmPattern& dialog) {
                                         auto* pattern = FindChild<QLineEdit>(dialog, "edtSelectedPattern");
                                         // Taken before the text is replaced, this shows that the
                                         // dialog opens with the folder chosen in the previous
                                         // step.
                                         started = pattern->text().toStdString();
                                         pattern->setText("/sorted/<Month>");
                                         FindChild<QPushButton>(dialog, "btnOK")->click();
                                       }));
  EXPECT_EQ(started, "/out/<Year>");
  EXPECT_EQ(folder, "/sorted/<Month>");

  window_->Controller().SetBatchMode(TBatchMode::Rename);
  EXPECT_FALSE(FindChild<QToolButton>(*window_, "btnOutputFolderTags")->isVisible());
}

TEST_F(VantMainPresets, TheRuleDialogStartsFromTheRuleControlsAndSetsThemOnOk) {
  TVantMainController& controller = window_->Controller();
  auto& manager = controller.CollisionRuleManager;
  auto* rule = FindChild<QComboBox>(*window_, "mnNameCollisionRule");
  auto* separator = FindChild<QLineEdit>(*window_, "mnuNameCollisionRuleSeparator");
  auto* pattern = FindChild<QLineEdit>(*window_, "mnuNameCollisionRulePattern");
  // The rule goes through the controller, but the separator is written straight into the manager.
  // The signal afterwards makes the window's controls take up both, so that the dialog has
  // something to start from.
  controller.SelectCollisionRule(manager.IndexOfRule(TNameCollisionRuleAppendNumber()));
  manager.Separator = "-";
  emit controller.BatchSettingsChanged();
  // Positions are looked up by rule, so the test does not depend on the order of the rules.
  const int appendPattern = static_cast<int>(manager.IndexOfRule(TNameCollisionRuleAppendPattern()));

  // Holds what the dialog showed on opening, to be checked after it has closed. An index of -1
  // would mean that it was not read.
  struct Seen {
    int Index = -1;
    QString Separator;
    int Count = 0;
  } seen;
  QAction* action = Action("tbSmallMenuNameCollision");
  EXPECT_TRUE(AnswerModal<TfrmNameCollisionRule>(
      [&] { action->trigger(); },
      [&](TfrmNameCollisionRule& dialog) {
        auto* rules = FindChild<QComboBox>(dialog, "mnNameCollisionRule");
        // Read before the controls are changed below, so these are the starting values.
        seen = {rules->currentIndex(), dialog.Separator(), rules->count()};
        rules->setCurrentIndex(appendPattern);
        FindChild<QLineEdit>(dialog, "mnuNameCollisionRuleSeparator")->setText("_");
        FindChild<QLineEdit>(dialog, "mnuNameCollisionRulePattern")->setText("<Counter>");
        dialog.accept();
      }));
  EXPECT_EQ(seen.Index, static_cast<int>(manager.IndexOfRule(TNameCollisionRuleAppendNumber())));
  EXPECT_EQ(seen.Separator, QStringLiteral("-"));
  EXPECT_EQ(seen.Count, rule->count());

  // The separator and pattern checks alone would not prove that the rule changed; the cast shows
  // that the controller now holds one of the new type.
  EXPECT_NE(dynamic_cast<TNameCollisionRuleAppendPattern*>(controller.CollisionRule.get()), nullptr);
  EXPECT_EQ(rule->currentIndex(), appendPattern);
  EXPECT_EQ(manager.Separator, "_");
  EXPECT_EQ(manager.Pattern, "<Counter>");
  EXPECT_EQ(separator->text(), QStringLiteral("_"));
  EXPECT_EQ(pattern->text(), QStringLiteral("<Counter>"));
  EXPECT_TRUE(pattern->isVisible());

  // Cancel changes nothing.
  EXPECT_TRUE(
      AnswerModal<TfrmNameCollisionRule>([&] { action->trigger(); },
                                         [](TfrmNameCollisionRule& dialog) {
                                           // The choice is changed before the rejection, so the
                                           // test shows that a changed dialog is discarded, not
                                           // merely an untouched one.
                                           FindChild<QComboBox>(dialog, "mnNameCollisionRule")->setCurrentIndex(0);
                                           dialog.reject();
                                         }));
  EXPECT_EQ(rule->currentIndex(), appendPattern);
}

TEST_F(VantMainPresets, PairRenamingFollowsTheSettingAndLoadedLists) {
  QAction* pair = Action("mniPairRenaming");
  // The switch is on to begin with, so the trigger below turns it off.
  ASSERT_TRUE(Config.PairRename);
  EXPECT_TRUE(pair->isChecked());
  EXPECT_TRUE(FindChild<QToolButton>(*window_, "btnPairRenaming")->isVisible());
  pair->trigger();
  EXPECT_FALSE(Config.PairRename);
  EXPECT_FALSE(pair->isChecked());

  // The list was written with pair renaming on.
  WriteMethodList(files_ / "pairs.vant", "IMG");
  // The setting is off at this point. The loaded list's own value must replace it and also reach
  // the action's check mark.
  window_->Controller().LoadMethodsFile(files_ / "pairs.vant", false);
  EXPECT_TRUE(Config.PairRename);
  EXPECT_TRUE(pair->isChecked());
}

// Pair renaming changes which items pair up, so the new names are tested again.
TEST_F(VantMainPresets, SwitchingPairRenamingTestsTheNewNamesAgain) {
  QTimer& preview = window_->RunControl().PreviewTimer();
  // Two passes cover both directions, first away from the initial state and then back to it.
  for (int i = 0; i < 2; ++i) {
    // The timer is stopped before each switch, so finding it active afterwards means the switch
    // started it.
    preview.stop();
    Action("mniPairRenaming")->trigger();
    EXPECT_TRUE(preview.isActive());
  }
  EXPECT_TRUE(ui_.Messages.empty());
}

}  // namespace
}  // namespace vant
