// PresetsComboLogic: the methods page's presets combo `PresetsCombo` with "Save Method
// List" and "Load Method List" beside it, without widgets: the combo's entries (one per
// recent method list, or "No recently used presets"), which entry it shows, and which
// preset "Save Method List" starts at.
//
// The combo loads a preset only when the user picks one: refilling it after a save or
// a load never loads anything. Once the methods are edited the combo names no preset
// (the stack is no longer the file's), but saving still starts at the preset they came
// from. The recent lists and what loading and saving do are the controller's
// (MainPresets.cpp); the combo (TPresetsCombo, gui/widgets/main) shows the indexes this
// class gives.
#pragma once

#include <QString>

#include <vector>

namespace vant {

class TVantMainController;

class TPresetsComboLogic {
 public:
  // `controller` must outlive it.
  explicit TPresetsComboLogic(TVantMainController& controller) : controller_(controller) {}

  // The entries, in the combo's order.
  static std::vector<QString> Entries();
  // The entry named `name` (any case), or -1.
  static int IndexOf(const QString& name);

  // The combo refilled: the index to show for `selectName`, or for the entry shown
  // before when it is empty; -1 (none) without presets or without a name found.
  int Refill(const QString& selectName);
  // The user picked entry `index`: its method list is loaded (throws when it cannot be;
  // the combo then shows Refused()).
  void Choose(int index);
  int Refused() const { return IndexOf(shown_); }
  // The combo shows the entry `text` now ("": none).
  void Showing(const QString& text) { shown_ = text; }
  // The methods were edited while the combo showed `index`: true when it must now show
  // none.
  bool MethodsEdited(int index);
  // The controller cleared the selection: no preset, neither shown nor edited.
  void SelectionCleared();

  // "Save Method List" with the combo at `index`: the preset the save starts at.
  int SaveTarget(int index) const;
  void Save(int index);
  void Load();
  bool CanSave() const;

  const QString& Shown() const { return shown_; }

 private:
  static bool HasPresets();

  TVantMainController& controller_;
  // The preset the combo showed before the user's last choice.
  QString shown_;
  // The preset the methods came from before they were edited: saving starts at its file.
  QString edited_;
};

}  // namespace vant
