// VantMainList: the list's pop-up menu PopupList and the keys of the item grid, bound
// to the list commands (gui/core/ListCommands). The pattern window of the commands is
// TInsertTagWnd without a target; "To CSV file..." asks for the CSV settings after
// the file.
#include <QAction>
#include <QMenu>
#include <QTableView>

#include "core/items/list/Columns.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/ItemsModel.h"
#include "gui/core/ListCommands.h"
#include "gui/core/MainController.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/dialogs/CsvDialogs.h"
#include "gui/widgets/editors/InsertTagWnd.h"
#include "gui/widgets/main/ItemDetails.h"
#include "gui/widgets/main/VantMain.h"

namespace vant {

// Runs the dialog modally and reads its controls only after OK, while the stack object still
// exists. Cancel gives nullopt, so a caller can tell it from an accepted answer with an empty
// text.
std::optional<TPatternAnswer> TVantMain::AskPattern(const TPatternRequest& request) {
  TInsertTagWnd dialog(ui_, this);
  dialog.setWindowTitle(ToQString(request.Caption));
  dialog.SetValue(ToQString(request.Text), false);
  if (request.RegexOption) dialog.SetUseRegex(false);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Without RegexOption the second value is false whatever the dialog's own switch says, so a
  // request that doesn't offer regular expressions can't get one back.
  return TPatternAnswer{ToUtf8(dialog.Value()), request.RegexOption && dialog.UseRegularExpressions()};
}

// Builds the commands object, then the menu whose actions call it. BindRunControl must have run
// before, because it creates the runControl_ dereferenced here. Call it once: a second call would
// destroy the object that the first call's handlers still refer to.
void TVantMain::BindListCommands(QMenu* popupList) {
  listCommands_ = std::make_unique<TListCommands>(*controller_, *itemsHelper_, *runControl_);
  // The handlers below capture this reference. It names the object owned by listCommands_, not a
  // local, so they stay valid after the function returns for as long as listCommands_ keeps that
  // object.
  TListCommands& commands = *listCommands_;
  commands.AskPattern = [this](const TPatternRequest& request) { return AskPattern(request); };
  // The details follow the focused item only while their page is shown; any change of
  // the list clears them first, so they never hold an item the list has freed.
  commands.DetailsShown = [this] { return CurrentLeftPage() == lpItemDetails; };
  connect(&commands, &TListCommands::ItemDetailsDue, this,
          Guarded(ui_, [this](TRenInfo* item) { frmItemDetails_->SetItem(item); }));
  // The three "about to" signals fire while the old rows still exist, so the details let go of an
  // item before it can disappear. A null item is what empties the page.
  TItemsModel& model = itemsHelper_->Model();
  const auto clearDetails = [this] { frmItemDetails_->SetItem(nullptr); };
  connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, clearDetails);
  connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, clearDetails);
  connect(&model, &QAbstractItemModel::rowsInserted, this, clearDetails);
  connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, this, clearDetails);
  // Both signals fit in one list only because their member pointers have the same type; a signal
  // with other parameters would need a connect of its own.
  for (auto signal : {&TVantMainController::ItemsChanged, &TVantMainController::ItemsAboutToBeRead}) {
    connect(controller_.get(), signal, this, clearDetails);
  }

  // One action per command: its caption, its component name, what it runs.
  auto add = [this](QMenu* menu, const QString& text, const char* name, auto&& run) {
    // The new action is returned so that the caller can give it a shortcut or put it into
    // focusedOnly further down.
    QAction* action = Named(menu->addAction(text), name);
    connect(action, &QAction::triggered, this, Guarded(ui_, std::forward<decltype(run)>(run)));
    return action;
  };
  // Turns a menu text into a dialog caption by dropping every mnemonic mark: "Remove by
  // &pattern..." becomes "Remove by pattern...". The handlers call it when triggered, so the
  // caption follows the action's current text.
  auto caption = [](QAction* action) { return ToUtf8(action->text().remove(QLatin1Char('&'))); };

  QAction* remove = add(popupList, tr("Remove"), "Remove1", [&commands] { commands.RemoveSelected(); });
  remove->setShortcut(Qt::Key_Delete);  // shown only; the grid's own key runs it
  // Unlike the F2 action below, this one is not added to lstItems_, so with the widget context it
  // doesn't take the Delete key away from the grid.
  remove->setShortcutContext(Qt::WidgetShortcut);
  add(popupList, tr("Remove &erroneous items"), "mniRemoveErrors", [&commands] { commands.RemoveErrors(); });
  add(popupList, tr("Remove u&nchanged items"), "mniRemoveUnchangedItems",
      [&commands] { commands.RemoveUnchanged(); });
  add(popupList, tr("Remove unmar&ked items"), "mniRemoveUnmarked", [&commands] { commands.RemoveUnmarked(); });
  // Made without `add`, because the handler needs the pointer to its own action for the caption,
  // and `add` returns that pointer only after it has taken the handler.
  QAction* byPattern = Named(popupList->addAction(tr("Remove by &pattern...")), "mniRemoveByPattern");
  connect(byPattern, &QAction::triggered, this,
          Guarded(ui_, [&commands, byPattern, caption] { commands.RemoveByPattern(caption(byPattern)); }));
  QAction* clearList = add(popupList, tr("&Clear List"), "ClearList1", [&commands] { commands.ClearList(); });
  popupList->addSeparator();

  QMenu* mark = Named(popupList->addMenu(tr("&Mark")), "mniMark");
  add(mark, tr("Mark &all"), "mniMarkAll", [&commands] { commands.MarkAll(); });
  add(mark, tr("Mark &none"), "mniMarkNone", [&commands] { commands.MarkNone(); });
  add(mark, tr("&Inverse marks"), "mniInverseMarks", [&commands] { commands.InverseMarks(); });
  mark->addSeparator();
  // The two flags go straight to MarkByPattern. The third entry, for example, runs
  // MarkByPattern(false, true, "Mark not matching pattern...").
  const struct {
    QString Text;
    const char* Name;
    bool Unmark, NotMatching;
  } patterns[] = {{tr("Mark by &pattern..."), "mniMarkByPattern", false, false},
                  {tr("&Unmark by pattern..."), "mniUnmarkByPattern", true, false},
                  {tr("Mark not ma&tching pattern..."), "mniMarkNotMatchingPattern", false, true}};
  for (const auto& entry : patterns) {
    QAction* action = Named(mark->addAction(entry.Text), entry.Name);
    // The flags are copied into the handler because `entry` refers to a local array that is gone
    // by the time the user opens the menu.
    connect(action, &QAction::triggered, this,
            Guarded(ui_, [&commands, action, caption, unmark = entry.Unmark, notMatching = entry.NotMatching] {
              commands.MarkByPattern(unmark, notMatching, caption(action));
            }));
  }
  QAction* markSelected =
      add(popupList, tr("Mark &selected"), "mniMarkSelected", [&commands] { commands.MarkSelected(); });
  QAction* unmarkSelected =
      add(popupList, tr("&Unmark selected"), "mniUnmarkSelected", [&commands] { commands.UnmarkSelected(); });
  popupList->addSeparator();

  add(popupList, tr("Select a&ll"), "mniSelectAll", [&commands] { commands.SelectAll(); });
  add(popupList, tr("Select n&one"), "mniSelectNone", [&commands] { commands.SelectNone(); });
  QMenu* move = Named(popupList->addMenu(tr("Mo&ve")), "mniMoveSelected");
  add(move, tr("&Top"), "mniMoveTop", [&commands] { commands.MoveSelected(TMoveCommand::Top); });
  add(move, tr("&Up"), "mniMoveUp", [&commands] { commands.MoveSelected(TMoveCommand::Up); });
  add(move, tr("&Down"), "mniMoveDown", [&commands] { commands.MoveSelected(TMoveCommand::Down); });
  add(move, tr("&Bottom"), "mniMoveBottom", [&commands] { commands.MoveSelected(TMoveCommand::Bottom); });

  QMenu* sortBy = Named(popupList->addMenu(tr("Sort b&y")), "mniSortBy");
  // Stays empty here; the aboutToShow handler at the end fills it with the columns the list has at
  // that moment.
  QMenu* sortByColumn = Named(sortBy->addMenu(tr("&Column")), "mniSortByColumn");
  QAction* sortByPattern = Named(sortBy->addAction(tr("&Pattern...")), "mniSortByPattern");
  connect(sortByPattern, &QAction::triggered, this, Guarded(ui_, [&commands, sortByPattern, caption] {
            commands.SortByPattern(caption(sortByPattern));
          }));
  add(sortBy, tr("&Randomize sorting"), "mniRandomizeSorting", [&commands] { commands.RandomizeSorting(); });
  popupList->addSeparator();

  // `override` is a plain variable name here: C++ gives the word its special meaning only in
  // member function and class declarations.
  QAction* override = Named(popupList->addAction(tr("Override new &filename...")), "mniOverrideNewName");
  connect(override, &QAction::triggered, this,
          Guarded(ui_, [&commands, override, caption] { commands.OverrideNewName(caption(override)); }));
  // F2 acts in the grid only: a key typed in a method's edit is that edit's.
  override->setShortcut(Qt::Key_F2);
  override->setShortcutContext(Qt::WidgetShortcut);
  // A widget-context shortcut works only from a widget that holds the action. Without this line F2
  // would belong to the menu alone and do nothing in the grid.
  lstItems_->addAction(override);
  QAction* openFolder = add(popupList, tr("Open containing fol&der"), "mniOpenContainingFolder",
                            [&commands] { commands.OpenContainingFolder(); });
  QMenu* save = Named(popupList->addMenu(tr("Save lis&t")), "mniSaveList");
  QAction* saveText = add(save, tr("To &text file..."), "mniSaveToFile", [&commands] { commands.SaveList(); });
  // Calls the helper directly instead of going through the commands object. Columns and items are
  // fetched at the time of the click, so the file reflects the list as it is then.
  QAction* saveCsv = add(save, tr("To &CSV file..."), "mniSaveToCSVFile", [this] {
    TAppGuiHelper::SaveListToCSV(ui_, this, *itemsHelper_->Columns(), controller_->Items(),
                                 &TfrmCSVSettings::Ask);
  });

  // PopupListPopup: what needs a focused item, and the columns to sort by.
  const std::vector<QAction*> focusedOnly = {remove,           openFolder,          saveText,
                                             saveCsv,          clearList,           move->menuAction(),
                                             mark->menuAction(), markSelected,      unmarkSelected,
                                             override};
  // Runs at each opening, before the menu appears. focusedOnly is captured by value since the
  // local vector ends with this function, while the actions it points to live on. For a submenu it
  // holds the menuAction, so disabling that one entry closes off the whole submenu.
  connect(popupList, &QMenu::aboutToShow, this, Guarded(ui_, [this, &commands, sortByColumn, focusedOnly] {
            const bool focused = commands.HasFocusedItem();
            for (QAction* action : focusedOnly) action->setEnabled(focused);
            // Deletes the entries of the previous opening, which the submenu owns, and their
            // connections with them. Without it the columns would be listed once more at each
            // opening.
            sortByColumn->clear();
            TColumnList* columns = itemsHelper_->Columns();
            // The null test sits in the loop condition, so a missing column list simply leaves the
            // submenu empty.
            for (size_t i = 0; columns && i < columns->Count(); ++i) {
              // The handler keeps this address, not a copy, so the column must stay in place until
              // its entry is clicked or cleared at the next opening.
              TColumn* column = &(*columns)[i];
              QAction* action = sortByColumn->addAction(ToQString(column->Caption()));
              connect(action, &QAction::triggered, this,
                      Guarded(ui_, [&commands, column] { commands.SortByColumn(column); }));
            }
          }));
}

}  // namespace vant
