// TfrmCSVImport, the import of new names for existing files or folders (CsvDialogs.h).
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/items/list/StatusCodes.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/dialogs/AddDir.h"
#include "gui/widgets/dialogs/CsvDialogs.h"

namespace vant {

namespace {

// Column numbers offered; beyond the import's widest record nothing is found anyway.
constexpr int kMaxColumnNumber = 2048;

// The range is set here, before the stored number goes in, because QSpinBox clamps values to its
// range: a stored 5000 would show as 2048. The minimum is 1 for the original name's column and 0
// for the optional one.
QSpinBox* ColumnEdit(QWidget* owner, const char* name, int minimum) {
  auto* edit = Named(new QSpinBox(owner), name);
  edit->setRange(minimum, kMaxColumnNumber);
  return edit;
}

}  // namespace

TfrmCSVImport::TfrmCSVImport(IUi& ui, const TCsvImportSettings& shown, bool folderMode, QWidget* owner)
    : TCsvImportForm(ui, shown, owner), folderMode_(folderMode) {
  setObjectName(QStringLiteral("frmCSVImport"));
  setWindowTitle(tr("CSV Import"));
  TAppGuiHelper::SetHelpKeyword(this, "csvimport");
  FoundText_ = GetStatusText(scOk);
  NotFoundText_ = GetStatusText(scSourceMissing);
  // The model exists before the table is told to use it. Its unique_ptr is released with the
  // dialog's members, before the QDialog part deletes the remaining child widgets.
  model_ = std::make_unique<TCsvNamesModel>(FoundText_, NotFoundText_, this);

  lblColumnSeparator_->setText(tr("Delimiter:"));
  auto* lblBaseFolder = Named(new QLabel(tr("Base folder for original files:"), this), "lblBaseFolder");
  edtBaseFolder_ = Named(new QLineEdit(this), "edtBaseFolder");
  lblBaseFolder->setBuddy(edtBaseFolder_);
  btnBaseFolder_ = Named(new QPushButton(QStringLiteral("..."), this), "btnBaseFolder");
  auto* lblOriginal = Named(new QLabel(tr("Column for original filename:"), this), "lblColumnOriginalFilename");
  edtOriginalFilenameColumn_ = ColumnEdit(this, "edtOriginalFilenameColumn", 1);
  lblOriginal->setBuddy(edtOriginalFilenameColumn_);
  auto* lblNew = Named(new QLabel(tr("Column for new filename: (optional)"), this), "lblColumnNewFilename");
  edtNewFilenameColumn_ = ColumnEdit(this, "edtNewFilenameColumn", 0);
  lblNew->setBuddy(edtNewFilenameColumn_);

  model_->SetHeaders({tr("Original filename"), tr("New filename"), tr("Status")});
  lstCSV_->setModel(model_.get());
  lstCSV_->setColumnWidth(TCsvNamesModel::ncOriginal, 375);
  lstCSV_->setColumnWidth(TCsvNamesModel::ncNew, 313);
  lstCSV_->setColumnWidth(TCsvNamesModel::ncStatus, 125);
  // The status takes the width left, so "Cannot find source file" shows whole.
  lstCSV_->horizontalHeader()->setStretchLastSection(true);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  // The shared part fills grid rows 0 (file), 1 (the note under it) and 3 (delimiter, header,
  // encoding). Row 2 is left free for the base folder and row 4 for the two column numbers, so
  // moving one row means renumbering the others.
  PlaceFileRows(grid, 0, 3);
  PlaceFileRow(grid, 2, lblBaseFolder, edtBaseFolder_, btnBaseFolder_);
  grid->addWidget(lblOriginal, 4, 0);
  auto* columnRow = new QHBoxLayout;
  columnRow->addWidget(edtOriginalFilenameColumn_);
  columnRow->addSpacing(16);
  columnRow->addWidget(lblNew);
  columnRow->addWidget(edtNewFilenameColumn_);
  columnRow->addStretch(1);
  grid->addLayout(columnRow, 4, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(lstCSV_, 1);
  layout->addLayout(TAppGuiHelper::ArrangeOKCancel(btnOK_, btnCancel_));

  // Tab goes down the rows as they show: the shared fields and the buttons were made
  // before this dialog's own, and Tab reached "Base folder" only after Cancel.
  QWidget* const tabOrder[] = {edtFilename_,
                               btnFilename_,
                               edtBaseFolder_,
                               btnBaseFolder_,
                               edtColumnSeparator_,
                               chkFirstLineHeader_,
                               cbEncoding_,
                               edtOriginalFilenameColumn_,
                               edtNewFilenameColumn_,
                               lstCSV_,
                               btnOK_,
                               btnCancel_};
  // Each call places one widget behind the one before it, so the pairs must be linked from front
  // to back. The twelve widgets take eleven calls, which is why the index starts at 1.
  for (size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  // The stored options go into the controls before their change signals are connected below. In
  // the other order, filling in the column numbers would already start the parse timer.
  ShowFormat();
  const TCsvImportSettings& stored = Shown();
  edtBaseFolder_->setText(ToQString(stored.BaseFolder));
  edtOriginalFilenameColumn_->setValue(stored.ColumnOriginal);
  edtNewFilenameColumn_->setValue(stored.ColumnNew);
  WatchForParse(edtBaseFolder_);
  // qOverload<>() picks the start() without an argument. QTimer also has start(int), which would
  // take the spin box's new value as its interval, so column 3 would be parsed after 3 ms.
  // Starting a running timer begins its wait again, so quick steps through the numbers end in one
  // parse.
  for (QSpinBox* edit : {edtOriginalFilenameColumn_, edtNewFilenameColumn_}) {
    connect(edit, &QSpinBox::valueChanged, ParseFileTimer(), qOverload<>(&QTimer::start));
  }
  connect(btnBaseFolder_, &QPushButton::clicked, this, Guarded(ui_, [this] { btnBaseFolderClick(); }));
  connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);

  resize(900, 480);
  TAppGuiHelper::RestoreWindowSize(this);
}

// An empty result leaves the typed folder as it was.
void TfrmCSVImport::btnBaseFolderClick() {
  const std::string folder =
      TAddDir::SelectFolderForImport(ui_, this, ToUtf8(edtBaseFolder_->text()));
  if (!folder.empty()) edtBaseFolder_->setText(ToQString(folder));
}

// Builds the table in three steps: empty the list and lock OK, take the options from the controls,
// then split on the worker and show the result. Each early return therefore leaves an empty list
// with OK disabled, never old rows under new options.
void TfrmCSVImport::Parse() {
  // The rows the list showed go first: the split may need their room.
  model_->Show({});
  btnOK_->setEnabled(false);
  // This copy of the pointer, and the one in the lambda, keep the text alive until the work ends,
  // even if the form loads another file meanwhile.
  const std::shared_ptr<const std::string> text = Text();
  if (!text) return;
  // The controls are read here, on the window's thread, since widgets must not be touched from a
  // worker. The work gets only plain values.
  TCsvNameOptions options;
  options.BaseFolder = ToUtf8(edtBaseFolder_->text());
  options.Header = chkFirstLineHeader_->isChecked();
  options.OriginalColumn = edtOriginalFilenameColumn_->value();
  options.NewColumn = edtNewFilenameColumn_->value();
  options.FolderMode = folderMode_;
  // Split and ticked beside the window; whether each source exists is looked up as
  // its row is shown.
  auto rows = std::make_shared<TCsvNameRows>();
  // The lambda captures by value and leaves `this` out, so work that was given up can still finish
  // writing into its own rows without reaching the dialog.
  if (!RunBeside([rows, text, options, delimiter = Delimiter()] {
        *rows = TCsvNameRows(SplitCsv(*text, delimiter), options);
      }))
    return;
  // The rows are moved only after RunBeside returned true; before that the worker may still be
  // writing them.
  model_->Show(std::move(*rows));
  btnOK_->setEnabled(model_->Rows().AnyTickedAtFirst());
}

// Walks the whole table and collects row indices: with four rows of which 1 and 3 are unticked,
// the result is 0 and 2. The indices hold only until the next Show replaces the table.
std::vector<size_t> TfrmCSVImport::TickedRows() const {
  std::vector<size_t> ticked;
  const TCsvNameRows& rows = model_->Rows();
  for (size_t row = 0; row < rows.Count(); ++row)
    if (rows.Ticked(row)) ticked.push_back(row);
  return ticked;
}

// Entry i belongs to the same row as entry i of GetNewNames, since both follow TickedRows. A
// caller pairing the two must fetch them without a tick changing or a parse running in between.
std::vector<std::string> TfrmCSVImport::GetOriginalNames() const {
  std::vector<std::string> names;
  for (const size_t row : TickedRows()) names.push_back(model_->Rows().Source(row));
  return names;
}

std::vector<std::string> TfrmCSVImport::GetNewNames() const {
  std::vector<std::string> names;
  for (const size_t row : TickedRows()) names.push_back(model_->Rows().NewName(row));
  return names;
}

// Starts from the shared format and overwrites the three values this dialog adds. It reads the
// live controls, so it works after Cancel as well, but the dialog must still exist.
TCsvImportSettings TfrmCSVImport::Settings() const {
  TCsvImportSettings settings = FormatShown();
  settings.BaseFolder = ToUtf8(edtBaseFolder_->text());
  settings.ColumnOriginal = edtOriginalFilenameColumn_->value();
  settings.ColumnNew = edtNewFilenameColumn_->value();
  return settings;
}

// OK and Cancel both end here, so the size is kept either way. It is saved first, while the window
// is still showing.
void TfrmCSVImport::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

}  // namespace vant
