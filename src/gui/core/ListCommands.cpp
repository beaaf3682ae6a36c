/*
 * Carries out the list commands by calling the grid's helper or by changing the controller's
 * TBatchList directly, then brings the grid and the window in line. Removals end in
 * UpdateSelectionControls, which restarts the details timer if needed and emits SelectionChanged.
 * Marks set directly on the list end in Refresh, and orders set directly on it end in
 * AfterReorder. Commands that need a pattern ask for it first and return with nothing changed when
 * AskPattern is unset or cancelled.
 */
#include "gui/core/ListCommands.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/ItemNameMatcher.h"
#include "core/items/list/ItemSort.h"
#include "core/items/list/RenInfo.h"
#include "core/items/system/Lang.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiHelperLogic.h"
#include "gui/core/GuiStrings.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/core/Ui.h"
#include "platform/AtomicFile.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"

namespace vant {

TListCommands::TListCommands(TVantMainController& controller, TItemsListHelper& items, TRunControl& runs,
                             QObject* parent)
    : QObject(parent), controller_(controller), items_(items), runs_(runs) {
  // Starting a running QTimer restarts it, so moving quickly through the rows gives one
  // ItemDetailsDue, kDetailsDelayMs after the last change.
  fileInfoTimer_.setSingleShot(true);
  fileInfoTimer_.setInterval(kDetailsDelayMs);
  // The focused item is looked up when the delay ends, not when it starts, so no item pointer is
  // held while items may be freed.
  connect(&fileInfoTimer_, &QTimer::timeout, this, Guarded(controller_.Ui(), [this] {
            emit ItemDetailsDue(items_.GetFocusedItem());
          }));
  // Qt can move the current item without changing the selection, and the reverse, so both signals
  // are connected. One click may therefore call the slot twice, which only restarts the timer and
  // emits SelectionChanged again.
  connect(&items_.Selection(), &QItemSelectionModel::selectionChanged, this,
          Guarded(controller_.Ui(), [this] { UpdateSelectionControls(); }));
  connect(&items_.Selection(), &QItemSelectionModel::currentChanged, this,
          Guarded(controller_.Ui(), [this] { UpdateSelectionControls(); }));
  // A method list being loaded starts from an emptied method stack: the commands and
  // the details are brought in line with the grid again.
  connect(&controller_, &TVantMainController::MethodsAboutToBeReplaced, this,
          Guarded(controller_.Ui(), [this] { UpdateSelectionControls(); }));
}

void TListCommands::RemoveSelected() {
  items_.RemoveSelected();
  UpdateSelectionControls();
}

void TListCommands::ClearList() {
  items_.ClearItems();
  UpdateSelectionControls();
}

void TListCommands::RemoveErrors() {
  items_.RemoveItemsIf(IsRemovedAsErroneous);
  UpdateSelectionControls();
}

void TListCommands::RemoveUnchanged() {
  items_.RemoveUnchanged();
  UpdateSelectionControls();
}

void TListCommands::RemoveUnmarked() {
  items_.RemoveUnchecked();
  UpdateSelectionControls();
}

void TListCommands::RemoveByPattern(const std::string& caption) {
  if (controller_.Items().Empty() || !AskPattern) return;
  const std::optional<TPatternAnswer> answer = AskPattern({caption, "", true});
  if (!answer) return;
  // Built before the removal starts, so a pattern that raises here leaves the list as it was.
  TItemNameMatcher matcher(answer->Text, answer->UseRegex);
  items_.RemoveItemsIf([&](const TRenInfo& item) { return matcher.Matches(item); });
  UpdateSelectionControls();
}

void TListCommands::SetMarks(bool value, bool onlySelected) { items_.SetCheckedRows(value, onlySelected); }

void TListCommands::InverseMarks() {
  TBatchList& list = controller_.Items();
  // The marks are flipped on the items themselves, without the helper, so the grid needs the one
  // Refresh after the loop.
  for (size_t i = 0; i < list.Count(); ++i) list[i]->Checked = !list[i]->Checked;
  items_.Refresh();
}

void TListCommands::MarkByPattern(bool unmark, bool notMatching, const std::string& caption) {
  if (!AskPattern) return;
  const std::optional<TPatternAnswer> answer = AskPattern({caption, "", true});
  if (!answer) return;
  // An accepted empty pattern is passed on to the list here, whereas SortByPattern stops on one.
  controller_.Items().CheckByMask(unmark, notMatching, answer->Text, answer->UseRegex);
  items_.Refresh();
}

void TListCommands::SelectAll() { items_.SelectAll(); }

void TListCommands::SelectNone() { items_.Selection().clearSelection(); }

void TListCommands::MoveSelected(TMoveCommand command) {
  switch (command) {
    case TMoveCommand::Top:
      items_.MoveSelectedTop();
      break;
    case TMoveCommand::Up:
      items_.MoveSelectedUp(1);
      break;
    case TMoveCommand::Down:
      items_.MoveSelectedDown(1);
      break;
    case TMoveCommand::Bottom:
      items_.MoveSelectedBottom();
      break;
  }
}

void TListCommands::AfterReorder() {
  // The list was reordered directly, so the model's rows are synced before the run control
  // refreshes them.
  items_.Model().SyncRows();
  runs_.RefreshRows(true);
}

void TListCommands::SortByPattern(const std::string& caption) {
  if (!AskPattern) return;
  const std::optional<TPatternAnswer> answer = AskPattern({caption, "", false});
  // Empty text counts as a cancel, and is tested before the sort column is forgotten, so the
  // grid's current column order stays known.
  if (!answer || answer->Text.empty()) return;
  // Sorted by a pattern, the list is no longer in any column's order.
  items_.ForgetSortColumn();
  // The namespace is needed: inside the class the plain name finds the member, which hides the
  // free function.
  vant::SortByPattern(controller_.Items(), answer->Text, false);
  AfterReorder();
}

void TListCommands::RandomizeSorting() {
  items_.ForgetSortColumn();
  TBatchList& list = controller_.Items();
  std::vector<size_t> order(list.Count());
  // The indices are shuffled rather than the items: for three items, 0 1 2 may become 2 0 1. Each
  // index still occurs exactly once, so Permute neither loses nor repeats an item.
  std::iota(order.begin(), order.end(), size_t{0});
  std::shuffle(order.begin(), order.end(), std::mt19937_64(std::random_device{}()));
  list.Permute(order);
  AfterReorder();
}

void TListCommands::SortByColumn(TColumn* column) {
  // A sort the helper did tells the run control itself (ListSorted).
  items_.SortByGridColumn(column);
}

void TListCommands::OverrideNewName(const std::string& caption) {
  const TRenInfo* focused = items_.GetFocusedItem();
  if (!focused || !AskPattern) return;
  // The new name is copied into the request, and the focused pointer is not used after the pattern
  // window closes.
  const std::optional<TPatternAnswer> answer = AskPattern({caption, focused->NewName, false});
  if (!answer) return;
  items_.OverrideNewNames(answer->Text);
  runs_.RestartPreviewTimer();
}

void TListCommands::OpenContainingFolder() {
  const TRenInfo* focused = items_.GetFocusedItem();
  if (!focused) return;
  const std::string folder = ExtractFilePath(focused->Filename);
  // The full encoding keeps special characters part of the path: a folder named "My #1" is passed
  // as "My%20%231", where a bare # would start a URL fragment.
  controller_.Ui().OpenUrl(ToUtf8(QUrl::fromLocalFile(ToQString(folder)).toString(QUrl::FullyEncoded)));
}

bool TListCommands::SaveList() {
  IUi& ui = controller_.Ui();
  TFileDialogRequest request;
  // Translations are looked up by this context and the English text together; changing either one
  // makes translate return the English text.
  request.Title = QCoreApplication::translate("vant::TVantMain", "Save List").toStdString();
  request.Filter = QCoreApplication::translate("vant::TVantMain", "Text List (*.txt);;All (*)").toStdString();
  request.DefaultSuffix = "txt";
  // The command asks its own question below.
  request.ConfirmOverwrite = false;
  const std::optional<std::string> file = ui.AskSaveFileName(request);
  if (!file) return false;
  // The question is asked only when the entry exists, and an answer other than Yes leaves before
  // anything is written.
  if (EntryExists(*file) &&
      ui.Ask(FormatLangText(TLang::Text("msg_confirm_overwritefile"), {*file}), TQuestionButtons::YesNo) !=
          TAnswer::Yes) {
    return false;
  }
  const TBatchList& list = controller_.Items();
  std::string text;
  // Each path is followed by a newline, the last one too. An empty list gives empty text, which is
  // still written.
  for (size_t i = 0; i < list.Count(); ++i) text.append(list[i]->Filename).push_back('\n');
  WriteFileAtomic(*file, text);
  return true;
}

bool TListCommands::HasFocusedItem() const { return items_.GetFocusedItem() != nullptr; }

void TListCommands::UpdateSelectionControls() {
  // The hook is tested before it is called because calling an empty std::function throws.
  // SelectionChanged is emitted whether or not the timer starts.
  if (DetailsShown && DetailsShown()) fileInfoTimer_.start();
  emit SelectionChanged();
}

}  // namespace vant
