/*
 * Asks for confirmation before a batch runs, listing what will be done as key and value rows above
 * a Start and a Cancel button. Start calls the caller's check and accepts the dialog only if that
 * returns true, so a refusal leaves the window open for another try. Accepting, Cancel, Escape and
 * the close button all end in done(), which saves the window size and then activates the owner's
 * window.
 */
#include "gui/widgets/progress/PreRenaming.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

TPreRenaming::TPreRenaming(const TKeyValueRows& rows, std::function<bool()> tryStart, QWidget* owner)
    : QDialog(owner), tryStart_(std::move(tryStart)) {
  setObjectName(QStringLiteral("PreRenaming"));
  setWindowTitle(tr("Start Renaming"));
  resize(420, 260);
  auto* layout = new QVBoxLayout(this);
  auto* message = Named(
      new QLabel(tr("Make sure your renaming settings are correct before hitting the Start button."), this),
      "lblMessage");
  message->setWordWrap(true);
  layout->addWidget(message);

  auto* list = Named(new QTreeWidget(this), "ListView1");
  list->setColumnCount(2);
  list->setHeaderHidden(true);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setFocusPolicy(Qt::NoFocus);
  for (const auto& [key, value] : rows) {
    new QTreeWidgetItem(list, {ToQString(key), ToQString(value)});
  }
  // Fits the column to its contents, so it has to follow the loop that adds the rows; the 24 extra
  // pixels keep keys and values apart.
  list->resizeColumnToContents(0);
  list->setColumnWidth(0, list->columnWidth(0) + 24);
  layout->addWidget(list, 1);

  auto* start = Named(new QPushButton(tr("Start"), this), "btnStart");
  QFont bold = start->font();
  bold.setBold(true);
  start->setFont(bold);
  start->setDefault(true);
  auto* cancel = Named(new QPushButton(tr("Cancel"), this), "btnCancel");
  connect(start, &QPushButton::clicked, this, [this] {
    if (tryStart_()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->addLayout(TAppGuiHelper::ArrangeOKCancel(start, cancel));
  start->setFocus();
  // Runs after the resize to 420 x 260 above, so that a restored size wins over that default.
  TAppGuiHelper::RestoreWindowSize(this);
}

void TPreRenaming::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
  // A closed dialog stays the application's active window until another is activated
  // (a platform without a window manager activates none): the keyboard would go
  // nowhere. A run that starts shows its progress window over the owner anyway.
  if (QWidget* owner = parentWidget()) owner->window()->activateWindow();
}

}  // namespace vant
