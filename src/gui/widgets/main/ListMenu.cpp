/*
 * Fills the item grid's pop-up menu and connects its entries to TListMenuLogic. Build registers
 * actions with their TListMenuEntry in entries_, and UpdateEntries walks that list at each opening
 * to enable or disable them. A triggered entry goes to the logic's Run, and when the logic needs a
 * pattern it calls back into AskPattern. The CSV export is the exception: it is run from here, on
 * the logic's columns and items.
 */
#include "gui/widgets/main/ListMenu.h"

#include <QAction>
#include <QMenu>

#include "core/items/list/Columns.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/dialogs/CsvDialogs.h"
#include "gui/widgets/editors/InsertTagWnd.h"

namespace vant {

// The menu exists from here on, so other code can add entries through Menu() before Build appends
// its own. The callback stored in the logic captures this object, so the logic must not ask for a
// pattern after the object is gone.
TListMenu::TListMenu(IUi& ui, TListMenuLogic& logic, QWidget& window)
    : QObject(&window), ui_(ui), logic_(logic), window_(window) {
  menu_ = Named(new QMenu(&window), "PopupList");
  logic_.AskPattern = [this](const TPatternRequest& request) { return AskPattern(request); };
}

// Blocks until the dialog closes. The regex choice counts only if the request offered it: with
// RegexOption false the answer carries false, whatever the dialog reports.
std::optional<TPatternAnswer> TListMenu::AskPattern(const TPatternRequest& request) {
  TInsertTagWnd dialog(ui_, &window_);
  dialog.setWindowTitle(ToQString(request.Caption));
  dialog.SetValue(ToQString(request.Text), false);
  if (request.RegexOption) dialog.SetUseRegex(false);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return TPatternAnswer{ToUtf8(dialog.Value()), request.RegexOption && dialog.UseRegularExpressions()};
}

// Creates the action, connects it to the logic and registers it for UpdateEntries. An action made
// without this method has to do the last two itself.
QAction* TListMenu::Add(QMenu* menu, const QString& text, const char* name, TListMenuEntry entry) {
  QAction* action = Named(menu->addAction(text), name);
  // The pattern window takes the entry's caption as its title.
  connect(action, &QAction::triggered, this, Guarded(ui_, [this, action, entry] {
            // text() returns a copy, so the caption in the menu keeps its mnemonic: "Mark by
            // &pattern..." is passed on as "Mark by pattern...".
            logic_.Run(entry, ToUtf8(action->text().remove(QLatin1Char('&'))));
          }));
  entries_.emplace_back(action, entry);
  return action;
}

// Meant to run once: entries are appended, so a second call would double the menu.
void TListMenu::Build(QWidget& grid) {
  using E = TListMenuEntry;
  QAction* remove = Add(menu_, tr("Remove"), "Remove1", E::Remove);
  remove->setShortcut(Qt::Key_Delete);  // shown only; the grid's own key runs it
  // Unlike the F2 action below, this one is not added to the grid, so pressing Delete there does
  // not trigger it as well.
  remove->setShortcutContext(Qt::WidgetShortcut);
  Add(menu_, tr("Remove &erroneous items"), "mniRemoveErrors", E::RemoveErrors);
  Add(menu_, tr("Remove u&nchanged items"), "mniRemoveUnchangedItems", E::RemoveUnchanged);
  Add(menu_, tr("Remove unmar&ked items"), "mniRemoveUnmarked", E::RemoveUnmarked);
  Add(menu_, tr("Remove by &pattern..."), "mniRemoveByPattern", E::RemoveByPattern);
  Add(menu_, tr("&Clear List"), "ClearList1", E::ClearList);
  menu_->addSeparator();

  QMenu* mark = Named(menu_->addMenu(tr("&Mark")), "mniMark");
  // A submenu's own action runs nothing, so it is registered without a connection; this lets
  // UpdateEntries disable the submenu as a whole.
  entries_.emplace_back(mark->menuAction(), E::MarkMenu);
  Add(mark, tr("Mark &all"), "mniMarkAll", E::MarkAll);
  Add(mark, tr("Mark &none"), "mniMarkNone", E::MarkNone);
  Add(mark, tr("&Inverse marks"), "mniInverseMarks", E::InverseMarks);
  mark->addSeparator();
  Add(mark, tr("Mark by &pattern..."), "mniMarkByPattern", E::MarkByPattern);
  Add(mark, tr("&Unmark by pattern..."), "mniUnmarkByPattern", E::UnmarkByPattern);
  Add(mark, tr("Mark not ma&tching pattern..."), "mniMarkNotMatchingPattern", E::MarkNotMatchingPattern);
  Add(menu_, tr("Mark &selected"), "mniMarkSelected", E::MarkSelected);
  Add(menu_, tr("&Unmark selected"), "mniUnmarkSelected", E::UnmarkSelected);
  menu_->addSeparator();

  Add(menu_, tr("Select a&ll"), "mniSelectAll", E::SelectAll);
  Add(menu_, tr("Select n&one"), "mniSelectNone", E::SelectNone);
  QMenu* move = Named(menu_->addMenu(tr("Mo&ve")), "mniMoveSelected");
  entries_.emplace_back(move->menuAction(), E::MoveMenu);
  Add(move, tr("&Top"), "mniMoveTop", E::MoveTop);
  Add(move, tr("&Up"), "mniMoveUp", E::MoveUp);
  Add(move, tr("&Down"), "mniMoveDown", E::MoveDown);
  Add(move, tr("&Bottom"), "mniMoveBottom", E::MoveBottom);

  QMenu* sortBy = Named(menu_->addMenu(tr("Sort b&y")), "mniSortBy");
  // Left empty here; UpdateEntries fills it each time the main menu opens.
  sortByColumn_ = Named(sortBy->addMenu(tr("&Column")), "mniSortByColumn");
  Add(sortBy, tr("&Pattern..."), "mniSortByPattern", E::SortByPattern);
  Add(sortBy, tr("&Randomize sorting"), "mniRandomizeSorting", E::RandomizeSorting);
  menu_->addSeparator();

  QAction* override = Add(menu_, tr("Override new &filename..."), "mniOverrideNewName", E::OverrideNewName);
  // F2 acts in the grid only: a key typed in a method's edit is that edit's.
  override->setShortcut(Qt::Key_F2);
  override->setShortcutContext(Qt::WidgetShortcut);
  // A widget shortcut fires only while a widget that holds the action has the focus, so without
  // this line F2 would do nothing in the grid.
  grid.addAction(override);
  Add(menu_, tr("Open containing fol&der"), "mniOpenContainingFolder", E::OpenContainingFolder);
  QMenu* save = Named(menu_->addMenu(tr("Save lis&t")), "mniSaveList");
  Add(save, tr("To &text file..."), "mniSaveToFile", E::SaveToFile);
  // Does not use Add, which would connect it to the logic's Run; it calls SaveToCsvFile instead
  // and is registered by hand so that its enabled state still follows the logic.
  QAction* saveCsv = Named(save->addAction(tr("To &CSV file...")), "mniSaveToCSVFile");
  connect(saveCsv, &QAction::triggered, this, Guarded(ui_, [this] { SaveToCsvFile(); }));
  entries_.emplace_back(saveCsv, E::SaveToCsvFile);

  connect(menu_, &QMenu::aboutToShow, this, Guarded(ui_, [this] { UpdateEntries(); }));
}

// Runs before the menu appears, so states and columns match the list at that moment. clear() also
// deletes the previous column actions, as the submenu owns them. Each new action captures a bare
// column pointer, so the columns must live until the entry is used or the submenu is refilled.
void TListMenu::UpdateEntries() {
  for (const auto& [action, entry] : entries_) action->setEnabled(logic_.Enabled(entry));
  sortByColumn_->clear();
  for (TColumn* column : logic_.SortColumns()) {
    QAction* action = sortByColumn_->addAction(ToQString(column->Caption()));
    connect(action, &QAction::triggered, this, Guarded(ui_, [this, column] { logic_.SortByColumn(column); }));
  }
}

// Does nothing when either the columns or the items are absent. The settings dialog is passed as a
// function, which leaves it to the helper when to ask.
void TListMenu::SaveToCsvFile() {
  const TColumnList* columns = logic_.Columns();
  const TBatchList* items = logic_.Items();
  if (columns == nullptr || items == nullptr) return;
  TAppGuiHelper::SaveListToCSV(ui_, &window_, *columns, *items, &TfrmCSVSettings::Ask);
}

}  // namespace vant
