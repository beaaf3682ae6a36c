/*
 * Edits the method list in place and keeps the expanded index pointing at the same entry while
 * others are inserted, removed or moved around it. InsertMethod, Take and MoveMethod make the
 * basic changes and signal them; commands such as AddFromIndex build on these and then ask for a
 * preview. Options of a removed method go to the settings as defaults, where NewMethod finds them
 * for the next one of that class. Layout requests are dropped while an update is open, and the
 * outermost EndUpdate makes one for all of them.
 */
#include "gui/core/MethodListLogic.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/items/settings/Config.h"
#include "core/items/system/Lang.h"
#include "gui/core/ProgramInfo.h"
#include "gui/core/SettingsStore.h"
#include "gui/core/Ui.h"
#include "platform/Errors.h"

namespace vant {

// Built once, on the first call, so the captions stay as they were at that moment.
const TMethodIndexList& GetMethodIndex() {
  static const TMethodIndexList index = [] {
    // The order of the add menus; an empty identifier is a separator.
    constexpr std::array<std::string_view, 16> kOrder = {
        "newname", "newcase", "move",  "remove", "removepattern", "renumber", "replace", "add",
        "list",    "listreplace", "swap", "trim", "",              "timestamp", "",       "script"};
    TMethodIndexList entries;
    for (std::string_view name : kOrder) {
      if (name.empty()) {
        entries.push_back({});
        continue;
      }
      // Looked up by identifier only: the table's other names (legacy class names,
      // captions) are for reading files.
      const TBatchMethodClass* cls = nullptr;
      for (const TBatchMethodClass& candidate : BatchMethods().Classes()) {
        if (candidate.Name == name) cls = &candidate;
      }
      // A name the class table does not hold is left out rather than shown as an empty entry,
      // which would read as a separator.
      if (cls != nullptr) entries.push_back({MethodCaption(*cls), cls});
    }
    return entries;
  }();
  return index;
}

TMethodList::TMethodList(TBatchMethods& methods, IUi& ui, QObject* parent)
    : QObject(parent), methods_(methods), ui_(ui) {}

size_t TMethodList::CountActive() const {
  return static_cast<size_t>(std::count_if(methods_.begin(), methods_.end(), [](const auto& m) { return m->Active; }));
}

bool TMethodList::CanRun(TMethodCommand command) const {
  switch (command) {
    case TMethodCommand::Delete:
      return CanDelete();
    case TMethodCommand::Clear:
      return CanClear();
    case TMethodCommand::Up:
    case TMethodCommand::Top:
      return CanMoveUp();
    case TMethodCommand::Down:
    case TMethodCommand::Bottom:
      return CanMoveDown();
  }
  return false;
}

// Changes the settings in memory only; callers store one or many methods and then call Save once.
void TMethodList::StoreDefaults(const TBatchMethod& method) {
  SettingsStore().SetMethodDefaults(method.GetMethodName(), method.SaveToJSON());
}

void TMethodList::SetExpanded(int index) {
  if (expanded_ == index) return;
  expanded_ = index;
  emit ExpandedChanged();
}

// Given options win over the stored defaults; with neither, the method keeps what Create gave it.
std::unique_ptr<TBatchMethod> TMethodList::NewMethod(const TBatchMethodClass& cls, const TJson* options) {
  std::unique_ptr<TBatchMethod> method = cls.Create();
  if (options == nullptr) options = SettingsStore().MethodDefaults(cls.Name);
  if (options != nullptr) method->LoadFromJSON(*options);
  return method;
}

size_t TMethodList::AddMethod(const TBatchMethodClass& cls, bool expand, const TJson* options) {
  return InsertMethod(NewMethod(cls, options), expand);
}

size_t TMethodList::InsertMethod(std::unique_ptr<TBatchMethod> method, bool expand) {
  // A new method goes right below the expanded one, or to the end when none is expanded: with
  // entry 1 of 4 expanded it becomes entry 2, otherwise entry 4.
  const size_t index = expanded_ == -1 ? methods_.size() : static_cast<size_t>(expanded_) + 1;
  methods_.insert(methods_.begin() + static_cast<std::ptrdiff_t>(index), std::move(method));
  if (expanded_ >= static_cast<int>(index)) ++expanded_;
  emit MethodInserted(static_cast<int>(index));
  if (expand) SetExpanded(static_cast<int>(index));
  Layout(static_cast<int>(index));
  return index;
}

void TMethodList::Take(size_t index) {
  // Sent while the method still exists, so receivers can still reach it. Storing defaults and
  // laying out are left to the caller.
  emit MethodAboutToBeRemoved(static_cast<int>(index));
  methods_.erase(methods_.begin() + static_cast<std::ptrdiff_t>(index));
  const int removed = static_cast<int>(index);
  if (expanded_ == removed) {
    SetExpanded(-1);
  } else if (expanded_ > removed) {
    // Same entry, one place up: nothing to show differently.
    --expanded_;
  }
}

void TMethodList::RemoveMethod(size_t index) {
  // The defaults are taken before Take destroys the method; at() throws on a bad index before
  // anything has changed.
  StoreDefaults(*methods_.at(index));
  SettingsStore().Save();
  Take(index);
  Layout(index >= 1 ? static_cast<int>(index) - 1 : -1);
  if (methods_.empty()) emit PresetSelectionCleared();
}

void TMethodList::ClearAndSaveDefaults() {
  if (methods_.empty()) return;
  for (const auto& method : methods_) StoreDefaults(*method);
  AboutToReplaceAll();
  methods_.clear();
  expanded_ = -1;
  emit MethodsReset();
  SettingsStore().Save();
}

void TMethodList::ClearMethods() {
  ClearAndSaveDefaults();
  Layout();
  emit PresetSelectionCleared();
}

void TMethodList::MoveMethod(size_t from, size_t to) {
  // This also catches a step up from entry 0, where the unsigned index wraps to a huge value.
  if (from >= methods_.size() || to >= methods_.size()) return;
  if (from != to) {
    auto method = std::move(methods_[from]);
    // `to` is the final position, counted after the removal: moving 0 to 2 in A B C D gives B C A
    // D.
    methods_.erase(methods_.begin() + static_cast<std::ptrdiff_t>(from));
    methods_.insert(methods_.begin() + static_cast<std::ptrdiff_t>(to), std::move(method));
    const int f = static_cast<int>(from);
    const int t = static_cast<int>(to);
    // The expansion follows its method. Moving 0 to 2 shifts an expanded 1 to 0; moving 3 to 1
    // shifts an expanded 2 to 3.
    if (expanded_ == f) {
      expanded_ = t;
    } else if (f < expanded_ && expanded_ <= t) {
      --expanded_;
    } else if (t <= expanded_ && expanded_ < f) {
      ++expanded_;
    }
    emit MethodMoved(f, t);
  }
  Layout(static_cast<int>(to));
}

void TMethodList::TitleClick(size_t index) {
  if (index >= methods_.size()) return;
  SetExpanded(IsExpanded(index) ? -1 : static_cast<int>(index));
  Layout(static_cast<int>(index));
}

void TMethodList::AddFromIndex(const TBatchMethodClass& cls) {
  // Stored first, so that a new method of the same class starts with the options just set in the
  // expanded one.
  if (expanded_ != -1) {
    StoreDefaults(*methods_[expanded_]);
    SettingsStore().Save();
  }
  AddMethod(cls, true);
  emit PreviewRequested();
}

void TMethodList::DeleteMethod(size_t index) {
  RemoveMethod(index);
  emit PreviewRequested();
}

void TMethodList::RunCommand(TMethodCommand command) {
  if (CanRun(command)) {
    // With nothing expanded, -1 would turn into a huge unsigned index, so it is held at 0.
    const size_t a = static_cast<size_t>(std::max(expanded_, 0));
    const size_t last = methods_.size() - 1;
    switch (command) {
      case TMethodCommand::Delete:
        RemoveMethod(a);
        break;
      case TMethodCommand::Clear:
        if (ui_.Ask(TLang::Text("msg_confirm_clearmethodlist"), TQuestionButtons::YesNo) == TAnswer::Yes) {
          ClearMethods();
        }
        break;
      case TMethodCommand::Up:
        MoveMethod(a, a - 1);
        break;
      case TMethodCommand::Down:
        MoveMethod(a, a + 1);
        break;
      case TMethodCommand::Top:
        MoveMethod(a, 0);
        break;
      case TMethodCommand::Bottom:
        MoveMethod(a, last);
        break;
    }
  }
  emit PreviewRequested();
}

void TMethodList::ChangeMethodType(const TBatchMethodClass& cls) {
  if (expanded_ < 0) return;
  const size_t a = static_cast<size_t>(expanded_);
  // The replacement is made before the old method goes, so a broken stored default
  // costs nothing.
  std::unique_ptr<TBatchMethod> method = NewMethod(cls, nullptr);
  Take(a);
  // Take left nothing expanded, so the replacement lands at the end and is moved back to the old
  // place: for entry 1 of 4 it is inserted at 3, then moved to 1, still expanded.
  const size_t index = InsertMethod(std::move(method), true);
  if (index != a) MoveMethod(index, a);
  Layout(static_cast<int>(a));
  emit PreviewRequested();
}

void TMethodList::DuplicateMethod() {
  if (expanded_ < 0) return;
  const TBatchMethod& original = *methods_[expanded_];
  // Passed on explicitly, so the copy gets the original's current options and not the stored
  // defaults.
  const TJson options = original.SaveToJSON();
  AddMethod(original.Class(), true, &options);
  emit PreviewRequested();
}

void TMethodList::ChangeDescription() {
  if (expanded_ < 0) return;
  TBatchMethod& method = *methods_[expanded_];
  const std::optional<std::string> text =
      ui_.AskText(TLang::Text("txtdescription"), TLang::Text("inputmessagedescription"), method.Description);
  // No answer leaves the description alone, while an empty text replaces it.
  if (!text) return;
  method.Description = *text;
  emit HeadersChanged();
}

void TMethodList::ShowMethodHelp() {
  if (expanded_ < 0) return;
  ui_.OpenUrl(HelpPageUrl("method_" + methods_[expanded_]->GetMethodName()));
}

void TMethodList::SetAllMethodsActive(bool value) {
  for (const auto& method : methods_) method->Active = value;
  emit HeadersChanged();
  // Switching methods on or off changes the new names like any other option does.
  emit PreviewRequested();
}

void TMethodList::EndUpdate() {
  // Updates nest, and only the last EndUpdate lays out; one without a matching begin raises before
  // the count can wrap below zero.
  if (updateCount_ == 0) throw EVantError("Update count cannot be decremented.");
  if (--updateCount_ == 0) Layout();
}

// Must run before the methods are replaced, with MethodsReset to follow. The index is cleared
// because it would point into the old list.
void TMethodList::AboutToReplaceAll() {
  emit MethodsAboutToBeReset();
  expanded_ = -1;
}

void TMethodList::ResetAfterLoad() {
  // The last loaded method opens, entry 2 of three; an empty list has none. ExpandedChanged is not
  // sent, as MethodsReset covers the whole list.
  expanded_ = methods_.empty() ? -1 : static_cast<int>(methods_.size()) - 1;
  emit MethodsReset();
  Layout(expanded_);
}

void TMethodList::Layout(int scrollTo) {
  if (updateCount_ > 0) return;
  emit LayoutRequested(scrollTo);
}

TMethodsUpdate::~TMethodsUpdate() {
  // Nothing may escape a destructor; a layout that fails is shown by its own guard.
  try {
    // The count is checked because the update may already have been ended by hand, and EndUpdate
    // would then raise.
    if (list_.UpdateCount() > 0) list_.EndUpdate();
  } catch (...) {
  }
}

}  // namespace vant
