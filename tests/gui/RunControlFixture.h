// RunControlFixture: the main window's logic without its window, for tests of the
// run control and the list commands: a controller, the grid's helper bound to its
// current list, and a run control whose batch windows are a fake answering from a
// script. Items are real files in a fresh folder per Prepare.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/methods/Undo.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "support/NewNameList.h"

namespace vant::test {

// The windows of a batch, answered from a script; records what was opened and shown.
class FakeBatchWindows : public IBatchWindows {
 public:
  // Script.
  bool SkipErrors = true;
  std::function<void()> DuringRun;  // runs at every progress step and question
  std::function<void()> DuringChecks;  // runs at every turn of a real batch's checks

  // Record.
  std::vector<TKeyValueRows> StartRows;
  TBatchProgress* Progress = nullptr;
  std::vector<TProgressErrorList> ErrorQuestions;
  int Opened = 0, Freed = 0, Summaries = 0, Hidden = 0, Results = 0, Paints = 0, ChecksTurns = 0;
  TBatchResultLists LastResult;
  std::shared_ptr<const TBatchResultLists> SharedResult;

  bool ConfirmStart(const TKeyValueRows& rows, const std::function<bool()>& tryStart) override {
    StartRows.push_back(rows);
    // The user presses Start; a refused start leaves the window open and the user
    // cancels it.
    return tryStart();
  }
  void OpenProgress(TBatchProgress& progress) override {
    ++Opened;
    Progress = &progress;
  }
  void ProgressAdvanced() override {
    if (DuringRun) DuringRun();
  }
  void ChecksTurn() override {
    ++ChecksTurns;
    if (DuringChecks) DuringChecks();
  }
  void PaintPending() override { ++Paints; }
  bool AskContinueWithErrors(const TProgressErrorList& errors) override {
    ErrorQuestions.push_back(errors);
    if (DuringRun) DuringRun();
    return SkipErrors;
  }
  void FreeProgress() override {
    ++Freed;
    Progress = nullptr;
  }
  void ShowSummary() override { ++Summaries; }
  void HideProgress() override { ++Hidden; }
  void ShowBatchResult(std::shared_ptr<const TBatchResultLists> lists) override {
    ++Results;
    LastResult = *lists;
    SharedResult = lists;
  }
};

class RunControlTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    LoadDefaultStatusTexts();
    controller_ = std::make_unique<TVantMainController>(ui_);
    helper_ = std::make_unique<TItemsListHelper>(ui_);
    helper_->SetItems(&controller_->Items());
    QObject::connect(controller_.get(), &TVantMainController::ItemsChanged, helper_.get(),
                     [this] { helper_->Refresh(); });
    control_ = std::make_unique<TRunControl>(*controller_, *helper_, windows_);
  }
  void TearDown() override {
    control_.reset();
    helper_.reset();
    controller_.reset();
    MainWindowTest::TearDown();
  }

  // New name `mask` (on the name without its extension, unless `wholeName`) on the
  // files `names` of a fresh folder, all added; `onDiskOnly` are only written.
  void Prepare(const std::string& mask, const std::vector<std::string>& names,
               const std::vector<std::string>& onDiskOnly = {}, bool wholeName = false) {
    std::string list = NewNameMethodList(mask);
    if (wholeName) list.replace(list.find("\"name\"}"), 7, "\"nameandextension\"}");
    WriteFile(home_ / "list.vant", list);
    controller_->LoadMethodsFile(home_ / "list.vant", false);
    folder_ = files_ / std::to_string(++folders_) + "/";
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      WriteFile(folder_ + name, name);
      paths.push_back(folder_ + name);
    }
    for (const std::string& name : onDiskOnly) WriteFile(folder_ + name, name);
    controller_->AddToList(paths);
    // Loading the list started the delay; the tests start from a quiet window.
    control_->PreviewTimer().stop();
  }

  std::set<std::string> OnDisk() const {
    const std::vector<std::string> names = VisibleNames(folder_);
    return {names.begin(), names.end()};
  }
  static std::set<std::string> UndoFiles() {
    const std::vector<std::string> names = VisibleNames(UndoFolder());
    return {names.begin(), names.end()};
  }
  std::vector<std::string> ListNames() const {
    std::vector<std::string> names;
    const TBatchList& list = controller_->Items();
    for (size_t i = 0; i < list.Count(); ++i) names.push_back(list[i]->Name + list[i]->Ext);
    return names;
  }

  FakeUi ui_;
  FakeBatchWindows windows_;
  std::string folder_;
  int folders_ = 0;
  std::unique_ptr<TVantMainController> controller_;
  std::unique_ptr<TItemsListHelper> helper_;
  std::unique_ptr<TRunControl> control_;
};

}  // namespace vant::test
