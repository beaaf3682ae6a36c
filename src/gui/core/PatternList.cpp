/*
 * Edits a working copy of the stored patterns: the selection index decides whether Apply
 * overwrites or appends, and Commit writes the whole copy back.
 */
#include "gui/core/PatternList.h"

#include "gui/core/SettingsStore.h"

namespace vant {

TPatternListEditor::TPatternListEditor() : patterns_(SettingsStore().Patterns()) {}

void TPatternListEditor::Select(int index) {
  selected_ = index >= 0 && index < static_cast<int>(patterns_.size()) ? index : -1;
  if (selected_ >= 0) text_ = patterns_[static_cast<size_t>(selected_)];
}

void TPatternListEditor::New() {
  selected_ = -1;
  text_.clear();
}

void TPatternListEditor::Apply() {
  if (selected_ >= 0) {
    patterns_[static_cast<size_t>(selected_)] = text_;
  } else {
    patterns_.push_back(text_);
    selected_ = static_cast<int>(patterns_.size()) - 1;
  }
}

void TPatternListEditor::DeleteSelected() {
  if (selected_ < 0) return;
  patterns_.erase(patterns_.begin() + selected_);
  const int count = static_cast<int>(patterns_.size());
  // Deleting index 2 of 3 leaves a count of 2, so entry 1 is selected; deleting a sole entry gives
  // -1, which leaves the edit's text as it was.
  Select(selected_ < count ? selected_ : count - 1);
}

void TPatternListEditor::Commit() const {
  SettingsStore().SetPatterns(patterns_);
  SettingsStore().Save();
}

}  // namespace vant
