// TfrmCSVImport, the import of new names for existing files or folders (CsvDialogs.h).
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

#include "core/items/list/StatusCodes.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/Theme.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/dialogs/AddDir.h"
#include "gui/widgets/dialogs/CsvDialogs.h"

namespace vant {

namespace {

enum TNameColumn { ncOriginal = 0, ncNew = 1, ncStatus = 2 };
// Each list entry keeps the index of its row.
constexpr int kRowIndexRole = Qt::UserRole;
// Column numbers offered; beyond the import's widest record nothing is found anyway.
constexpr int kMaxColumnNumber = 2048;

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

  lblColumnSeparator_->setText(tr("Delimiter:"));
  auto* lblBaseFolder = Named(new QLabel(tr("Base folder for original files:"), this), "lblBaseFolder");
  edtBaseFolder_ = Named(new QLineEdit(this), "edtBaseFolder");
  lblBaseFolder->setBuddy(edtBaseFolder_);
  auto* btnBaseFolder = Named(new QPushButton(QStringLiteral("..."), this), "btnBaseFolder");
  auto* lblOriginal = Named(new QLabel(tr("Column for original filename:"), this), "lblColumnOriginalFilename");
  edtOriginalFilenameColumn_ = ColumnEdit(this, "edtOriginalFilenameColumn", 1);
  lblOriginal->setBuddy(edtOriginalFilenameColumn_);
  auto* lblNew = Named(new QLabel(tr("Column for new filename: (optional)"), this), "lblColumnNewFilename");
  edtNewFilenameColumn_ = ColumnEdit(this, "edtNewFilenameColumn", 0);
  lblNew->setBuddy(edtNewFilenameColumn_);

  lstCSV_->setColumnCount(3);
  lstCSV_->setHeaderLabels({tr("Original filename"), tr("New filename"), tr("Status")});
  lstCSV_->setColumnWidth(ncOriginal, 375);
  lstCSV_->setColumnWidth(ncNew, 313);
  lstCSV_->setColumnWidth(ncStatus, 125);
  // The status takes the width left, so "Cannot find source file" shows whole.
  lstCSV_->header()->setStretchLastSection(true);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  PlaceFileRows(grid, 0, 2);
  PlaceFileRow(grid, 1, lblBaseFolder, edtBaseFolder_, btnBaseFolder);
  grid->addWidget(lblOriginal, 3, 0);
  auto* columnRow = new QHBoxLayout;
  columnRow->addWidget(edtOriginalFilenameColumn_);
  columnRow->addSpacing(16);
  columnRow->addWidget(lblNew);
  columnRow->addWidget(edtNewFilenameColumn_);
  columnRow->addStretch(1);
  grid->addLayout(columnRow, 3, 1);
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
                               btnBaseFolder,
                               edtColumnSeparator_,
                               chkFirstLineHeader_,
                               cbEncoding_,
                               edtOriginalFilenameColumn_,
                               edtNewFilenameColumn_,
                               lstCSV_,
                               btnOK_,
                               btnCancel_};
  for (size_t i = 1; i < std::size(tabOrder); ++i) setTabOrder(tabOrder[i - 1], tabOrder[i]);

  ShowFormat();
  const TCsvImportSettings& stored = Shown();
  edtBaseFolder_->setText(ToQString(stored.BaseFolder));
  edtOriginalFilenameColumn_->setValue(stored.ColumnOriginal);
  edtNewFilenameColumn_->setValue(stored.ColumnNew);
  WatchForParse(edtBaseFolder_);
  for (QSpinBox* edit : {edtOriginalFilenameColumn_, edtNewFilenameColumn_}) {
    connect(edit, &QSpinBox::valueChanged, ParseFileTimer(), qOverload<>(&QTimer::start));
  }
  connect(btnBaseFolder, &QPushButton::clicked, this, Guarded(ui_, [this] { btnBaseFolderClick(); }));
  // A tick set by hand greys or colours its row; the Import button stays as it is.
  connect(lstCSV_, &QTreeWidget::itemChanged, this, Guarded(ui_, [this](QTreeWidgetItem* row, int column) {
            if (column == ncOriginal) PaintRow(row);
          }));
  connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);

  resize(900, 480);
  TAppGuiHelper::RestoreWindowSize(this);
}

void TfrmCSVImport::btnBaseFolderClick() {
  const std::string folder =
      TAddDir::SelectFolderForImport(ui_, this, ToUtf8(edtBaseFolder_->text()));
  if (!folder.empty()) edtBaseFolder_->setText(ToQString(folder));
}

void TfrmCSVImport::Parse() {
  TCsvNameOptions options;
  options.BaseFolder = ToUtf8(edtBaseFolder_->text());
  options.Header = chkFirstLineHeader_->isChecked();
  options.OriginalColumn = edtOriginalFilenameColumn_->value();
  options.NewColumn = edtNewFilenameColumn_->value();
  options.FolderMode = folderMode_;
  rows_ = BuildCsvNameRows(Records(), options);

  const QSignalBlocker block(lstCSV_);
  QList<QTreeWidgetItem*> entries;
  bool anyTicked = false;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const TCsvNameRow& row = rows_[i];
    auto* entry = new QTreeWidgetItem;
    entry->setText(ncOriginal, ToQString(row.Original));
    entry->setText(ncNew, ToQString(row.NewName));
    if (!row.Original.empty()) entry->setText(ncStatus, ToQString(row.Found ? FoundText_ : NotFoundText_));
    entry->setData(ncOriginal, kRowIndexRole, static_cast<qulonglong>(i));
    entry->setCheckState(ncOriginal, row.Checked ? Qt::Checked : Qt::Unchecked);
    // A row without a source cannot be ticked.
    if (row.Original.empty()) entry->setFlags(entry->flags() & ~Qt::ItemIsUserCheckable);
    anyTicked = anyTicked || row.Checked;
    PaintRow(entry);
    entries << entry;
  }
  lstCSV_->addTopLevelItems(entries);
  btnOK_->setEnabled(anyTicked);
}

void TfrmCSVImport::PaintRow(QTreeWidgetItem* entry) {
  const QSignalBlocker block(lstCSV_);
  const size_t index = entry->data(ncOriginal, kRowIndexRole).toULongLong();
  const bool ticked = entry->checkState(ncOriginal) == Qt::Checked && index < rows_.size() &&
                      !rows_[index].Original.empty();
  const QBrush grey(QColor(0x80, 0x80, 0x80));
  for (int c = ncOriginal; c <= ncStatus; ++c) entry->setForeground(c, ticked ? QBrush() : grey);
  if (ticked && !rows_[index].Found) entry->setForeground(ncNew, ThemeColours().ErrorText);
}

std::vector<const TCsvNameRow*> TfrmCSVImport::TickedRows() const {
  std::vector<const TCsvNameRow*> ticked;
  for (int i = 0; i < lstCSV_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* entry = lstCSV_->topLevelItem(i);
    const size_t index = entry->data(ncOriginal, kRowIndexRole).toULongLong();
    if (entry->checkState(ncOriginal) == Qt::Checked && index < rows_.size() && !rows_[index].Source.empty()) {
      ticked.push_back(&rows_[index]);
    }
  }
  return ticked;
}

std::vector<std::string> TfrmCSVImport::GetOriginalNames() const {
  std::vector<std::string> names;
  for (const TCsvNameRow* row : TickedRows()) names.push_back(row->Source);
  return names;
}

std::vector<std::string> TfrmCSVImport::GetNewNames() const {
  std::vector<std::string> names;
  for (const TCsvNameRow* row : TickedRows()) names.push_back(row->NewName);
  return names;
}

TCsvImportSettings TfrmCSVImport::Settings() const {
  TCsvImportSettings settings = FormatShown();
  settings.BaseFolder = ToUtf8(edtBaseFolder_->text());
  settings.ColumnOriginal = edtOriginalFilenameColumn_->value();
  settings.ColumnNew = edtNewFilenameColumn_->value();
  return settings;
}

void TfrmCSVImport::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

}  // namespace vant
