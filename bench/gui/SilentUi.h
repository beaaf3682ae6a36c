// SilentUi: the IUi of the desktop program's benchmarks. Nothing is shown or asked;
// questions are answered No and dialogs cancelled, so a benchmark measures the work,
// never a wait for a user. The adding window is the real one when `progress` is set.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/core/Ui.h"
#include "gui/widgets/progress/ProgressAdd.h"

namespace vant::bench {

class TSilentUi : public IUi {
 public:
  explicit TSilentUi(bool progress = false) : progress_(progress) {}

  void ShowMessage(TMessageKind, const std::string&) override {}
  TAnswer Ask(const std::string&, TQuestionButtons) override { return TAnswer::No; }
  std::optional<std::string> AskSaveFileName(const TFileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> AskText(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  void OpenUrl(const std::string&) override {}
  std::optional<std::string> AskOpenFileName(const TFileDialogRequest&) override { return std::nullopt; }
  std::optional<std::string> AskFolder(const TFileDialogRequest&) override { return std::nullopt; }
  std::optional<std::vector<std::string>> AskOpenFileNames(const TFileDialogRequest&) override {
    return std::nullopt;
  }
  std::unique_ptr<IProgressAdd> ShowProgressAdd(const std::string& text, size_t maximum) override {
    return progress_ ? ShowProgressAddWindow(text, maximum, nullptr) : nullptr;
  }

 private:
  bool progress_;
};

}  // namespace vant::bench
