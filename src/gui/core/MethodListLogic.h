// MethodListLogic: the method index the add menus are built from, and TMethodList, the
// model of the method accordion.
//
// The accordion shows the stacked methods of the batch, one title bar and one option
// frame per method, with at most one method expanded: the current one, on which the
// method commands act. Everything about that stack that needs no widget lives here:
// the order, which entry is expanded, the index arithmetic of add, insert, change,
// duplicate, move and remove, the defaults stored when a method goes, the enabled
// state of every command, and the update count that holds layouts back while a list
// is loaded. The accordion's widgets (gui/widgets/methods/MethodAccordion) mirror the model
// through its signals: a row is detached before its method is freed, so a frame never
// writes into a freed method.
//
// The methods themselves are the controller's (TVantMainController::Methods, in
// batch order, the order the runner applies them); the model borrows that vector and
// is the only one that changes it while the window is up, except a loaded method
// list, which replaces it whole (ResetAfterLoad).
//
// Main thread only.
#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <vector>

#include "core/methods/BatchMethod.h"
#include "core/methods/BatchMethodPersist.h"

namespace vant {

class IUi;

// One entry of the method index: a translated name and its class; both empty for a
// separator.
struct TMethodIndexEntry {
  std::string Name;
  const TBatchMethodClass* MethodClass = nullptr;

  bool IsSeparator() const { return MethodClass == nullptr; }
};

using TMethodIndexList = std::vector<TMethodIndexEntry>;

// The process-wide index, built on first use (names in the language of that moment)
// from the registered method classes: New Name, New Case, Move, Remove, Remove
// pattern, Renumber, Replace, Add, List, List replace, Swap, Trim, a separator,
// Timestamp, a separator, Script. A class that is not registered is left out.
const TMethodIndexList& GetMethodIndex();

// The command a method-bar button or a method menu item runs on the expanded method.
enum class TMethodCommand { Delete, Clear, Up, Down, Top, Bottom };

class TMethodList : public QObject {
  Q_OBJECT

 public:
  // `methods` (the controller's) and `ui` must outlive the model.
  TMethodList(TBatchMethods& methods, IUi& ui, QObject* parent = nullptr);

  size_t Count() const { return methods_.size(); }
  TBatchMethod& Method(size_t index) const { return *methods_.at(index); }
  // The expanded entry, -1 when none (also when the list is empty).
  int IndexOfExpanded() const { return expanded_; }
  bool IsExpanded(size_t index) const { return expanded_ == static_cast<int>(index); }
  // How many methods are switched on.
  size_t CountActive() const;

  // --- Enabled state of the commands (a = the expanded entry, n = the count). ------
  bool CanDelete() const { return expanded_ != -1; }
  bool CanClear() const { return !methods_.empty(); }
  bool CanMoveUp() const { return expanded_ > 0; }  // Up and Top
  bool CanMoveDown() const {                        // Down and Bottom
    return expanded_ != -1 && expanded_ < static_cast<int>(methods_.size()) - 1;
  }
  bool CanSave() const { return !methods_.empty(); }
  // Duplicate, change type, description and help act on the expanded method.
  bool HasCurrent() const { return expanded_ != -1; }
  bool CanRun(TMethodCommand command) const;

  // --- Building the stack ------------------------------------------------------------

  // A new method of `cls`: loaded from `options` when given, else from the stored
  // defaults of its identifier when there are any; then inserted as InsertMethod
  // does. Returns its index. A value of the wrong type in `options` or in the
  // defaults raises before anything changes.
  size_t AddMethod(const TBatchMethodClass& cls, bool expand, const TJson* options = nullptr);
  // Inserts right after the expanded entry, or last when none is expanded; with
  // `expand` the new entry becomes the only expanded one. Lays out and scrolls to it.
  size_t InsertMethod(std::unique_ptr<TBatchMethod> method, bool expand);
  // Stores the method's options as its identifier's defaults and saves the
  // configuration, then removes and frees it. Lays out; an emptied list clears the
  // presets selection.
  void RemoveMethod(size_t index);
  // Every method's options become its defaults (the configuration is saved once when
  // there was any), then the list is emptied.
  void ClearAndSaveDefaults();
  // ClearAndSaveDefaults, lay out, the presets selection cleared.
  void ClearMethods();
  // Moves one entry; the expanded one stays expanded. Lays out.
  void MoveMethod(size_t from, size_t to);

  // --- What the user does ---------------------------------------------------------------

  // A title bar was clicked: the expanded entry collapses, any other expands alone.
  // Starts no preview.
  void TitleClick(size_t index);
  // Adding from a menu or button: the expanded method's options become its defaults
  // first (configuration saved), then AddMethod expanded; preview.
  void AddFromIndex(const TBatchMethodClass& cls);
  // The title bar's delete image: RemoveMethod, preview.
  void DeleteMethod(size_t index);
  // Delete, Clear (asks "Clear method list?"), Up, Down, Top, Bottom on the expanded
  // entry; nothing when its condition does not hold. Every command asks for a preview.
  void RunCommand(TMethodCommand command);
  // The expanded method becomes a new method of `cls` in the same place, expanded,
  // with the class's defaults; the old options are dropped without being stored.
  void ChangeMethodType(const TBatchMethodClass& cls);
  // A copy of the expanded method right after it, expanded.
  void DuplicateMethod();
  // Asks for the expanded method's description; no preview (names do not change).
  void ChangeDescription();
  // Opens the help page of the expanded method ("method_<identifier>").
  void ShowMethodHelp();
  // Every method switched on or off.
  void SetAllMethodsActive(bool value);
  // A method's options or active switch changed in its frame or title bar.
  void MethodChanged() { emit PreviewRequested(); }
  // Every title bar rebuilt (after the condition dialog changed a method).
  void UpdateHeaders() { emit HeadersChanged(); }
  // The option frames hand on at once what the user is still typing (an open cell
  // editor, a change waiting for its timer). Every preview, run and save of the
  // methods calls this first, so it uses what was typed.
  void FlushFrames() { emit FlushRequested(); }

  // --- Loading ---------------------------------------------------------------------------

  // Layouts wait while the count is above zero; the last EndUpdate lays out. An
  // EndUpdate without a BeginUpdate raises "Update count cannot be decremented.".
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  // Tells the rows that the controller is about to replace or free every method.
  void AboutToReplaceAll();
  // The controller replaced the methods (a method list was loaded): the last one is
  // expanded, as loading inserts them with only the last one expanded.
  void ResetAfterLoad();

  // Asks the accordion to lay out (unless updates are held back); `scrollTo` is the
  // entry whose title bar is scrolled into view, -1 for none.
  void Layout(int scrollTo = -1);

 signals:
  void MethodInserted(int index);
  // Before the entry's method is freed: its row lets go of it now.
  void MethodAboutToBeRemoved(int index);
  void MethodMoved(int from, int to);
  // Before every method is freed or replaced, and after the new ones are in place.
  void MethodsAboutToBeReset();
  void MethodsReset();
  void ExpandedChanged();
  // Titles or active switches changed (description, check all).
  void HeadersChanged();
  void LayoutRequested(int scrollTo);
  // New names may have changed: the window restarts its preview delay.
  void PreviewRequested();
  // FlushFrames: every option frame flushes.
  void FlushRequested();
  // The presets selection no longer describes the stack.
  void PresetSelectionCleared();

 private:
  // A method of `cls` loaded from `options`, else from its stored defaults.
  static std::unique_ptr<TBatchMethod> NewMethod(const TBatchMethodClass& cls, const TJson* options);
  // The method's options as its identifier's defaults (the configuration is not saved).
  static void StoreDefaults(const TBatchMethod& method);
  void SetExpanded(int index);
  void Take(size_t index);

  TBatchMethods& methods_;
  IUi& ui_;
  int expanded_ = -1;
  int updateCount_ = 0;
};

// Holds the accordion's layouts back for its lifetime (BeginUpdate / EndUpdate), also
// when an exception leaves the scope.
class TMethodsUpdate {
 public:
  explicit TMethodsUpdate(TMethodList& list) : list_(list) { list_.BeginUpdate(); }
  ~TMethodsUpdate();
  TMethodsUpdate(const TMethodsUpdate&) = delete;
  TMethodsUpdate& operator=(const TMethodsUpdate&) = delete;

 private:
  TMethodList& list_;
};

}  // namespace vant
