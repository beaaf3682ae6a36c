// Shared by the runner tests: a method whose effect the test writes as a function,
// and a fixture with a folder of traceable files, an undo folder, the item list, the
// method stack, the collision rule and the runner under test.
#pragma once

#include <dirent.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/NameCollisionRules.h"
#include "core/methods/Undo.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace vant::test {

// A method whose effect the test writes as a function of the item and its index.
class TFuncMethod : public TBatchMethod {
 public:
  explicit TFuncMethod(std::function<void(TRenInfo&, size_t)> fn, std::string summary = {})
      : fn_(std::move(fn)), summary_(std::move(summary)) {}
  const TBatchMethodClass& Class() const override {
    static const TBatchMethodClass cls = {"test", "TRenMethod_Test", "Test", nullptr, {}};
    return cls;
  }
  void Apply(const TWorkList& items, bool) override {
    for (size_t i = 0; i < items.size(); ++i) fn_(*items[i], i);
  }
  std::string GetSummary() const override { return summary_; }

 private:
  std::function<void(TRenInfo&, size_t)> fn_;
  std::string summary_;
};

template <class TRunner>
class TRunnerFixture : public ::testing::Test {
 protected:
  using Files = std::map<std::string, std::string>;
  using Entries = std::vector<std::pair<std::string, std::string>>;

  void SetUp() override { ResetConfig(); }
  void TearDown() override { ResetConfig(); }

  // A file whose content names it, so every file can be traced after the run.
  TRenInfo* AddFile(const std::string& name) {
    WriteFile(dir / name, "content of " + name);
    return list.AddFile(dir / name);
  }
  // New names by current file name; items not named keep theirs.
  void RenameBy(std::map<std::string, std::string> names) {
    methods.push_back(std::make_unique<TFuncMethod>([names](TRenInfo& item, size_t) {
      auto it = names.find(ExtractFileName(item.Filename));
      if (it != names.end()) item.NewName = it->second;
    }));
  }
  void UseRule(const char* id) {
    rule = TNameCollisionRuleManager().CreateRule(TNameCollisionRuleManager().FindRuleByName(id));
    rule->Separator = "_";
  }
  void Prepare() {
    runner.BatchList = &list;
    runner.CollisionRule = rule.get();
    runner.Methods = methods;
    runner.UndoFolder = undo.Path();
  }
  void Run(bool testMode) {
    Prepare();
    runner.Run(testMode);
  }
  std::vector<int> Codes() const {
    std::vector<int> codes;
    for (size_t i = 0; i < list.Count(); ++i) codes.push_back(list[i]->ErrorCode);
    return codes;
  }
  // Every entry of the folder but "." and "..", sorted.
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
      while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Every entry of an undo folder but the summaries kept beside the runs' files (a
  // cache of what the list of runs shows, UndoSummary.h), sorted.
  static std::vector<std::string> UndoFolderNames(const std::string& folder) {
    std::vector<std::string> names = Names(folder);
    std::erase_if(names, [](const std::string& name) { return name.ends_with(".json.summary"); });
    return names;
  }
  // Names in the test folder with their contents.
  Files Folder() const {
    Files files;
    for (const std::string& name : Names(dir.Path())) files[name] = ReadFile(dir / name);
    return files;
  }
  // (old name, new name) of every entry of an undo file, file names only.
  static Entries EntriesOf(const std::string& undoFile) {
    TUndoList undoList;
    undoList.LoadFromFile(undoFile);
    Entries entries;
    for (size_t i = 0; i < undoList.Count(); ++i)
      entries.emplace_back(ExtractFileName(undoList.GetItem(i).OldFilename),
                           ExtractFileName(undoList.GetItem(i).NewFilename));
    return entries;
  }

  TempDir dir;
  TempDir undo;
  TBatchList list;
  std::vector<std::unique_ptr<TBatchMethod>> methods;
  std::unique_ptr<TNameCollisionRule> rule = std::make_unique<TNameCollisionRuleFail>();
  TRunner runner;
};

}  // namespace vant::test
