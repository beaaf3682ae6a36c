// The main window's commands that open a dialog keep what the dialog closed with:
// each dialog opens with the stored options, a control is changed, the dialog closes,
// and the settings file holds the changed value as soon as the command returns (the
// moment the program has always saved it). A dialog that stopped handing back what
// its controls hold, or a command that stopped saving it, fails here.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/core/SettingsStore.h"
#include "gui/widgets/main/VantMain.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::FindChild;

class DialogOptionsSaved : public test::MainWindowTest {
 protected:
  static nlohmann::json SavedFile() {
    const std::string text = test::ReadFile(GetAppPath(apConfigJson));
    return text.empty() ? nlohmann::json::object() : nlohmann::json::parse(text);
  }

  test::FakeUi ui_;
};

struct TDialogCase {
  const char* Name;
  const char* Action;                  // the command's action
  std::function<void(QDialog&)> Edit;  // changes a control and closes the dialog
  const char* Key;                     // the setting the change reaches
  nlohmann::json Value;                // null: any value but the one before
};

TEST_F(DialogOptionsSaved, ClosingADialogSavesWhatItClosedWith) {
  const std::vector<TDialogCase> cases = {
      {"script console, closed with Escape", "mniJSConsole",
       [](QDialog& dialog) {
         FindChild<QComboBox>(dialog, "cbFilter")->setCurrentIndex(2);
         FindChild<QLineEdit>(dialog, "edtMatch")->setText(QStringLiteral("holiday"));
         dialog.reject();
       },
       "jsconsole.filter.match", "holiday"},
      {"settings, OK", "mniSettings",
       [](QDialog& dialog) {
         FindChild<QCheckBox>(dialog, "chkShowGrid")->setChecked(true);
         FindChild<QPushButton>(dialog, "btnOK")->click();
       },
       "main.list.grid", true},
      {"columns, OK", "mniMoreColumns",
       [](QDialog& dialog) {
         FindChild<QListWidget>(dialog, "lstColumns")->setCurrentRow(2);
         FindChild<QPushButton>(dialog, "btnTop")->click();
         FindChild<QPushButton>(dialog, "btnOK")->click();
       },
       "columns.files", nullptr},
      {"CSV data import, cancelled", "mniImportCsvData",
       [](QDialog& dialog) {
         FindChild<QLineEdit>(dialog, "edtColumnSeparator")->setText(QStringLiteral("|"));
         dialog.reject();
       },
       "csvimport.separator", "|"},
      {"CSV name import, cancelled", "mniImportCsvFiles",
       [](QDialog& dialog) {
         FindChild<QLineEdit>(dialog, "edtBaseFolder")->setText(QStringLiteral("/scans/"));
         FindChild<QSpinBox>(dialog, "edtNewFilenameColumn")->setValue(4);
         dialog.reject();
       },
       "csvimport.basefolder", "/scans/"},
      {"undo dialog, a column widened", "mniUndoBatch",
       [](QDialog& dialog) {
         FindChild<QTreeView>(dialog, "listUndoFiles")->setColumnWidth(0, 77);
         FindChild<QPushButton>(dialog, "btnClose")->click();
       },
       "undo.listview.columns.width", nullptr},
  };
  TVantMain window(ui_, {});
  SettingsStore().Save();  // every key in the file, with its value before the dialogs
  for (const TDialogCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const nlohmann::json before = SavedFile().value(c.Key, nlohmann::json());
    ASSERT_FALSE(before.is_null());
    ASSERT_NE(before, c.Value) << "the case changes nothing";
    bool edited = false;
    test::WhenModal<QDialog>(&window, [&](QDialog& dialog) {
      c.Edit(dialog);
      edited = true;
    });
    auto* action = window.findChild<QAction*>(QLatin1String(c.Action));
    ASSERT_NE(action, nullptr);
    action->trigger();
    ASSERT_TRUE(edited);
    const nlohmann::json after = SavedFile().value(c.Key, nlohmann::json());
    if (c.Value.is_null()) {
      EXPECT_NE(after, before);
    } else {
      EXPECT_EQ(after, c.Value);
    }
  }
  EXPECT_TRUE(ui_.Messages.empty());
}

// A settings file that cannot be written is told when the dialog closes, and what the
// dialog closed with stays in the settings for the next save.
TEST_F(DialogOptionsSaved, AnUnwritableFileIsToldAndTheOptionsKept) {
  struct TKeptCase {
    const char* Name;
    const char* Action;
    std::function<void(QDialog&)> Edit;
    std::function<bool()> Kept;
  };
  const std::vector<TKeptCase> cases = {
      {"CSV name import", "mniImportCsvFiles",
       [](QDialog& dialog) {
         FindChild<QLineEdit>(dialog, "edtBaseFolder")->setText(QStringLiteral("/scans/"));
         dialog.reject();
       },
       [] { return SettingsStore().CsvImport().BaseFolder == "/scans/"; }},
      {"undo dialog", "mniUndoBatch",
       [](QDialog& dialog) {
         FindChild<QTreeView>(dialog, "listUndoFiles")->setColumnWidth(0, 77);
         dialog.reject();
       },
       [] { return SettingsStore().UndoColumnWidths().starts_with("77,"); }},
  };
  TVantMain window(ui_, {});
  // A folder where the file belongs cannot be replaced, not even by root.
  std::filesystem::create_directories(std::filesystem::path(GetAppPath(apConfigJson)) / "in-the-way");
  for (const TKeptCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ui_.Messages.clear();
    test::WhenModal<QDialog>(&window, c.Edit);
    window.findChild<QAction*>(QLatin1String(c.Action))->trigger();
    EXPECT_EQ(ui_.Messages.size(), 1u);
    EXPECT_TRUE(c.Kept());
  }
}

}  // namespace
}  // namespace vant
