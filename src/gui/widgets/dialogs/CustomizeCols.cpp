/*
 * Lets the user move columns between an available and a selected list, order them and set their
 * widths. Each button changes the working state in logic_ first; FillLists then rebuilds both
 * lists from it, so the widgets hold no state of their own except the current rows. Those current
 * rows are the arguments of the next change, and the width field follows the current row of the
 * selected list. The grid's list, held by reference, is written once, when OK calls Apply; Cancel
 * simply drops the working state.
 */
#include "gui/widgets/dialogs/CustomizeCols.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/AccessibleNames.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

namespace {

// Clearing loses the current row, so it is set again afterwards. A row outside the list, such as
// -1, leaves no row current.
void FillList(QListWidget* list, const std::vector<TColumn>& columns, int row) {
  list->clear();
  for (const TColumn& column : columns) list->addItem(ToQString(column.Caption()));
  if (row >= 0 && row < list->count()) list->setCurrentRow(row);
}

}  // namespace

TCustomizeCols::TCustomizeCols(IUi& ui, TColumnList& columns, bool fileMode, QWidget* owner)
    : QDialog(owner), ui_(ui), columns_(columns), logic_(columns, fileMode) {
  setObjectName(QStringLiteral("CustomizeCols"));
  setWindowTitle(tr("Columns"));

  auto* lblAvailable = Named(new QLabel(tr("Available columns:"), this), "lblAvailable");
  lstUnselected_ = Named(new QListWidget(this), "lstUnselected");
  NameByLabel(lblAvailable, lstUnselected_);
  auto* lblSelected = Named(new QLabel(tr("Selected columns:"), this), "lblSelected");
  lstColumns_ = Named(new QListWidget(this), "lstColumns");
  NameByLabel(lblSelected, lstColumns_);
  auto* btnAdd = Named(new QPushButton(QStringLiteral(">"), this), "btnAdd");
  auto* btnRemove = Named(new QPushButton(QStringLiteral("<"), this), "btnRemove");
  auto* btnRemoveAll = Named(new QPushButton(QStringLiteral("<<"), this), "btnRemoveAll");
  // Arrows say nothing read aloud.
  btnAdd->setAccessibleName(tr("Add"));
  btnRemove->setAccessibleName(tr("Remove"));
  btnRemoveAll->setAccessibleName(tr("Remove all"));
  auto* btnDefault = Named(new QPushButton(tr("Default"), this), "btnDefault");
  auto* btnTop = Named(new QPushButton(tr("&Top"), this), "btnTop");
  auto* btnUp = Named(new QPushButton(tr("&Up"), this), "btnUp");
  auto* btnDown = Named(new QPushButton(tr("&Down"), this), "btnDown");
  auto* btnBottom = Named(new QPushButton(tr("&Bottom"), this), "btnBottom");
  auto* lblColumnWidth = Named(new QLabel(tr("Column &Width:"), this), "lblColumnWidth");
  edtColumnWidth_ = Named(new QLineEdit(this), "edtColumnWidth");
  // Together with the digits-only validator this limits the width to 0 to 999. The pattern also
  // accepts an empty text, so the field can be cleared while a new number is typed, and
  // SetWidthText is then handed an empty string.
  edtColumnWidth_->setMaxLength(3);
  edtColumnWidth_->setContextMenuPolicy(Qt::NoContextMenu);
  edtColumnWidth_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  edtColumnWidth_->setMaximumWidth(60);
  lblColumnWidth->setBuddy(edtColumnWidth_);
  btnOK_ = Named(new QPushButton(tr("OK"), this), "btnOK");
  btnOK_->setDefault(true);
  btnCancel_ = Named(new QPushButton(tr("Cancel"), this), "btnCancel");

  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  for (QPushButton* button : {btnAdd, btnRemove, btnRemoveAll}) middle->addWidget(button);
  middle->addSpacing(12);
  middle->addWidget(btnDefault);
  middle->addStretch(1);
  auto* order = new QVBoxLayout;
  order->addStretch(1);
  for (QPushButton* button : {btnTop, btnUp, btnDown, btnBottom}) order->addWidget(button);
  order->addStretch(1);
  auto* width = new QHBoxLayout;
  width->addWidget(lblColumnWidth);
  width->addWidget(edtColumnWidth_);
  width->addStretch(1);
  auto* grid = new QGridLayout;
  grid->addWidget(lblAvailable, 0, 0);
  grid->addWidget(lstUnselected_, 1, 0);
  grid->addLayout(middle, 1, 1);
  grid->addWidget(lblSelected, 0, 2);
  grid->addWidget(lstColumns_, 1, 2);
  grid->addLayout(order, 1, 3);
  grid->addLayout(width, 2, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addSpacing(8);
  layout->addLayout(TAppGuiHelper::ArrangeOKCancel(btnOK_, btnCancel_));

  // The available list keeps its row number, so the column that followed the added one becomes
  // current and repeated clicks take one column after another. The row returned by Add becomes
  // current on the selected side.
  connect(btnAdd, &QPushButton::clicked, this, Guarded(ui_, [this] {
            const int row = logic_.Add(lstUnselected_->currentRow());
            FillLists(lstUnselected_->currentRow(), row);
          }));
  // The mirror of Add: the returned row belongs to the available list, and the selected list keeps
  // its row number.
  connect(btnRemove, &QPushButton::clicked, this, Guarded(ui_, [this] {
            const int row = logic_.Remove(lstColumns_->currentRow());
            FillLists(row, lstColumns_->currentRow());
          }));
  // With nothing left to select, -1 asks for no current row, which also disables the width field.
  connect(btnRemoveAll, &QPushButton::clicked, this, Guarded(ui_, [this] {
            logic_.RemoveAll();
            FillLists(lstUnselected_->currentRow(), -1);
          }));
  connect(btnDefault, &QPushButton::clicked, this, Guarded(ui_, [this] {
            logic_.Default();
            FillLists(-1, -1);
          }));
  // The four buttons differ only in the target row they ask for. Up on row 0 asks for -1 and Down
  // on the last row for one past the end; neither is checked here, the answer of MoveTo decides.
  connect(btnTop, &QPushButton::clicked, this, Guarded(ui_, [this] { MoveSelected(0); }));
  connect(btnUp, &QPushButton::clicked, this, Guarded(ui_, [this] { MoveSelected(lstColumns_->currentRow() - 1); }));
  connect(btnDown, &QPushButton::clicked, this,
          Guarded(ui_, [this] { MoveSelected(lstColumns_->currentRow() + 1); }));
  connect(btnBottom, &QPushButton::clicked, this, Guarded(ui_, [this] { MoveSelected(lstColumns_->count() - 1); }));
  connect(lstColumns_, &QListWidget::currentRowChanged, this, Guarded(ui_, [this] { SelectedRowChanged(); }));
  // textEdited reports typing only. SelectedRowChanged fills the field with setText, which does
  // not raise it, so showing another column's width never writes a width back.
  connect(edtColumnWidth_, &QLineEdit::textEdited, this, Guarded(ui_, [this](const QString& text) {
            logic_.SetWidthText(lstColumns_->currentRow(), ToUtf8(text));
          }));
  // Apply comes before accept, so if it throws, the dialog is not closed as accepted.
  connect(btnOK_, &QPushButton::clicked, this, Guarded(ui_, [this] {
            logic_.Apply(columns_);
            accept();
          }));
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

  // This first fill comes after the connections and makes the first row of each list current, if
  // there is one.
  FillLists(0, 0);
  resize(520, 400);
  TAppGuiHelper::RestoreWindowSize(this);
}

// Rows past the end move to the last entry: with row 2 current in a list that shrank from three to
// two, min(2, 1) gives 1. An empty list gives -1, no current row. The logic must be changed before
// this call, since row signals raised while the lists fill already read from it. The closing call
// refreshes the width even when the lists signal no row change.
void TCustomizeCols::FillLists(int availableRow, int selectedRow) {
  FillList(lstUnselected_, logic_.Available(), std::min(availableRow, static_cast<int>(logic_.Available().size()) - 1));
  FillList(lstColumns_, logic_.Selected(), std::min(selectedRow, static_cast<int>(logic_.Selected().size()) - 1));
  SelectedRowChanged();
}

// The row is checked against the logic's list, not the widget's, because that is the one indexed.
// Without a valid row the field is emptied and disabled, so no width can be typed for nothing.
void TCustomizeCols::SelectedRowChanged() {
  const int row = lstColumns_->currentRow();
  const bool any = row >= 0 && static_cast<size_t>(row) < logic_.Selected().size();
  edtColumnWidth_->setEnabled(any);
  edtColumnWidth_->setText(any ? QString::number(logic_.Selected()[static_cast<size_t>(row)].Width()) : QString());
}

// An empty result from MoveTo leaves the lists and the focus alone. After a move, the moved column
// stays current and its list takes the focus back from the button, ready for the arrow keys.
void TCustomizeCols::MoveSelected(int target) {
  if (const std::optional<int> row = logic_.MoveTo(lstColumns_->currentRow(), target)) {
    FillLists(lstUnselected_->currentRow(), *row);
    lstColumns_->setFocus();
  }
}

// Runs after OK and Cancel alike, so the window's size is kept in both cases.
void TCustomizeCols::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

bool TCustomizeCols::Execute(IUi& ui, TColumnList& columns, bool fileMode, QWidget* owner) {
  TCustomizeCols dialog(ui, columns, fileMode, owner);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace vant
