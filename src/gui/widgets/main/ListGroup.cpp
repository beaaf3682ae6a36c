/*
 * Creates the list commands for the menu bar and the grid header's column menu, and passes what
 * they trigger to TListGroupLogic. Build has to run before UpdateMoveActions, because it fills the
 * moves_ array that the latter walks. The column menu has a fixed frame made once by
 * BuildColumnsMenu, and RebuildColumnMenu replaces the entries inside that frame at each opening.
 * Both "Columns" and "More..." end in MoreColumns.
 */
#include "gui/widgets/main/ListGroup.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QList>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

#include "core/items/list/Columns.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/ListGroupLogic.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/PaintedIcon.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/dialogs/CustomizeCols.h"
#include "gui/widgets/main/MainMenuBar.h"

namespace vant {

// The group is a child of the window and is deleted with it, which also ends the connections that
// use it as their context.
TListGroup::TListGroup(IUi& ui, TListGroupLogic& logic, QWidget& window)
    : QObject(&window), ui_(ui), logic_(logic), window_(window) {}

QWidget* TListGroup::Build(TMainMenuBar& bar) {
  auto* clear = Named(new QAction(tr("C&lear"), &window_), "mniListClear");
  clear->setToolTip(tr("Clear List"));
  connect(clear, &QAction::triggered, this, Guarded(ui_, [this] { logic_.Clear(); }));
  auto* columns = Named(new QAction(tr("&Columns"), &window_), "mniColumns");
  connect(columns, &QAction::triggered, this, Guarded(ui_, [this] { MoreColumns(); }));
  QWidget* group = bar.AddGroup(tr("&List"), "pnlMenuList", "lblToolbarList", {columns, clear});

  // The move buttons show only their arrows; the compact menu names them.
  auto* moves = new QHBoxLayout;
  moves->setSpacing(0);
  // The order here becomes the order of moves_, which MoveActions promises to its callers.
  const struct {
    QString Text;
    const char* Name;
    bool Up, ToEnd;
    TMoveCommand Command;
  } entries[] = {{tr("&Top"), "mniListTop", true, true, TMoveCommand::Top},
                 {tr("&Up"), "mniListUp", true, false, TMoveCommand::Up},
                 {tr("&Down"), "mniListDown", false, false, TMoveCommand::Down},
                 {tr("&Bottom"), "mniListBottom", false, true, TMoveCommand::Bottom}};
  for (size_t i = 0; i < std::size(entries); ++i) {
    QAction* action = Named(new QAction(entries[i].Text, &window_), entries[i].Name);
    action->setIcon(ArrowIcon(entries[i].Up, entries[i].ToEnd));
    // Stays disabled until UpdateMoveActions asks the logic.
    action->setEnabled(false);
    // The command is copied into the lambda, because `entries` is gone once Build returns.
    connect(action, &QAction::triggered, this,
            Guarded(ui_, [this, command = entries[i].Command] { logic_.Move(command); }));
    QToolButton* button = TMainMenuBar::MenuButton(action, group);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    moves->addWidget(button);
    moves_[i] = action;
  }
  moves->addStretch(1);
  // Relies on how AddGroup builds a group: a vertical layout whose second item is a grid. The
  // casts are not checked, so a change to that structure must be matched here. The arrows go into
  // the grid's third row, row 2.
  auto* grid = static_cast<QGridLayout*>(static_cast<QVBoxLayout*>(group->layout())->itemAt(1)->layout());
  grid->addLayout(moves, 2, 0);
  return group;
}

void TListGroup::UpdateMoveActions() {
  const bool enabled = logic_.MovesEnabled();
  for (QAction* action : moves_) action->setEnabled(enabled);
}

// RebuildColumnMenu counts on this frame: "Fit Columns" at 0, the separator at 1 and "More..."
// last. A new fixed entry would need its loop bounds changed.
QMenu* TListGroup::BuildColumnsMenu() {
  auto* popupColumns = new QMenu(&window_);
  popupColumns->setObjectName(QStringLiteral("PopupColumns"));
  QAction* fit = popupColumns->addAction(tr("Fit Columns"), this, Guarded(ui_, [this] { logic_.FitColumns(); }));
  fit->setObjectName(QStringLiteral("mniFitColumns"));
  popupColumns->addSeparator();
  QAction* more = popupColumns->addAction(tr("More..."), this, Guarded(ui_, [this] { MoreColumns(); }));
  more->setObjectName(QStringLiteral("mniMoreColumns"));
  connect(popupColumns, &QMenu::aboutToShow, this,
          Guarded(ui_, [this, popupColumns] { RebuildColumnMenu(popupColumns); }));
  return popupColumns;
}

void TListGroup::RebuildColumnMenu(QMenu* menu) {
  // Between "Fit Columns" with its separator and "More...": the previous opening's
  // entries and their separator go.
  const QList<QAction*> old = menu->actions();
  // On the first opening there are 3 actions, so nothing goes. After an opening with 5 columns
  // there are 9, and indexes 2 to 7 go: the 5 entries and their separator. `old` is a separate
  // list, so removing from the menu does not shift the indexes. removeAction does not delete an
  // action, hence deleteLater.
  for (qsizetype i = 2; i + 1 < old.size(); ++i) {
    menu->removeAction(old[i]);
    old[i]->deleteLater();
  }
  // Without columns the menu keeps just its fixed entries.
  if (logic_.Columns() == nullptr) return;
  // Inserting each entry before "More..." keeps the logic's order and leaves "More..." last for
  // the next rebuild.
  QAction* more = menu->actions().last();
  for (const TColumnMenuEntry& entry : logic_.ColumnMenu()) {
    auto* action = new QAction(ToQString(entry.Column.Caption()), menu);
    action->setCheckable(true);
    action->setChecked(entry.Checked);
    // The entry keeps its own copy of the column.
    connect(action, &QAction::triggered, this,
            Guarded(ui_, [this, column = entry.Column] { logic_.ToggleColumn(column); }));
    menu->insertAction(more, action);
  }
  menu->insertSeparator(more);
}

// Does nothing without columns. Otherwise the dialog's result is handed to the logic, whatever it
// is, once the dialog has closed.
void TListGroup::MoreColumns() {
  TColumnList* columns = logic_.Columns();
  if (columns == nullptr) return;
  logic_.ColumnsDialogClosed(TCustomizeCols::Execute(ui_, *columns, logic_.FileMode(), &window_));
}

}  // namespace vant
