// The screenshot tool's progress and undo fixtures: a sample batch's progress and
// errors, the undo dialog over sample runs.

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <iterator>
#include <string>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/methods/Undo.h"
#include "gui/app/ScreenshotFixtures.h"
#include "gui/core/BatchProgress.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/dialogs/UndoBatch.h"
#include "gui/widgets/progress/Progress.h"
#include "platform/AtomicFile.h"

namespace vant::screenshots {

// The undo dialog over a folder of three runs, the newest selected: three photos renamed
// and still in place, one whose renamed file is gone and one whose old name is taken
// again; a damaged undo file is listed below the runs. Each picture has a folder of its
// own (`state`): runs saved for one must not be listed in the other.
QWidget* UndoDialogIn(IUi& ui, QWidget* owner, const char* state) {
  const std::string base = SampleFolder(state);
  const std::string undo = base + "UndoLists/";
  const std::string photos = base + "Pictures/";
  const char* const names[] = {"IMG_0001.jpg", "IMG_0002.jpg", "IMG_0003.jpg", "IMG_0004.jpg", "IMG_0005.jpg"};
  QDir().mkpath(ToQString(photos));
  QDir().mkpath(ToQString(undo));
  TUndoList list;
  for (const char* name : names) {
    const std::string renamed = std::string("Beach ") + (name + 4);
    WriteFileAtomic(photos + renamed, name);
    list.Add(photos + name, photos + renamed);
  }
  ::unlink((photos + "Beach 0004.jpg").c_str());
  WriteFileAtomic(photos + "IMG_0005.jpg", "a new photo under the old name");
  const std::time_t now = kSampleTime;
  TUndoList older;
  older.BatchMode = TBatchMode::Move;
  older.Add(photos + "notes.txt", base + "Documents/notes.txt");
  older.SaveToUndoFolder(undo, now - 2 * 86400);
  older.SaveToUndoFolder(undo, now - 3600);
  list.SaveToUndoFolder(undo, now);
  WriteFileAtomic(undo + "1765000000.json", "{\"datetime\": ");
  StampSampleTimes(base);
  auto* dialog = new TUndoBatchForm(ui, owner, undo, SampleNow);
  dialog->SelectJob(0);
  return dialog;
}

// A real batch of six photos: four renamed, one left as it was, one failed.
TBatchProgress& SampleProgress(bool finished) {
  static TBatchProgress running(6);
  static TBatchProgress done(6);
  static bool filled = false;
  if (!filled) {
    filled = true;
    struct TRow {
      const char* Name;
      const char* NewName;
      int Code;
    };
    const TRow rows[] = {{"IMG_0001.jpg", "Holiday 001.jpg", 100}, {"IMG_0002.jpg", "Holiday 002.jpg", 100},
                         {"IMG_0003.jpg", "Holiday 002.jpg", 109}, {"IMG_0004.jpg", "Holiday 004.jpg", 100},
                         {"IMG_0005.jpg", "Holiday 005.jpg", 129}, {"notes.txt", "notes.txt", 100}};
    for (size_t i = 0; i < std::size(rows); ++i) {
      TRenInfo item(std::string("/home/anna/Pictures/Summer 2024/") + rows[i].Name, true);
      item.NewPath = item.Path;
      item.NewName = rows[i].NewName;
      item.SetErrorCode(rows[i].Code);
      if (i < 3) running.ItemDone(item);
      done.ItemDone(item);
    }
    done.FinishSummary();
  }
  return finished ? done : running;
}

QWidget* ProgressWindow(QWidget* owner, bool errorPage) {
  auto* window = new TProgress(SampleProgress(true), owner);
  window->ShowSummary();
  if (errorPage) window->ShowErrorPage();
  return window;
}

TProgressErrorList SampleErrors() {
  TProgressErrorList errors;
  errors.Rows = {{"/home/anna/Pictures/Summer 2024/IMG_0003.jpg", "(109) " + GetStatusText(109)},
                 {"/home/anna/Pictures/Summer 2024/IMG_0007.jpg", "(105) " + GetStatusText(105)}};
  errors.Total = 8;
  errors.Failed = 2;
  return errors;
}

// The undo dialog right after "Undo this list" over the sample runs: reverted rows and
// the two that could not be reverted (the message box it shows is closed).
QWidget* UndoDialogReverted(IUi& ui, QWidget* owner) {
  auto* dialog = static_cast<TUndoBatchForm*>(UndoDialogIn(ui, owner, "reverted"));
  dialog->show();
  QTimer::singleShot(300, [] {
    if (QWidget* message = QApplication::activeModalWidget()) message->close();
  });
  dialog->findChild<QPushButton*>(QStringLiteral("btnUndoList"))->click();
  return dialog;
}

}  // namespace vant::screenshots
