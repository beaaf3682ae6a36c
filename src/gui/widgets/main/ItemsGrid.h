// ItemsGrid: TItemsGrid, the view of the item grid (`lstItems`).
//
// A QTableView over the helper's model and selection: uniform row heights and no
// widget per item, so 100,000 rows cost what the visible ones cost. It turns the
// user's gestures into the helper's commands: Enter opens the current item, Space
// toggles its mark, Delete removes the selected items, Ctrl+A selects all rows; a
// click on a header sorts (its arrow shows the sorted column and direction), resizing
// a header stores the width; rows dragged inside the grid move to where they are
// dropped; a right click on an item cell opens the list menu, on the header the
// columns menu. Tab leaves the grid (the arrows move in it), and the last column is
// shown wide enough to reach the grid's right edge. Names dragged in from elsewhere
// are left to the window.
//
// The logic lives in TItemsListHelper (gui/core); this class only asks it and shows.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QTableView>

#include <functional>

#include "gui/core/ItemsListHelper.h"

namespace vant {

class IUi;

class TItemsGrid : public QTableView, public IItemsGrid {
  Q_OBJECT

 public:
  explicit TItemsGrid(QWidget* parent = nullptr);

  // Shows the helper's model and selection and becomes its grid. Both must outlive
  // the grid's use of them (the window owns all three).
  void Bind(TItemsListHelper* helper, IUi& ui);
  TItemsListHelper* Helper() const { return helper_; }
  // Lets go of the helper and its model (before they are destroyed).
  void Unbind();

  // The pop-up menus (borrowed; null or empty menus do not open).
  void SetListMenu(QMenu* menu) { listMenu_ = menu; }
  void SetColumnsMenu(QMenu* menu) { columnsMenu_ = menu; }

  // IItemsGrid.
  int DataAreaWidth() const override;
  int ContentWidth(int gridColumn) const override;
  void ApplyColumnWidths() override;

  // The row height of the current font: the designed 21 pixels unless the font needs
  // more.
  int RowHeight() const;

  // Sideways the grid moves only to bring a cell out of view into it: a cell wider
  // than the grid would otherwise be scrolled to its left edge whenever its row is
  // chosen, and the check boxes would leave the view.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The last column takes the room the others leave (without storing that width).
  void FillLastColumn();
  // The header's arrow on the column the list was sorted by last, in its direction
  // (none when no shown column is).
  void ShowSortIndicator();
  void HeaderContextMenu(const QPoint& pos);
  bool IsOwnDrag(const QDropEvent* event) const;
  void Guard(const std::function<void()>& handler);

  TItemsListHelper* helper_ = nullptr;
  IUi* ui_ = nullptr;
  QPointer<QMenu> listMenu_;
  QPointer<QMenu> columnsMenu_;
  bool applyingWidths_ = false;
};

}  // namespace vant
