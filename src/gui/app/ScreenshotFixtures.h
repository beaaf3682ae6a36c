// The screenshot tool's fixtures: what builds each window of the table in
// Screenshots.cpp, one source per window area, and the sample files they share.
// Internal to the tool; nothing else includes it.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "platform/DateTime.h"

class QTreeView;
class QWidget;

namespace vant {

class IUi;
class TBatchProgress;
class TScriptCompleter;
struct TProgressErrorList;

namespace screenshots {

// The samples (Screenshots.cpp) ---------------------------------------------------

// The sample folder `name` (created), with a trailing slash. With a fixed root every
// run shows the same paths.
std::string SampleFolder(const std::string& name);

// The moment the sample files were last changed and the windows' "now": fixed, so
// that every run draws the same dates (2024-07-14 10:31:02 UTC).
constexpr std::time_t kSampleTime = 1720953062;

TDateTime SampleNow();

// Gives `path` and everything below it the sample time as its access and
// modification time. Called once a fixture's files are written: writing into a
// folder moves its time again.
void StampSampleTimes(const std::string& path);

// Main window (ScreenshotsMainWindow.cpp) -----------------------------------------

QWidget* MainWindowWithItems(IUi& ui);
QWidget* MainWindowWithDetails(IUi& ui, const char* sample, bool asFolder);
QWidget* MainWindowWithResult(IUi& ui);
QWidget* MainWindowAfterBatch(IUi& ui);
QWidget* MainWindowWithFolderPanel(IUi& ui);
QWidget* ListMenu(IUi& ui, QWidget*);
QWidget* MainWindowWithUpdateBanner(IUi& ui);
QWidget* MainWindowWithMenu(IUi& ui, const char* sizing, const char* openMenu = nullptr, int width = 0);
QWidget* MainWindowInMoveMode(IUi& ui, bool fileMode);
QWidget* MainWindowInLongPreview(IUi& ui);
void DuringLongPreview(QWidget* window, const std::function<void()>& grab);
QWidget* MainWindowWithSlowExifTool(IUi& ui);
void DuringSlowExifToolRead(QWidget* window, const std::function<void()>& grab);

// Method frames, the condition and collision dialogs (ScreenshotsMethods.cpp) -----

QWidget* PositionFrames(IUi& ui, QWidget* owner);
QWidget* TextFrames(IUi& ui, QWidget* owner);
QWidget* MoreTextFrames(IUi& ui, QWidget* owner);
QWidget* NumberFrames(IUi& ui, QWidget* owner);
QWidget* ListFrames(IUi& ui, QWidget* owner);
QWidget* ConditionDialog(IUi& ui, QWidget* owner);
QWidget* CollisionRuleDialog(IUi& ui, QWidget* owner);

// Editors and the script (ScreenshotsEditors.cpp) ---------------------------------

QWidget* TagPalettePage(IUi& ui, QWidget* owner, int page);

template <int Page>
QWidget* MakeTagPalettePage(IUi& ui, QWidget* owner) {
  return TagPalettePage(ui, owner, Page);
}

extern const char* const kSampleScript;
QWidget* ScriptFrame(IUi& ui, QWidget* owner, const char* script, TScriptCompleter** completion = nullptr);
QWidget* ScriptCompletionPopup(IUi& ui, QWidget* owner);
QWidget* ScriptWindow(IUi& ui, QWidget* owner);
QWidget* ScriptConsole(IUi& ui, QWidget* owner);
QWidget* ScriptFrameLongLine(IUi& ui, QWidget* owner);

// Dialogs (ScreenshotsDialogs.cpp) ------------------------------------------------

QWidget* CommandLineBuilder(IUi& ui, QWidget* owner);
QWidget* ColumnsDialog(IUi& ui, QWidget* owner);
QWidget* GpsValuesDialog(IUi& ui, QWidget* owner);
QWidget* GpsValuesDialogFailed(IUi& ui, QWidget* owner);
QWidget* MetaDataBatchDialog(IUi& ui, QWidget* owner, bool run);
void WaitForTreeRows(QTreeView* tree, const std::string& folder);
std::string PictureFolders();
QWidget* AddDirDialog(IUi& ui, QWidget* owner, bool folderMode);
QWidget* CsvImportDataDialog(IUi& ui, QWidget* owner);
QWidget* CsvImportDataMissingFile(IUi& ui, QWidget* owner);
QWidget* CsvImportDialog(IUi& ui, QWidget* owner);

// Progress and undo (ScreenshotsProgress.cpp) -------------------------------------

QWidget* UndoDialogIn(IUi& ui, QWidget* owner, const char* state);
TBatchProgress& SampleProgress(bool finished);
QWidget* ProgressWindow(QWidget* owner, bool errorPage);
TProgressErrorList SampleErrors();
QWidget* UndoDialogReverted(IUi& ui, QWidget* owner);

}  // namespace screenshots

}  // namespace vant
