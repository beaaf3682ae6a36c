// UndoBatch: TUndoBatchForm, the undo dialog (objectName "UndoBatchForm"): the runs of
// the last 30 days on the left, the selected run's entries with a state each on the
// right (a model over the logic's rows: a run may hold 100,000), and "Undo this list" reversing the checked entries (TUndoBatchLogic).
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "gui/core/UndoBatchLogic.h"
#include "gui/core/UndoRowsModel.h"
#include "gui/core/WindowWait.h"
#include "platform/DateTime.h"

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTreeView;

namespace vant {

class IUi;

class TUndoBatchForm : public QDialog {
  Q_OBJECT

 public:
  // `ui` must outlive the dialog; `folder` empty: the data folder's undo folder;
  // `clock`: the local time the 30-day purge counts back from.
  TUndoBatchForm(IUi& ui, QWidget* owner, std::string folder = {}, std::function<TDateTime()> clock = Now);

  TUndoBatchLogic& Logic() { return logic_; }
  // The list's column widths as stored (UndoColumnWidthsText; the design widths where
  // a stored one is missing or unusable), and as the user left them.
  void ShowColumnWidths(const std::string& stored);
  std::string ColumnWidths() const;
  // The job list again and no selection.
  void LoadJobs();
  // Selects job row `row` as a click would.
  void SelectJob(int row);
  // Selects the run whose undo file is `fileName`, else the newest run, as a click
  // would; nothing without a run.
  void ChooseRun(const std::string& fileName);
  // "Undo this list".
  void UndoList();

  // How long choosing a run or an undo may take before the adding window shows its
  // progress, with Cancel (tests make it 0).
  int ProgressAfterMs = TWindowWait::kShowAfterMs;

 protected:
  void done(int result) override;

 private:
  // The logic's job rows into listUndoJobs, and no selection.
  void FillJobs();
  void ShowNoSelection();
  void JobSelectionChanged();
  // The rows' ticks or states changed: the view repaints them.
  void FillFiles();
  void DeleteJob();

  IUi& ui_;
  TUndoBatchLogic logic_;
  TUndoRowsModel rowsModel_{logic_};
  bool filling_ = false;
  QLabel* lblUndoDesciption_ = nullptr;
  QListWidget* listUndoJobs_ = nullptr;
  QLabel* lblSelectUndoJob_ = nullptr;
  QTreeView* listUndoFiles_ = nullptr;
  QPushButton* btnUndoList_ = nullptr;
  QPushButton* btnClose_ = nullptr;
  QMenu* PopupMenu1_ = nullptr;
  QMenu* pmUndoJobs_ = nullptr;
};

}  // namespace vant
