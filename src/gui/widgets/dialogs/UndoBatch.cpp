/*
 * Shows a list of past batch runs next to the entries of the chosen one, and has the checked
 * entries undone or a whole run deleted. The dialog holds widgets only: runs, rows and check
 * states live in logic_, and rowsModel_ gives the tree view access to them. Loading fills the job
 * list and ends with no selection; selecting a job makes the logic read that run, after which the
 * model is reset to show it. Every change to the logic's rows has to be followed by a model reset
 * or refresh, and filling_ mutes the selection handler while the code itself changes the job list.
 */
#include "gui/widgets/dialogs/UndoBatch.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <optional>
#include <vector>

#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/Theme.h"
#include "gui/core/WindowWait.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

namespace {

// DesignWidths below must list as many entries as the model has columns, five now, because
// ShowColumnWidths indexes it up to this count.
constexpr int kColumnCount = TUndoRowsModel::kColumnCount;

// Widths at 96 dots per inch: Qt's logical pixels are those already.
std::vector<int> DesignWidths() { return {188, 188, 150, 188, 188}; }

}  // namespace

// The signals are connected before LoadJobs runs as the last step, since filling the list already
// needs every widget in place and may raise selection signals.
TUndoBatchForm::TUndoBatchForm(IUi& ui, QWidget* owner, std::string folder, std::function<TDateTime()> clock)
    : QDialog(owner), ui_(ui), logic_(ui, std::move(folder), std::move(clock)) {
  setObjectName(QStringLiteral("UndoBatchForm"));
  setWindowTitle(tr("Undo Batch"));
  TAppGuiHelper::SetHelpKeyword(this, "undobatch");
  TAppGuiHelper::InstallHelpKey(ui_, this);

  lblUndoDesciption_ = Named(new QLabel(tr("Choose a batch from within the last 30 days to the left and click the "
                                           "button \"Undo this list\" to rollback the batch job."),
                                        this),
                             "lblUndoDesciption");
  lblUndoDesciption_->setWordWrap(true);

  listUndoJobs_ = Named(new QListWidget(this), "listUndoJobs");
  listUndoJobs_->setAccessibleName(tr("Undo jobs"));
  listUndoJobs_->setSelectionMode(QAbstractItemView::SingleSelection);
  listUndoJobs_->setContextMenuPolicy(Qt::CustomContextMenu);
  listUndoJobs_->setMinimumWidth(170);
  listUndoJobs_->setMaximumWidth(260);
  // The rows of damaged files say where the file was kept: whole, over several lines.
  listUndoJobs_->setWordWrap(true);
  listUndoJobs_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  lblSelectUndoJob_ = Named(new QLabel(tr("Select an undo job in the list to the left"), this), "lblSelectUndoJob");
  lblSelectUndoJob_->setAlignment(Qt::AlignCenter);

  listUndoFiles_ = Named(new QTreeView(this), "listUndoFiles");
  listUndoFiles_->setAccessibleName(tr("Files of the undo job"));
  listUndoFiles_->setRootIsDecorated(false);
  listUndoFiles_->setUniformRowHeights(true);
  listUndoFiles_->setSelectionBehavior(QAbstractItemView::SelectRows);
  listUndoFiles_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listUndoFiles_->setContextMenuPolicy(Qt::CustomContextMenu);
  rowsModel_.SetHeaders(
      {tr("Original Item"), tr("Renamed Filename"), tr("Error"), tr("Original Folder"), tr("Renamed Folder")});
  listUndoFiles_->setModel(&rowsModel_);
  // Has to come after setModel: until the model supplies its columns the header has no sections,
  // and setting a width would have no effect.
  ShowColumnWidths({});

  btnUndoList_ = Named(new QPushButton(tr("Undo this list"), this), "btnUndoList");
  btnClose_ = Named(new QPushButton(tr("Close"), this), "btnClose");

  PopupMenu1_ = Named(new QMenu(this), "PopupMenu1");
  QAction* checkAll = PopupMenu1_->addAction(tr("Check all"));
  checkAll->setObjectName(QStringLiteral("Checkall1"));
  QAction* uncheckAll = PopupMenu1_->addAction(tr("Uncheck all"));
  uncheckAll->setObjectName(QStringLiteral("Uncheckall1"));
  QAction* uncheckErroneous = PopupMenu1_->addAction(tr("Uncheck &erroneous items"));
  uncheckErroneous->setObjectName(QStringLiteral("mniUncheckerroneousitems"));
  pmUndoJobs_ = Named(new QMenu(this), "pmUndoJobs");
  QAction* deleteJob = pmUndoJobs_->addAction(tr("Delete..."));
  deleteJob->setObjectName(QStringLiteral("mniDeleteUndoJob"));

  auto* right = new QVBoxLayout;
  right->setContentsMargins(0, 0, 0, 0);
  right->addWidget(lblSelectUndoJob_, 1);
  right->addWidget(listUndoFiles_, 1);
  auto* lists = new QHBoxLayout;
  lists->addWidget(listUndoJobs_);
  lists->addLayout(right, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnUndoList_);
  buttons->addWidget(btnClose_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblUndoDesciption_);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);

  connect(listUndoJobs_, &QListWidget::itemSelectionChanged, this, Guarded(ui_, [this] { JobSelectionChanged(); }));
  connect(btnUndoList_, &QPushButton::clicked, this, Guarded(ui_, [this] { UndoList(); }));
  // reject() ends in the overridden done(), so closing this way also saves the window size.
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
  connect(checkAll, &QAction::triggered, this, Guarded(ui_, [this] {
            logic_.CheckAll(true);
            FillFiles();
          }));
  connect(uncheckAll, &QAction::triggered, this, Guarded(ui_, [this] {
            logic_.CheckAll(false);
            FillFiles();
          }));
  connect(uncheckErroneous, &QAction::triggered, this, Guarded(ui_, [this] {
            logic_.UncheckErroneous();
            FillFiles();
          }));
  connect(deleteJob, &QAction::triggered, this, Guarded(ui_, [this] { DeleteJob(); }));
  connect(listUndoFiles_, &QWidget::customContextMenuRequested, this,
          Guarded(ui_, [this, checkAll, uncheckAll](const QPoint& pos) {
            const bool rows = rowsModel_.rowCount() > 0;
            checkAll->setEnabled(rows);
            uncheckAll->setEnabled(rows);
            // The requested position is relative to the viewport, not to the view with its header,
            // so it is the viewport that maps it. popup() returns at once, which is why the
            // actions are enabled or disabled beforehand.
            PopupMenu1_->popup(listUndoFiles_->viewport()->mapToGlobal(pos));
          }));
  connect(listUndoJobs_, &QWidget::customContextMenuRequested, this,
          Guarded(ui_, [this, deleteJob](const QPoint& pos) {
            deleteJob->setEnabled(logic_.HasSelection());
            pmUndoJobs_->popup(listUndoJobs_->viewport()->mapToGlobal(pos));
          }));

  // The rows show an undo's outcome while its message is up.
  logic_.RowsChanged = [this] { FillFiles(); };
  // The fixed size goes first so that a size restored by the next call replaces it.
  resize(1000, 460);
  TAppGuiHelper::RestoreWindowSize(this);
  LoadJobs();
}

void TUndoBatchForm::LoadJobs() {
  // Read beside the window: the first listing after an update reads each run whole.
  TWindowWait wait(ui_, "txtanalyzingfiles");
  // The callback returns nothing, so unlike the one in JobSelectionChanged it gives the logic no
  // answer to stop on.
  logic_.LoadJobs([&wait] { wait.Breathe(0); });
  FillJobs();
}

// Keeps list row n equal to entry n of JobRows(), because JobSelectionChanged passes the list row
// to the logic as an index. Damaged entries therefore get a row too; leaving them out would shift
// each later index.
void TUndoBatchForm::FillJobs() {
  filling_ = true;
  listUndoJobs_->clear();
  for (const TUndoJobRow& row : logic_.JobRows()) {
    auto* item = new QListWidgetItem(ToQString(row.Caption), listUndoJobs_);
    if (row.Damaged) {
      // Put aside by the listing: shown so the user knows, but not a run to choose.
      item->setFlags(Qt::ItemIsEnabled);
      item->setForeground(ThemeColours().ErrorText);
      item->setToolTip(ToQString(row.Caption));
    }
  }
  filling_ = false;
  ShowNoSelection();
}

// The logic drops its run before the model is reset, so the view never asks for rows that are
// gone. The job list's own highlight is left to the callers.
void TUndoBatchForm::ShowNoSelection() {
  logic_.ClearSelection();
  lblSelectUndoJob_->show();
  listUndoFiles_->hide();
  rowsModel_.Reset();
  btnUndoList_->setEnabled(false);
}

void TUndoBatchForm::SelectJob(int row) {
  // A row that becomes selected reads its run through the selection's signal; only a
  // row already selected needs the read asked for, or the run would be read twice.
  const QListWidgetItem* item = listUndoJobs_->item(row);
  // Must be read before setCurrentRow, which would make the answer true for a newly selected row
  // as well. A row outside the list gives a null item and counts as not selected.
  const bool selectedAlready = item != nullptr && item->isSelected();
  listUndoJobs_->setCurrentRow(row);
  if (selectedAlready) JobSelectionChanged();
}

void TUndoBatchForm::ChooseRun(const std::string& fileName) {
  // Tests whether there is a row, not its number, so row 0 is selected like the others.
  if (const std::optional<size_t> row = logic_.JobRowOf(fileName)) SelectJob(static_cast<int>(*row));
}

void TUndoBatchForm::JobSelectionChanged() {
  if (filling_) return;
  const QList<QListWidgetItem*> selected = listUndoJobs_->selectedItems();
  // With nothing selected the handler stops here, and the logic and the file rows stay as they
  // are.
  if (selected.isEmpty()) return;
  const int row = listUndoJobs_->row(selected.first());
  if (row < 0) return;
  // The run's file is read beside the window (a run may hold 100,000 entries): the
  // rows of the run shown before go first, since the logic lets them go.
  logic_.ClearSelection();
  rowsModel_.Reset();
  TWindowWait wait(ui_, "txtanalyzingfiles");
  wait.ShowAfterMs = ProgressAfterMs;
  bool cancelled = false;
  // A false result alone does not tell a cancelled read from one that failed otherwise, so the
  // callback also records the cancel: Turn() returning false sets cancelled to true and hands
  // false to the logic.
  const bool chosen = logic_.SelectJob(static_cast<size_t>(row), [&wait, &cancelled] {
    cancelled = !wait.Turn(0, 0);
    return !cancelled;
  });
  wait.End();
  if (!chosen) {
    // A cancelled run is not chosen: a click on it again reads it again.
    if (cancelled) {
      // Clearing the selection raises itemSelectionChanged and would enter this method again; the
      // flag makes that inner call return at once.
      filling_ = true;
      listUndoJobs_->clearSelection();
      filling_ = false;
    }
    ShowNoSelection();
    return;
  }
  lblSelectUndoJob_->hide();
  listUndoFiles_->show();
  btnUndoList_->setEnabled(true);
  // Two captions depend on the run, so they can be asked for only once it is chosen. They fill the
  // second and fifth columns; the order must match the headers set in the constructor.
  const auto [renamed, renamedPath] = logic_.ModeColumnCaptions();
  rowsModel_.SetHeaders({tr("Original Item"), ToQString(renamed), tr("Error"), tr("Original Folder"),
                         ToQString(renamedPath)});
  rowsModel_.Reset();
}

void TUndoBatchForm::FillFiles() { rowsModel_.RowsChanged(); }

void TUndoBatchForm::UndoList() {
  bool reloaded = false;
  {
    TWaitCursor wait;
    // Copied at each undo, so a changed ProgressAfterMs counts from the next one on.
    logic_.ProgressAfterMs = ProgressAfterMs;
    reloaded = logic_.UndoChecked();
  }
  if (reloaded) {
    // A true result means the job rows are to be shown afresh, which also drops the selection.
    // Otherwise the run stays selected and only its rows are refreshed, keeping each entry's
    // outcome in view.
    FillJobs();
  } else {
    FillFiles();
  }
}

void TUndoBatchForm::DeleteJob() {
  // On false the list and the selection stay untouched.
  if (logic_.DeleteSelectedJob()) FillJobs();
}

void TUndoBatchForm::ShowColumnWidths(const std::string& stored) {
  std::vector<int> widths = DesignWidths();
  ApplyUndoColumnWidths(stored, widths);
  for (int c = 0; c < kColumnCount; ++c) listUndoFiles_->setColumnWidth(c, widths[static_cast<size_t>(c)]);
}

// Counterpart of ShowColumnWidths. Both go by the model's column number, so headers dragged into
// another order do not mix up the widths.
std::string TUndoBatchForm::ColumnWidths() const {
  std::vector<int> widths;
  for (int c = 0; c < kColumnCount; ++c) widths.push_back(listUndoFiles_->columnWidth(c));
  return UndoColumnWidthsText(widths);
}

// Accepting and rejecting both pass through here. The size is saved first, while the dialog is
// still open, as the base call hides it.
void TUndoBatchForm::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

}  // namespace vant
