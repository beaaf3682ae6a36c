// ListCommands: TListCommands, the commands of the item list (its pop-up menu, the
// list group of the menu bar and the keyboard), without their widgets.
//
// Items are removed by selection, status, change or pattern; marked and unmarked;
// selected, moved, sorted by a column, a tag pattern or at random; a new name can be
// forced on the selected items; the list is saved as text. Every command that changes
// the list goes through the grid's helper, so the grid's model is told before an item
// is freed, and ends in the grid's refresh, which previews again or updates the status
// texts (TRunControl). The pattern window is asked through AskPattern, files and
// questions through the controller's IUi.
//
// Main thread only.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

namespace vant {

class TColumn;
class TItemsListHelper;
class TRenInfo;
class TRunControl;
class TVantMainController;

// What the pattern window is asked for, and its answer.
struct TPatternRequest {
  std::string Caption;
  std::string Text;          // the starting text
  bool RegexOption = false;  // "Use regular expressions" is offered
};
struct TPatternAnswer {
  std::string Text;
  bool UseRegex = false;
};

enum class TMoveCommand { Top, Up, Down, Bottom };

class TListCommands : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDetailsDelayMs = 200;

  // All borrowed; they must outlive the commands.
  TListCommands(TVantMainController& controller, TItemsListHelper& items, TRunControl& runs,
                QObject* parent = nullptr);

  // The pattern window: nothing when cancelled. Unset: every pattern command does
  // nothing.
  std::function<std::optional<TPatternAnswer>(const TPatternRequest&)> AskPattern;
  // Whether the item-details page is shown with its frame (the details follow the
  // selection only then). Unset: never.
  std::function<bool()> DetailsShown;

  // --- Removing (every removal frees the items) -------------------------------------
  void RemoveSelected();
  void ClearList();
  // Every item whose status is above 100 and none of 111, 112, 115 (so also the
  // success codes 122, 125, 127 to 130).
  void RemoveErrors();
  void RemoveUnchanged();
  void RemoveUnmarked();
  // Items whose file name matches a pattern (ItemNameMatcher); nothing on an empty
  // list. A regular expression that does not compile raises and removes nothing.
  void RemoveByPattern(const std::string& caption);

  // --- Marking ------------------------------------------------------------------------
  void MarkAll() { SetMarks(true, false); }
  void MarkNone() { SetMarks(false, false); }
  void MarkSelected() { SetMarks(true, true); }
  void UnmarkSelected() { SetMarks(false, true); }
  void InverseMarks();
  // The list's CheckByMask with the pattern the window gives.
  void MarkByPattern(bool unmark, bool notMatching, const std::string& caption);

  // --- Selecting, moving, sorting -----------------------------------------------------
  void SelectAll();
  void SelectNone();
  void MoveSelected(TMoveCommand command);
  // The list sorted ascending by the text of a tag pattern, then previewed (numbering
  // depends on the order).
  void SortByPattern(const std::string& caption);
  // A uniform shuffle; the next column sort starts ascending. Then previewed.
  void RandomizeSorting();
  void SortByColumn(TColumn* column);

  // --- Single items -------------------------------------------------------------------
  // F2: the pattern, starting from the focused item's new name, expanded for every
  // selected item as its forced new name; then the preview delay restarts. Nothing
  // without a focused item.
  void OverrideNewName(const std::string& caption);
  // The folder of the focused item, opened by the desktop.
  void OpenContainingFolder();

  // --- Saving ------------------------------------------------------------------------
  // Every item's full path, one a line (UTF-8, "\n"), to a file the user chooses; an
  // existing file is replaced only after "Overwrite file?". Returns whether it wrote.
  bool SaveList();

  // --- Selection ---------------------------------------------------------------------
  bool HasFocusedItem() const;
  // After the selection or the list changed: the details delay restarts (when the
  // details are shown), and SelectionChanged lets the window enable its commands.
  void UpdateSelectionControls();
  QTimer& FileInfoTimer() { return fileInfoTimer_; }

 signals:
  void SelectionChanged();
  // The details delay ended: show `item` (nullptr: none).
  void ItemDetailsDue(TRenInfo* item);

 private:
  void SetMarks(bool value, bool onlySelected);
  void AfterReorder();

  TVantMainController& controller_;
  TItemsListHelper& items_;
  TRunControl& runs_;
  QTimer fileInfoTimer_;
};

}  // namespace vant
