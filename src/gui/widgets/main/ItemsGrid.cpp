#include "gui/widgets/main/ItemsGrid.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

#include "core/items/list/Columns.h"
#include "gui/core/ExceptionGuard.h"

namespace vant {

namespace {

// The format of rows dragged inside the grid; nothing else is accepted as a move.
const QString kRowsMimeType = QStringLiteral("application/x-vantrel-item-rows");
// Rows sampled around the visible ones when a column is sized to its content.
constexpr int kContentSampleRows = 500;
// Distance from the top or bottom edge at which a drag scrolls the list.
constexpr int kDragScrollMargin = 20;

// The style draws a check box's frame in a shade of the window colour; on a dark
// palette that shade is the list's own background and an unchecked box vanishes.
// The check-box column takes a window colour its frame stands out from.
class TCheckColumnDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() == 0 && option->palette.color(QPalette::Base).lightness() < 128) {
      option->palette.setColor(QPalette::Window, option->palette.color(QPalette::Text).darker(200));
    }
  }
};

}  // namespace

TItemsGrid::TItemsGrid(QWidget* parent) : QTableView(parent) {
  setItemDelegate(new TCheckColumnDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setIconSize(QSize(16, 16));
  setCornerButtonEnabled(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Tab leaves the grid for the next control; the arrows move inside it.
  setTabKeyNavigation(false);
  // What a screen reader says when the Tab reaches the grid.
  setAccessibleName(tr("Items"));
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);

  // Uniform rows: the view then never measures a row.
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(RowHeight());
  // The view reads a column's content width from this many rows around the visible ones.
  verticalHeader()->setResizeContentsPrecision(kContentSampleRows);

  QHeaderView* header = horizontalHeader();
  header->setStretchLastSection(false);
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setSectionsMovable(false);
  // The arrow shows the column the list was sorted by last and its direction; the
  // helper decides, the header only shows (ShowSortIndicator).
  header->setSortIndicatorShown(true);
  header->setSortIndicator(-1, Qt::AscendingOrder);
  header->setMinimumSectionSize(kCheckColumnWidth);
  header->setMinimumHeight(kHeaderHeight);
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
    Guard([&] { HeaderContextMenu(pos); });
  });
  connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
    Guard([&] {
      if (helper_) helper_->HeaderClick(section);
    });
    // The header turned its arrow to the clicked section before telling; a column that
    // does not sort must not keep it.
    ShowSortIndicator();
  });
  connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (applyingWidths_ || !helper_) return;
    Guard([&] {
      const int wanted = helper_->HeaderSized(section, size);
      if (wanted != size) {
        applyingWidths_ = true;
        horizontalHeader()->resizeSection(section, wanted);
        applyingWidths_ = false;
      }
      FillLastColumn();
    });
  });
}

void TItemsGrid::Bind(TItemsListHelper* helper, IUi& ui) {
  helper_ = helper;
  ui_ = &ui;
  setModel(&helper->Model());
  // setModel made the view a selection model of its own; the helper's replaces it.
  QItemSelectionModel* made = selectionModel();
  setSelectionModel(&helper->Selection());
  if (made && made != &helper->Selection()) made->deleteLater();
  // A reset gives every header section its default width back; the columns' own
  // widths are put back afterwards, and nothing of the reset is stored as the user's.
  connect(&helper->Model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { applyingWidths_ = true; });
  connect(&helper->Model(), &QAbstractItemModel::modelReset, this, [this] {
    applyingWidths_ = false;
    ApplyColumnWidths();
    ShowSortIndicator();
  });
  // Columns come and go with the column menu and the mode: the arrow follows its column.
  connect(&helper->Model(), &QAbstractItemModel::headerDataChanged, this, &TItemsGrid::ShowSortIndicator);
  connect(helper, &TItemsListHelper::SortChanged, this, &TItemsGrid::ShowSortIndicator);
  // The selection and the current row follow their items to their new rows; the
  // focused item is brought into view there, not left wherever the sort put it.
  connect(helper, &TItemsListHelper::ListSorted, this, [this] {
    if (currentIndex().isValid()) scrollTo(currentIndex());
  });
  helper->SetGrid(this);
  ShowSortIndicator();
}

void TItemsGrid::ShowSortIndicator() {
  const int section = helper_ ? helper_->SortedGridColumn() : -1;
  const Qt::SortOrder order = helper_ && helper_->SortedDescending() ? Qt::DescendingOrder : Qt::AscendingOrder;
  QHeaderView* header = horizontalHeader();
  if (header->sortIndicatorSection() != section || header->sortIndicatorOrder() != order) {
    header->setSortIndicator(section, order);
  }
}

void TItemsGrid::Unbind() {
  if (helper_) {
    helper_->SetGrid(nullptr);
    disconnect(helper_, nullptr, this, nullptr);
  }
  helper_ = nullptr;
  setModel(nullptr);
}

int TItemsGrid::RowHeight() const { return std::max(kRowHeight, fontMetrics().height() + 6); }

int TItemsGrid::DataAreaWidth() const {
  const int check = model() && model()->columnCount() > 0 ? columnWidth(0) : 0;
  return std::max(viewport()->width() - check, 0);
}

int TItemsGrid::ContentWidth(int gridColumn) const {
  return std::max(sizeHintForColumn(gridColumn), horizontalHeader()->sectionSizeHint(gridColumn));
}

void TItemsGrid::ApplyColumnWidths() {
  if (!model() || model()->columnCount() == 0) return;
  applyingWidths_ = true;
  QHeaderView* header = horizontalHeader();
  header->setSectionResizeMode(0, QHeaderView::Fixed);
  header->resizeSection(0, kCheckColumnWidth);
  for (int c = 1; c < model()->columnCount(); ++c) {
    header->setSectionResizeMode(c, QHeaderView::Interactive);
    if (const TColumn* column = helper_ ? helper_->GetColumn(c) : nullptr) header->resizeSection(c, column->Width());
  }
  applyingWidths_ = false;
  FillLastColumn();
}

void TItemsGrid::FillLastColumn() {
  const int last = model() ? model()->columnCount() - 1 : 0;
  const TColumn* column = helper_ && last > 0 ? helper_->GetColumn(last) : nullptr;
  if (column == nullptr) return;
  QHeaderView* header = horizontalHeader();
  int before = 0;
  for (int c = 0; c < last; ++c) before += header->sectionSize(c);
  // Shown wider, never stored wider: the column keeps the width the user gave it.
  const int width = std::max(column->Width(), viewport()->width() - before);
  if (header->sectionSize(last) == width) return;
  applyingWidths_ = true;
  header->resizeSection(last, width);
  applyingWidths_ = false;
}

void TItemsGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QScrollBar* sideways = horizontalScrollBar();
  const int before = sideways->value();
  const QRect cell = visualRect(index);
  const bool partlyInView = cell.isValid() && cell.right() >= 0 && cell.left() < viewport()->width();
  QTableView::scrollTo(index, hint);
  if (partlyInView) sideways->setValue(before);
}

void TItemsGrid::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  FillLastColumn();
}

void TItemsGrid::keyPressEvent(QKeyEvent* event) {
  if (helper_) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    std::function<void()> command;
    if (modifiers == Qt::NoModifier) {
      switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: command = [this] { helper_->OpenFocusedItem(); }; break;
        case Qt::Key_Space: command = [this] { helper_->ToggleFocusedChecked(); }; break;
        case Qt::Key_Delete: command = [this] { helper_->RemoveSelected(); }; break;
        default: break;
      }
    } else if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_A) {
      command = [this] { helper_->SelectAll(); };
    }
    if (command) {
      Guard(command);
      event->accept();
      return;
    }
  }
  QTableView::keyPressEvent(event);
}

void TItemsGrid::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex index = indexAt(event->pos());
  if (index.isValid() && index.column() > 0 && listMenu_ && !listMenu_->isEmpty()) {
    listMenu_->popup(event->globalPos());
    event->accept();
    return;
  }
  event->ignore();
}

void TItemsGrid::HeaderContextMenu(const QPoint& pos) {
  if (!columnsMenu_ || columnsMenu_->isEmpty()) return;
  columnsMenu_->popup(horizontalHeader()->viewport()->mapToGlobal(pos));
}

void TItemsGrid::startDrag(Qt::DropActions) {
  if (!selectionModel() || !selectionModel()->hasSelection()) return;
  // The rows travel as the selection itself: only this grid accepts the drop.
  auto* data = new QMimeData;
  data->setData(kRowsMimeType, QByteArray());
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction, Qt::MoveAction);
}

bool TItemsGrid::IsOwnDrag(const QDropEvent* event) const {
  return event->source() == this && event->mimeData() && event->mimeData()->hasFormat(kRowsMimeType);
}

void TItemsGrid::dragEnterEvent(QDragEnterEvent* event) {
  if (!IsOwnDrag(event)) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void TItemsGrid::dragMoveEvent(QDragMoveEvent* event) {
  if (!IsOwnDrag(event)) {
    event->ignore();
    return;
  }
  const int y = event->position().toPoint().y();
  if (y < kDragScrollMargin) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (y > viewport()->height() - kDragScrollMargin) {
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void TItemsGrid::dropEvent(QDropEvent* event) {
  if (!IsOwnDrag(event)) {
    event->ignore();
    return;
  }
  const int row = rowAt(event->position().toPoint().y());
  Guard([&] {
    if (helper_) helper_->DragDrop(row);
  });
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void TItemsGrid::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange) verticalHeader()->setDefaultSectionSize(RowHeight());
}

void TItemsGrid::Guard(const std::function<void()>& handler) {
  if (ui_) {
    RunGuarded(*ui_, handler);
  } else {
    handler();
  }
}

}  // namespace vant
