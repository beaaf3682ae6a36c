// MainPresets: TMainPresets, the main window's method lists and presets, the
// controller's side.
//
// Owned by the main controller (TVantMainController::Presets()); loading and saving
// work on the controller's methods, collision rule, batch mode and output folder, ask
// the user through its IUi and tell the window through its signals
// (MethodsAboutToBeReplaced, MethodsChanged, BatchSettingsChanged,
// RecentMethodsChanged, PresetSelectionCleared, PreviewRequested).
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

namespace vant {

class IUi;
class TVantMainController;

class TMainPresets {
 public:
  // `controller` and `ui` must outlive this.
  TMainPresets(TVantMainController& controller, IUi& ui);
  TMainPresets(const TMainPresets&) = delete;
  TMainPresets& operator=(const TMainPresets&) = delete;

  // Replaces the methods, the rule, the batch mode, the output folder and pair
  // renaming by those of the file. Everything is read first: a broken file raises and
  // changes nothing. On success the methods it replaces become their identifiers'
  // defaults first, as when the accordion is cleared.
  void LoadMethodsFile(const std::string& fileName, bool addToRecent);
  // Writes them (atomically), after the option frames handed on what is still being
  // typed. Errors propagate.
  void SaveMethodsFile(const std::string& fileName, bool addToRecent);
  // `fileName` on top of "methods.recent" (only an identical path is the same entry:
  // names here are case-sensitive), at most 20 entries; then RecentMethodsChanged with
  // its preset name, so the presets combo selects it.
  void AddRecentMethodsFile(const std::string& fileName);
  // The text a method list file of the current methods and settings holds (after the
  // option frames handed on what is still being typed).
  std::string MethodsText();

  // A recent file's entry in the presets combo: its name without folder and extension.
  static std::string PresetName(const std::string& fileName);
  // The presets combo's entries: one per recent file, in the recent list's order, or
  // the single "No recently used presets" when there is none.
  static std::vector<std::string> PresetNames();
  // The user chose entry `index` of the presets combo. The placeholder clears the
  // combo's selection (PresetSelectionCleared); an existing file is loaded and moves to
  // the top of the recent list; a vanished one is reported ("File not found: <path>")
  // and removed from the list (RecentMethodsChanged). A preview is asked for in every
  // case but the placeholder. Errors of loading propagate.
  void PresetsComboSelect(int index);
  // "Save Method List" (nothing while there are no methods): the save dialog starts at
  // the recent file of the selected preset `selectedPreset` (-1: none) or, without
  // one, in "main.methods.folder"; the chosen file's folder becomes
  // "main.methods.folder" and the list is saved there and put on top of the recent list.
  void SaveMethodListCommand(int selectedPreset);
  // "Load Method List": the open dialog starts in "main.methods.folder"; a chosen file
  // that exists is loaded (its folder becomes "main.methods.folder") and put on top of
  // the recent list; then a preview is asked for.
  void LoadMethodListCommand();

 private:
  TVantMainController& controller_;
  IUi& ui_;
  void SyncMethodsForSaving();
};

}  // namespace vant
