// PatternList: the saved-patterns dialog (TfrmPattern, gui/widgets) without its
// widgets.
//
// The dialog edits a working copy of the configuration's pattern list ("patterns")
// and one edit, the selected pattern. The Add button doubles as the dialog's mode: it
// adds the edit's text as a new entry while no entry is selected, and replaces the
// selected entry once one is. Nothing reaches the configuration before Commit, so
// Cancel drops every change.
//
// Main thread only (Commit writes the process-wide configuration).
#pragma once

#include <string>
#include <vector>

namespace vant {

class TPatternListEditor {
 public:
  // Starts from the configuration's list, nothing selected, an empty edit.
  TPatternListEditor();

  const std::vector<std::string>& Patterns() const { return patterns_; }
  // The selected entry, or -1.
  int Selected() const { return selected_; }
  // The edit's text.
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // True when Apply replaces the selected entry ("Edit"), false when it adds ("Add").
  bool EditMode() const { return selected_ >= 0; }

  // Selects `index` (-1 or an index out of range: nothing); a selected entry's text
  // goes into the edit.
  void Select(int index);
  // Nothing selected, the edit emptied: the next Apply adds.
  void New();
  // Adds the edit's text as a new, selected entry, or replaces the selected entry by
  // it. Empty texts and duplicates are accepted.
  void Apply();
  // Removes the selected entry; the selection stays at the same place, or moves to
  // the new last entry, or is cleared when the list became empty. Nothing without a
  // selection.
  void DeleteSelected();
  // The list becomes the configuration's pattern list and the configuration is saved.
  // Save errors propagate (the list is taken over first).
  void Commit() const;

 private:
  std::vector<std::string> patterns_;
  int selected_ = -1;
  std::string text_;
};

}  // namespace vant
