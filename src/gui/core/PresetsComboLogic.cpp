/*
 * Remembers presets by name and looks the index up in a freshly read entry list, so a reordered
 * list still finds the right one. An edit moves the name from shown_ to edited_, where SaveTarget
 * picks it up.
 */
#include "gui/core/PresetsComboLogic.h"

#include "gui/core/GuiStrings.h"
#include "gui/core/MainController.h"
#include "gui/core/MainPresets.h"
#include "gui/core/SettingsStore.h"

namespace vant {

std::vector<QString> TPresetsComboLogic::Entries() {
  std::vector<QString> entries;
  for (const std::string& entry : TMainPresets::PresetNames()) entries.push_back(ToQString(entry));
  return entries;
}

int TPresetsComboLogic::IndexOf(const QString& name) {
  const std::vector<QString> entries = Entries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  return -1;
}

bool TPresetsComboLogic::HasPresets() { return !SettingsStore().RecentMethodLists().empty(); }

int TPresetsComboLogic::Refill(const QString& selectName) {
  const QString name = selectName.isEmpty() ? shown_ : selectName;
  // The placeholder is never a selection.
  const int index = HasPresets() && !name.isEmpty() ? IndexOf(name) : -1;
  const std::vector<QString> entries = Entries();
  shown_ = index >= 0 ? entries[static_cast<size_t>(index)] : QString();
  // Finding a preset ends the edited state; when none is found edited_ stays, so a later save can
  // still start there.
  if (!shown_.isEmpty()) edited_.clear();
  return index;
}

void TPresetsComboLogic::Choose(int index) { controller_.Presets().PresetsComboSelect(index); }

bool TPresetsComboLogic::MethodsEdited(int index) {
  // Once the combo shows none, further edits return here, before the emptied shown_ could
  // overwrite edited_.
  if (index < 0 || !HasPresets()) return false;
  edited_ = shown_;
  shown_.clear();
  return true;
}

void TPresetsComboLogic::SelectionCleared() {
  shown_.clear();
  edited_.clear();
}

int TPresetsComboLogic::SaveTarget(int index) const {
  if (!HasPresets()) return -1;
  // With the combo at -1 and edited_ naming entry 2, the save starts at 2, or at -1 if that entry
  // is gone.
  if (index < 0 && !edited_.isEmpty()) return IndexOf(edited_);
  return index;
}

void TPresetsComboLogic::Save(int index) { controller_.Presets().SaveMethodListCommand(SaveTarget(index)); }

void TPresetsComboLogic::Load() { controller_.Presets().LoadMethodListCommand(); }

bool TPresetsComboLogic::CanSave() const { return controller_.MethodList().CanSave(); }

}  // namespace vant
