/*
 * Shows the place names found in the items as a two-column table and writes the edited table back
 * to them. The constructor collects the rows once and reports failed lookups above the table; from
 * then on the table widget is the only holder of the edits. OK reads the whole table back in Apply
 * and hands it to ApplyGpsValues, while Cancel leaves the items as they were. The item list is
 * held by reference from opening to OK, so it must stay alive that long.
 */
#include "gui/widgets/dialogs/GpsValues.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <vector>

#include "core/items/list/BatchList.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GpsValuesLogic.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/Theme.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

TGPSValuesForm::TGPSValuesForm(IUi& ui, TBatchList& items, QWidget* owner) : QDialog(owner), ui_(ui), items_(items) {
  setObjectName(QStringLiteral("GPSValuesForm"));
  setWindowTitle(tr("GPS Values"));
  setMinimumSize(313, 250);

  auto* lblMessage = Named(new QLabel(tr("Use the list below to override GPS values."), this), "lblMessage");
  ValueListEditor1_ = Named(new QTableWidget(this), "ValueListEditor1");
  ValueListEditor1_->setAccessibleName(tr("GPS values"));
  ValueListEditor1_->setColumnCount(2);
  ValueListEditor1_->setHorizontalHeaderLabels({tr("Original value"), tr("Value")});
  ValueListEditor1_->verticalHeader()->hide();
  ValueListEditor1_->setColumnWidth(0, 275);
  ValueListEditor1_->horizontalHeader()->setStretchLastSection(true);
  // Every trigger opens the editor, so one click or key press is enough to start typing a
  // replacement.
  ValueListEditor1_->setEditTriggers(QAbstractItemView::AllEditTriggers);
  const std::vector<TGpsValueRow> rows = CollectGpsValues(items_);
  ValueListEditor1_->setRowCount(static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    ValueListEditor1_->setItem(static_cast<int>(i), 0, new QTableWidgetItem(ToQString(rows[i].Original)));
    ValueListEditor1_->setItem(static_cast<int>(i), 1, new QTableWidgetItem(ToQString(rows[i].Value)));
  }

  // Names that are missing are said to be missing, and why.
  auto* lblLookupFailed = Named(new QLabel(this), "lblLookupFailed");
  lblLookupFailed->setWordWrap(true);
  lblLookupFailed->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // One label serves three cases: failed lookups with their reason, no place names at all, or
  // nothing to say. Failures are tested first, so a table that is empty because of them is not
  // reported as items without names.
  const TGpsLookupFailures failures = CollectGpsLookupFailures(items_);
  if (failures.Items > 0) {
    // The reason is inserted last in both texts, so a percent sign followed by a digit inside it
    // is not taken for a placeholder.
    const QString reason = ToQString(failures.Reason);
    lblLookupFailed->setText(
        failures.Items == 1
            ? tr("The place names of 1 item could not be looked up: %1").arg(reason)
            : tr("The place names of %1 items could not be looked up: %2").arg(failures.Items).arg(reason));
    QPalette colours = lblLookupFailed->palette();
    colours.setColor(QPalette::WindowText, ThemeColours().ErrorText);
    lblLookupFailed->setPalette(colours);
  } else if (rows.empty()) {
    lblLookupFailed->setText(tr("No item has place names."));
  } else {
    // A hidden label takes no room in the layout, so the table moves up to the message.
    lblLookupFailed->hide();
  }

  auto* btnOK = Named(new QPushButton(tr("OK"), this), "btnOK");
  btnOK->setDefault(true);
  auto* btnCancel = Named(new QPushButton(tr("Cancel"), this), "btnCancel");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblMessage);
  layout->addWidget(lblLookupFailed);
  layout->addWidget(ValueListEditor1_, 1);
  layout->addLayout(TAppGuiHelper::ArrangeOKCancel(btnOK, btnCancel));

  // The items are changed before the dialog closes, so a caller that sees Accepted can read them
  // again at once.
  connect(btnOK, &QPushButton::clicked, this, Guarded(ui_, [this] {
            Apply();
            accept();
          }));
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  resize(760, 420);
  TAppGuiHelper::RestoreWindowSize(this);
}

// Goes by the table's rows, not by the rows collected at opening. QTableWidget returns null for a
// cell without an item, which counts as an empty text. Unchanged rows are passed on too.
void TGPSValuesForm::Apply() {
  std::vector<TGpsValueRow> rows;
  for (int r = 0; r < ValueListEditor1_->rowCount(); ++r) {
    const QTableWidgetItem* original = ValueListEditor1_->item(r, 0);
    const QTableWidgetItem* value = ValueListEditor1_->item(r, 1);
    rows.push_back({original ? ToUtf8(original->text()) : std::string(), value ? ToUtf8(value->text()) : std::string()});
  }
  ApplyGpsValues(items_, rows);
}

// Saves the size before the base class closes the window, for OK and Cancel alike.
void TGPSValuesForm::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

bool TGPSValuesForm::Execute(IUi& ui, TBatchList& items, QWidget* owner) {
  TGPSValuesForm form(ui, items, owner);
  return form.exec() == QDialog::Accepted;
}

}  // namespace vant
