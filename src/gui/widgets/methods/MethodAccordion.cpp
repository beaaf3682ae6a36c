/*
 * Shows the methods of a TMethodList as a column of rows, each a title bar with an option frame
 * under it, and offers the menus and buttons that act on them. Control runs in a circle: a click
 * calls list_, and the signals of list_ come back to change rows_, so no handler here alters the
 * rows on its own account. rows_ must keep the same order and indices as the list. Inserting,
 * removing and moving only update rows_; LayoutMethods then numbers the rows, puts them in the
 * layout and orders the Tab stops.
 */
#include "gui/widgets/methods/MethodAccordion.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/FlowLayout.h"
#include "gui/widgets/common/PaintedIcon.h"
#include "platform/Errors.h"

namespace vant {

namespace {

// The data of an add or change action: its method's identifier.
QString ActionMethodName(const QAction* action) {
  return action != nullptr ? action->data().toString() : QString();
}

}  // namespace

// The area must already hold a widget with a QVBoxLayout, as both are used here at once. The owner
// must be a widget too: BuildMethodMenus gets it back through parent().
TMethodAccordion::TMethodAccordion(IUi& ui, TMethodList& list, QScrollArea* area, QLabel* noMethods,
                                   QWidget* quickAddBar, QWidget* owner)
    : QObject(owner),
      ui_(ui),
      list_(list),
      area_(area),
      noMethods_(noMethods),
      inner_(area->widget()),
      innerLayout_(qobject_cast<QVBoxLayout*>(area->widget()->layout())) {
  // Title bars run from edge to edge, one under the other.
  innerLayout_->setContentsMargins(0, 0, 0, 0);
  innerLayout_->setSpacing(0);

  // The actions come first because the menus and the method bar are filled from them.
  BuildActions();
  BuildMethodMenus(quickAddBar);

  connect(&list_, &TMethodList::MethodInserted, this, Guarded(ui_, [this](int index) { InsertRow(index); }));
  // Handled before the method leaves the list, so the row can still detach from a living method.
  connect(&list_, &TMethodList::MethodAboutToBeRemoved, this, Guarded(ui_, [this](int index) { RemoveRow(index); }));
  connect(&list_, &TMethodList::MethodMoved, this, Guarded(ui_, [this](int from, int to) {
            auto row = std::move(rows_.at(from));
            // The target index counts positions after the removal: moving 0 to 2 in A B C D first
            // leaves B C D, then gives B C A D. Only the row pointers move here; the widgets
            // follow in LayoutMethods.
            rows_.erase(rows_.begin() + from);
            rows_.insert(rows_.begin() + to, std::move(row));
          }));
  connect(&list_, &TMethodList::MethodsAboutToBeReset, this, Guarded(ui_, [this] { DetachAll(); }));
  connect(&list_, &TMethodList::MethodsReset, this, Guarded(ui_, [this] { ResetRows(); }));
  connect(&list_, &TMethodList::ExpandedChanged, this, Guarded(ui_, [this] { ShowExpanded(); }));
  connect(&list_, &TMethodList::HeadersChanged, this, Guarded(ui_, [this] { UpdateHeaders(); }));
  connect(&list_, &TMethodList::FlushRequested, this, Guarded(ui_, [this] { FlushFrames(); }));
  connect(&list_, &TMethodList::LayoutRequested, this,
          Guarded(ui_, [this](int scrollTo) { LayoutMethods(scrollTo); }));

  // Its rows are the Tab stops; the area scrolls to the one that has the focus.
  area_->setFocusPolicy(Qt::NoFocus);
  // ResetRows only creates the rows; they get their numbers and places from LayoutMethods.
  ResetRows();
  LayoutMethods();
}

TMethodAccordion::~TMethodAccordion() { DetachAll(); }

void TMethodAccordion::BuildActions() {
  struct TCommandRow {
    TMethodCommand Command;
    const char* Name;
    QString Caption;
  };
  // The order of this table is also the order of the commands in the context menu and on the
  // method bar.
  const TCommandRow rows[] = {
      {TMethodCommand::Delete, "mniDeleteBatchMethod", tr("Delete")},
      {TMethodCommand::Clear, "mniClearBatchMethods", tr("Clear")},
      {TMethodCommand::Up, "mniBatchMethodsUp", tr("Up")},
      {TMethodCommand::Down, "mniBatchMethodsDown", tr("Down")},
      {TMethodCommand::Top, "mniBatchMethodsTop", tr("Top")},
      {TMethodCommand::Bottom, "mniBatchMethodsBottom", tr("Bottom")},
  };
  for (const TCommandRow& row : rows) {
    auto* action = new QAction(row.Caption, this);
    action->setObjectName(QLatin1String(row.Name));
    switch (row.Command) {
      case TMethodCommand::Up:
      case TMethodCommand::Top:
        action->setIcon(ArrowIcon(true, row.Command == TMethodCommand::Top));
        break;
      case TMethodCommand::Down:
      case TMethodCommand::Bottom:
        action->setIcon(ArrowIcon(false, row.Command == TMethodCommand::Bottom));
        break;
      default:
        break;
    }
    // The command is captured by value, since the table is a local array that is gone by the time
    // the action is triggered.
    connect(action, &QAction::triggered, this,
            Guarded(ui_, [this, command = row.Command] { list_.RunCommand(command); }));
    commands_.emplace_back(row.Command, action);
  }

  auto makeAction = [this](const QString& caption, const char* name, auto handler) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, Guarded(ui_, std::move(handler)));
    return action;
  };
  duplicate_ = makeAction(tr("D&uplicate"), "mniDuplicateMethod", [this] { list_.DuplicateMethod(); });
  description_ =
      makeAction(tr("Change &description..."), "mniChangeDescription", [this] { list_.ChangeDescription(); });
  help_ = makeAction(tr("&Help"), "mniMethodHelp", [this] { list_.ShowMethodHelp(); });
  checkAll_ = makeAction(tr("Check &all"), "mniMethodCheckAll", [this] { list_.SetAllMethodsActive(true); });
  uncheckAll_ = makeAction(tr("U&ncheck all"), "mniMethodUncheckAll", [this] { list_.SetAllMethodsActive(false); });
}

void TMethodAccordion::BuildMethodMenus(QWidget* quickAddBar) {
  auto* owner = qobject_cast<QWidget*>(parent());
  // The window owns the menus and the bar (a QObject parent would not show them).
  addMethodPopup_ = new QMenu(owner);
  addMethodPopup_->setObjectName(QStringLiteral("AddMethodPopup"));
  popupMethod_ = new QMenu(owner);
  popupMethod_->setObjectName(QStringLiteral("PopupMethod"));
  addMethodMenu_ = popupMethod_->addMenu(tr("Add Method"));
  addMethodMenu_->setObjectName(QStringLiteral("AddMethod1"));
  changeToMenu_ = popupMethod_->addMenu(tr("Change Method to"));
  changeToMenu_->setObjectName(QStringLiteral("Changeto1"));
  popupMethod_->addAction(duplicate_);
  popupMethod_->addAction(description_);
  popupMethod_->addSeparator();
  for (const auto& [command, action] : commands_) {
    popupMethod_->addAction(action);
    // Splits the commands into Delete and Clear above the line and the four moves below it.
    if (command == TMethodCommand::Clear) popupMethod_->addSeparator();
  }
  popupMethod_->addSeparator();
  popupMethod_->addAction(checkAll_);
  popupMethod_->addAction(uncheckAll_);
  popupMethod_->addSeparator();
  popupMethod_->addAction(help_);
  // The states are refreshed just before the menu opens, so it does not depend on an earlier
  // signal having done so.
  connect(popupMethod_, &QMenu::aboutToShow, this, Guarded(ui_, [this] { UpdateCommandStates(); }));

  // The quick-add buttons wrap onto as many rows as the panel's width needs.
  auto* quickAdd = new QWidget(quickAddBar);
  quickAdd_ = quickAdd;
  quickAdd->setObjectName(QStringLiteral("mnuAddBatchMethod"));
  auto* flow = new TFlowLayout(quickAdd);
  if (auto* layout = qobject_cast<QBoxLayout*>(quickAddBar->layout())) {
    layout->insertWidget(0, quickAdd, 1);
    // The bar's own stretch would take half of the width.
    for (int i = 1; i < layout->count(); ++i) layout->setStretch(i, 0);
  }

  // One add action and one change action per method of the index; the separators of
  // the index are not shown.
  for (const TMethodIndexEntry& entry : GetMethodIndex()) {
    if (entry.IsSeparator()) continue;
    const QString caption = ToQString(entry.Name);
    const QString name = ToQString(entry.MethodClass->Name);
    // One add action serves the quick-add button, the popup of the method bar and the submenu of
    // the context menu, so all three share a handler. Changing a method's type needs an action of
    // its own with the same name as data.
    auto* add = new QAction(caption, this);
    add->setData(name);
    connect(add, &QAction::triggered, this, Guarded(ui_, [this, add] { AddAndFocus(add); }));
    quickAdd->addAction(add);
    auto* button = new QToolButton(quickAdd);
    button->setDefaultAction(add);
    button->setAutoRaise(true);
    flow->addWidget(button);
    addMethodPopup_->addAction(add);
    addMethodMenu_->addAction(add);
    auto* change = new QAction(caption, this);
    change->setData(name);
    connect(change, &QAction::triggered, this,
            Guarded(ui_, [this, change] { list_.ChangeMethodType(ClassOf(change)); }));
    changeToMenu_->addAction(change);
  }

  methodBar_ = new QToolBar(owner);
  methodBar_->setObjectName(QStringLiteral("MethodBar"));
  // Commands with an arrow show only it; the others their caption.
  methodBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  auto* add = new QToolButton(methodBar_);
  add->setObjectName(QStringLiteral("btnAddMethod"));
  add->setText(tr("Add method"));
  add->setMenu(addMethodPopup_);
  add->setPopupMode(QToolButton::InstantPopup);
  methodBar_->addWidget(add);
  for (const auto& entry : commands_) methodBar_->addAction(entry.second);
  // Each button's hint is its caption. A tool bar keeps its buttons out of the tab
  // order; these are the only way to add, delete and move methods from the keyboard.
  for (QToolButton* button : methodBar_->findChildren<QToolButton*>()) {
    // The "Add method" button carries a menu instead of a default action, so it is passed over
    // here and gets its hint after the loop.
    if (button->defaultAction() != nullptr) button->setToolTip(button->defaultAction()->text());
    button->setFocusPolicy(Qt::TabFocus);
  }
  add->setToolTip(add->text());
}

// Finds the class by comparing the action's data with the names in the method index. A null
// action, empty data or a name not in the index all end in the exception, so callers never have to
// test the result.
const TBatchMethodClass& TMethodAccordion::ClassOf(const QAction* action) {
  const QString name = ActionMethodName(action);
  for (const TMethodIndexEntry& entry : GetMethodIndex()) {
    if (!entry.IsSeparator() && !name.isEmpty() && ToQString(entry.MethodClass->Name) == name) {
      return *entry.MethodClass;
    }
  }
  throw EVantError("Cannot resolve batch method from UI component");
}

QAction* TMethodAccordion::CommandAction(TMethodCommand command) const {
  for (const auto& [c, action] : commands_) {
    if (c == command) return action;
  }
  return nullptr;
}

// Compares addresses only and never looks into the row, so a signal handler may ask about a row
// that has already left rows_; it gets -1 and does nothing.
int TMethodAccordion::IndexOf(const TMethodUI* row) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].get() == row) return static_cast<int>(i);
  }
  return -1;
}

// Index may equal rows_.size(), which appends. The row is wired up here but not yet put in the
// layout.
void TMethodAccordion::InsertRow(int index) {
  auto row = std::make_unique<TMethodUI>(inner_, list_.Method(static_cast<size_t>(index)), ui_);
  const TMethodUI* key = row.get();
  TMethodHeaderFrame* header = row->HeaderFrame();
  // A row finds its place when its signal arrives: rows move.
  connect(header, &TMethodHeaderFrame::TitleClicked, this, Guarded(ui_, [this, key] {
            if (const int i = IndexOf(key); i >= 0) list_.TitleClick(static_cast<size_t>(i));
          }));
  connect(header, &TMethodHeaderFrame::DeleteClicked, this, Guarded(ui_, [this, key] {
            if (const int i = IndexOf(key); i >= 0) list_.DeleteMethod(static_cast<size_t>(i));
          }));
  connect(header, &TMethodHeaderFrame::Changed, this, Guarded(ui_, [this] { list_.MethodChanged(); }));
  // A frame's change may concern the title too (the condition's italics).
  connect(row->OptionsFrame(), &TMethodFrame::Changed, this, Guarded(ui_, [this, header] {
            // The title is redrawn before the list hears of the change, so it is current whatever
            // the list does in response.
            header->UpdateHeader();
            list_.MethodChanged();
          }));
  QWidget* title = header->TitlePanel();
  title->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(title, &QWidget::customContextMenuRequested, this, Guarded(ui_, [this, title](const QPoint& pos) {
            popupMethod_->popup(title->mapToGlobal(pos));
          }));
  // The handlers above hold plain pointers to the row and its header; these stay valid because
  // moving the unique_ptr does not move the row itself.
  rows_.insert(rows_.begin() + index, std::move(row));
  // Tells AddAndFocus which row its call produced.
  lastInserted_ = index;
}

void TMethodAccordion::AddAndFocus(const QAction* action) {
  // Cleared first, so that a call that inserts nothing leaves the focus alone instead of jumping
  // to a row from an earlier insertion. It relies on InsertRow running within AddFromIndex.
  lastInserted_ = -1;
  list_.AddFromIndex(ClassOf(action));
  if (lastInserted_ >= 0 && static_cast<size_t>(lastInserted_) < rows_.size()) FocusFirstField(*rows_[lastInserted_]);
}

void TMethodAccordion::FocusFirstField(const TMethodUI& row) {
  // The options' first stop; a method without options keeps it on its title row.
  for (QWidget* part : {static_cast<QWidget*>(row.OptionsFrame()), static_cast<QWidget*>(row.HeaderFrame())}) {
    if (part == nullptr) continue;
    // The focus chain is a ring through the whole window, so widgets outside the part are skipped
    // and the walk ends when it is back at the part.
    for (QWidget* w = part->nextInFocusChain(); w != part; w = w->nextInFocusChain()) {
      if (!part->isAncestorOf(w)) continue;
      // isVisibleTo(part) asks only whether something inside the part hides the widget, so the
      // test also works before the window itself is on screen.
      if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled() && w->isVisibleTo(part)) {
        w->setFocus(Qt::TabFocusReason);
        return;
      }
    }
  }
}

// Throws for an index outside rows_. The destructor comes through here as well, so the layout and
// both frames are tested before use.
void TMethodAccordion::RemoveRow(int index) {
  TMethodUI& row = *rows_.at(index);
  if (innerLayout_) {
    if (row.HeaderFrame()) innerLayout_->removeWidget(row.HeaderFrame());
    if (row.OptionsFrame()) innerLayout_->removeWidget(row.OptionsFrame());
  }
  // The row lets go of its method before erase destroys it. The rows that follow keep their old
  // numbers until LayoutMethods runs.
  row.Detach();
  rows_.erase(rows_.begin() + index);
}

// Going from the back, each removal leaves the indices of the remaining rows unchanged.
void TMethodAccordion::DetachAll() {
  while (!rows_.empty()) RemoveRow(static_cast<int>(rows_.size()) - 1);
}

void TMethodAccordion::ResetRows() {
  // Does nothing when the list has announced the reset, as the rows are then already gone; it
  // matters for calls that come without that signal.
  DetachAll();
  for (size_t i = 0; i < list_.Count(); ++i) InsertRow(static_cast<int>(i));
  ShowExpanded();
}

void TMethodAccordion::ShowExpanded() {
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i]->SetExpanded(list_.IsExpanded(i));
  UpdateCommandStates();
}

// A scrollTo below 0 or past the last row lays out the rows without scrolling to one, leaving the
// view at the top.
void TMethodAccordion::LayoutMethods(int scrollTo) {
  if (!area_ || !innerLayout_ || !noMethods_) return;
  noMethods_->setVisible(rows_.empty());
  area_->verticalScrollBar()->setValue(0);
  // The rows sit above the label's stretches, in the model's order.
  for (const auto& row : rows_) {
    // All rows leave the layout before the first goes back in. Were some still inside, the insert
    // positions below would count them and the order would come out wrong.
    innerLayout_->removeWidget(row->HeaderFrame());
    innerLayout_->removeWidget(row->OptionsFrame());
  }
  for (size_t i = 0; i < rows_.size(); ++i) {
    TMethodUI& row = *rows_[i];
    row.SetNumber(static_cast<int>(i));
    // Each row takes two places: row 0 goes to 0 and 1, row 1 to 2 and 3. Whatever else the layout
    // holds moves behind them.
    innerLayout_->insertWidget(static_cast<int>(2 * i), row.HeaderFrame());
    innerLayout_->insertWidget(static_cast<int>(2 * i + 1), row.OptionsFrame());
    // A child added to a parent that is already visible stays hidden until it is shown. The option
    // frame is left to SetExpanded.
    row.HeaderFrame()->show();
    row.SetExpanded(list_.IsExpanded(i));
  }
  UpdateCommandStates();
  OrderTabStops();
  if (scrollTo >= 0 && static_cast<size_t>(scrollTo) < rows_.size()) {
    // Applies the new geometry now; otherwise ensureWidgetVisible would scroll to where the row
    // was before this layout.
    innerLayout_->activate();
    area_->ensureWidgetVisible(rows_[scrollTo]->HeaderFrame(), 0, 0);
  }
}

void TMethodAccordion::OrderTabStops() {
  // Tab follows the order widgets were made in: the method bar and the quick-add
  // buttons are made after the window's other panels, and each row when its method is
  // added, so they came last, after the batch's Start button. They belong after the
  // panel's title row, in reading order: the method bar, the quick-add buttons, then
  // the rows from the top.
  QWidget* anchor = nullptr;
  // Walks backwards from the area to the nearest Tab stop that lies outside the three parts being
  // ordered. If the ring holds none, the order is left as it is.
  for (QWidget* w = area_->previousInFocusChain(); w != area_; w = w->previousInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) != 0 && !methodBar_->isAncestorOf(w) && !quickAdd_->isAncestorOf(w) &&
        !inner_->isAncestorOf(w)) {
      anchor = w;
      break;
    }
  }
  if (anchor == nullptr) return;
  // The stops are gathered in full before the first setTabOrder, because that call rearranges the
  // very chain collect walks along.
  std::vector<QWidget*> stops;
  const auto collect = [&stops](QWidget* parent) {
    if (parent == nullptr) return;
    // The chain's own order inside each part: the order its widgets were made in.
    for (QWidget* w = parent->nextInFocusChain(); w != parent; w = w->nextInFocusChain()) {
      if (!parent->isAncestorOf(w)) continue;
      // Disabled and hidden widgets are taken too, unlike in FocusFirstField, so they already have
      // their place when they become usable.
      if ((w->focusPolicy() & Qt::TabFocus) != 0) stops.push_back(w);
    }
  };
  collect(methodBar_);
  collect(quickAdd_);
  for (const auto& row : rows_) {
    collect(row->HeaderFrame());
    collect(row->OptionsFrame());
  }
  QWidget* previous = anchor;
  for (QWidget* stop : stops) {
    // Links the stops pairwise: for anchor T and stops M, Q, R the calls are (T, M), (M, Q) and
    // (Q, R).
    QWidget::setTabOrder(previous, stop);
    previous = stop;
  }
}

// Menu and method bar share these action objects, so setting each one here updates both places.
void TMethodAccordion::UpdateCommandStates() {
  for (const auto& [command, action] : commands_) action->setEnabled(list_.CanRun(command));
  for (QAction* action : {duplicate_, description_, help_}) action->setEnabled(list_.HasCurrent());
  changeToMenu_->setEnabled(list_.HasCurrent());
  checkAll_->setEnabled(list_.Count() > 0);
  uncheckAll_->setEnabled(list_.Count() > 0);
}

void TMethodAccordion::UpdateHeaders() {
  for (const auto& row : rows_) row->HeaderFrame()->UpdateHeader();
}

// Lets frames that hold back edits hand them on, such as the replacement grid with its timer. The
// rows are visited from top to bottom, collapsed ones included.
void TMethodAccordion::FlushFrames() {
  for (const auto& row : rows_) {
    if (TMethodFrame* frame = row->OptionsFrame()) frame->Flush();
  }
}

void TMethodAccordion::UpdateFrameThemes() {
  for (const auto& row : rows_) row->UpdateTheme();
}

}  // namespace vant
