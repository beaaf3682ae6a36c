// The runner's guarantees against losing files: identity on a case-sensitive file
// system, targets that only a real move frees, one target per item, and an undo file
// that covers every performed operation after an exception or a SIGKILL.
#include "core/methods/BatchRunner.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/items/tags/BatchValues.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/NameCollisionRules.h"
#include "core/methods/RunnerTestSupport.h"
#include "core/methods/Undo.h"
#include "platform/DateTime.h"
#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PlatformUtils.h"
#include "platform/SignalHold.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::Exists;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

using test::TFuncMethod;

class THookRunner : public TBatchRunner, public TRunObserver {
 public:
  THookRunner() { Observer = this; }
  std::function<void(TRenInfo&)> ItemDone;
  int ErrorQuestions = 0;
  bool Finished = false;
  std::function<bool(TRunStage, size_t)> OnProgress;

  bool Confirm(const TConfirmation& question) override {
    if (question.Kind == TConfirmation::TKind::ContinueWithErrors) ++ErrorQuestions;
    return true;
  }
  bool Progress(TRunStage stage, size_t done) override { return !OnProgress || OnProgress(stage, done); }
  // Holds the termination signals for the file pass, as the console does.
  bool HoldSignals = false;
  void StageStarted(TRunStage stage, size_t) override {
    if (HoldSignals && stage == TRunStage::FilePass) hold_.emplace();
  }
  void StageFinished(TRunStage stage) override {
    if (stage == TRunStage::FilePass) hold_.reset();
  }

 protected:
  void OnItemDone(TRenInfo& item) override {
    if (ItemDone) ItemDone(item);
  }
  void OnBatchFinished() override { Finished = true; }

 private:
  std::optional<TSignalHold> hold_;
};

// Forwards to the real file system; the nth call of `op` (a no-replace rename or a
// copy's data) calls `onCall` first.
class TCallTrap : public TFaultyFileSystem {
 public:
  TCallTrap(TFsOp op, int nth, std::function<void()> onCall) : op_(op), nth_(nth), onCall_(std::move(onCall)) {}
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    Enter(TFsOp::RenameNoReplace);
    return TFaultyFileSystem::RenameNoReplace(from, to);
  }
  int CopyData(int in, int out, std::int64_t size) override {
    Enter(TFsOp::CopyData);
    return TFaultyFileSystem::CopyData(in, out, size);
  }

 private:
  void Enter(TFsOp op) {
    if (op == op_ && ++calls_ == nth_) onCall_();
  }
  TFsOp op_;
  int nth_;
  int calls_ = 0;
  std::function<void()> onCall_;
};

class BatchRunnerSafetyTest : public test::TRunnerFixture<THookRunner> {
 protected:
  // f1.txt ... fn.txt, each to be renamed to gK.txt.
  void AddNumberedFiles(int n) {
    std::map<std::string, std::string> names;
    for (int k = 1; k <= n; ++k) {
      AddFile("f" + std::to_string(k) + ".txt");
      names["f" + std::to_string(k) + ".txt"] = "g" + std::to_string(k) + ".txt";
    }
    RenameBy(names);
  }
  // Runs the batch in a child process that stops at the nth call of `op`, or after the
  // item named `afterItem` is done, and is killed there with SIGKILL.
  void RunKilledAt(TFsOp op, int nth, const std::string& afterItem) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto signalAndWait = [&] {
        char byte = 1;
        if (::write(pipeFds[1], &byte, 1) != 1) ::_exit(3);
        for (;;) ::pause();
      };
      TCallTrap trap(op, nth, signalAndWait);
      TFileSystemOverride route(trap);
      runner.ItemDone = nullptr;
      if (!afterItem.empty()) {
        runner.ItemDone = [&](TRenInfo& item) {
          if (item.Name == afterItem) signalAndWait();
        };
      }
      try {
        runner.Run(false);
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(1);
    }
    ::close(pipeFds[1]);
    char byte = 0;
    ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1);
    ::close(pipeFds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  static Entries Renamed(int from, int to) {
    Entries entries;
    for (int k = from; k <= to; ++k)
      entries.emplace_back("f" + std::to_string(k) + ".txt", "g" + std::to_string(k) + ".txt");
    return entries;
  }
};

TEST_F(BatchRunnerSafetyTest, CaseOnlyRenameOntoAnotherFileIsACollision) {
  WriteFile(dir / "Photo.JPG", "the other photo");
  WriteFile(dir / "photo.jpg", "this photo");
  if (ReadFile(dir / "Photo.JPG") != "the other photo") GTEST_SKIP() << "case-folding file system";
  struct Case {
    const char* rule;
    int code;
    Files after;
  };
  const Case cases[] = {
      {"fail", scDuplicateName, {{"Photo.JPG", "the other photo"}, {"photo.jpg", "this photo"}}},
      {"ignore", scFileExists, {{"Photo.JPG", "the other photo"}, {"photo.jpg", "this photo"}}},
      {"append_number",
       scCollisionRuleApplied,
       {{"Photo.JPG", "the other photo"}, {"Photo_001.JPG", "this photo"}}},
  };
  list.AddFile(dir / "photo.jpg");
  RenameBy({{"photo.jpg", "Photo.JPG"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    UseRule(c.rule);
    Run(false);
    EXPECT_EQ(list[0]->ErrorCode, c.code);
    EXPECT_EQ(Folder(), c.after);
  }
}

TEST_F(BatchRunnerSafetyTest, OnlyAnEarlierItemThatReallyMovesFreesItsName) {
  struct Case {
    const char* what;
    TBatchMode mode;
    std::function<void(TRenInfo&)> setUpB;
  };
  const Case cases[] = {
      {"unchecked", TBatchMode::Rename, [](TRenInfo& b) { b.Checked = false; }},
      {"failed", TBatchMode::Rename, [](TRenInfo& b) { b.NewName = "bad:name.txt"; }},
      {"copied", TBatchMode::Copy, [](TRenInfo&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.Clear();
    methods.clear();
    for (const std::string& name : Names(dir.Path())) ::unlink((dir / name).c_str());
    AddFile("b.txt");
    AddFile("a.txt");
    RenameBy({{"b.txt", "c.txt"}, {"a.txt", "b.txt"}});
    methods.push_back(std::make_unique<TFuncMethod>([&](TRenInfo& item, size_t i) {
      if (i == 0) c.setUpB(item);
    }));
    runner.BatchMode = c.mode;
    Run(false);
    EXPECT_EQ(list[1]->ErrorCode, scDuplicateName);
    EXPECT_EQ(ReadFile(dir / "b.txt"), "content of b.txt");
    EXPECT_EQ(ReadFile(dir / "a.txt"), "content of a.txt");
  }
}

// Moves a later item onto the target of an earlier one behind the runner's back.
class TSabotageRule : public TNameCollisionRule {
 public:
  void Resolve(TRenInfo& item, size_t index) override {
    item.NewName = "resolved.txt";
    ItemAt(index + 2)->NewName = "y.txt";
  }
};

TEST_F(BatchRunnerSafetyTest, NoTwoItemsEverEndOnOneTarget) {
  WriteFile(dir / "x.txt", "foreign");
  AddFile("a.txt");
  AddFile("b.txt");
  AddFile("c.txt");
  RenameBy({{"a.txt", "x.txt"}, {"b.txt", "y.txt"}, {"c.txt", "z.txt"}});
  rule = std::make_unique<TSabotageRule>();
  Run(false);
  EXPECT_EQ(Codes(), (std::vector<int>{scOk, scOk, scDuplicateName}));
  EXPECT_EQ(runner.ErrorQuestions, 1);
  EXPECT_EQ(Folder(), (Files{{"x.txt", "foreign"},
                             {"resolved.txt", "content of a.txt"},
                             {"y.txt", "content of b.txt"},
                             {"c.txt", "content of c.txt"}}));
}

// A companion goes where its leader goes or stays beside it: a leader that validation
// refuses, or whose own operation fails, keeps its companion where it is.
TEST_F(BatchRunnerSafetyTest, CompanionStaysWhenItsLeaderFails) {
  struct Case {
    const char* what;
    bool atDisk;  // the leader's target appears after validation; else before it
    int code;
  };
  for (const Case& c : {Case{"refused by validation", false, scDuplicateName},
                        Case{"operation failed", true, scUnknownError}}) {
    SCOPED_TRACE(c.what);
    list.Clear();
    methods.clear();
    for (const std::string& name : Names(dir.Path())) ::unlink((dir / name).c_str());
    for (const std::string& name : Names(undo.Path())) ::unlink((undo / name).c_str());
    if (!c.atDisk) WriteFile(dir / "2024.JPG", "another photo");
    AddFile("IMG_1.JPG");
    AddFile("IMG_1.xmp");
    RenameBy({{"IMG_1.JPG", "2024.JPG"}});
    Prepare();
    TCallTrap trap(TFsOp::RenameNoReplace, 1, [this] { WriteFile(dir / "2024.JPG", "another photo"); });
    std::optional<TFileSystemOverride> route;
    if (c.atDisk) route.emplace(trap);
    runner.Run(false);
    route.reset();
    EXPECT_EQ(Codes(), (std::vector<int>{c.code, c.code}));
    EXPECT_EQ(Folder(), (Files{{"2024.JPG", "another photo"},
                               {"IMG_1.JPG", "content of IMG_1.JPG"},
                               {"IMG_1.xmp", "content of IMG_1.xmp"}}));
    // Nothing was performed: no undo file.
    EXPECT_EQ(runner.UndoFileName, "");
    EXPECT_EQ(Names(undo.Path()), std::vector<std::string>{});
    EXPECT_EQ(runner.OkCount, 0);
  }
}

// A name the collision rule makes is checked like any other: one that is not valid UTF-8
// could be created but never written to the undo file.
class TInvalidNameRule : public TNameCollisionRule {
 public:
  void Resolve(TRenInfo& item, size_t) override { item.NewName = "b\xFF.txt"; }
};

TEST_F(BatchRunnerSafetyTest, InvalidNameFromTheRuleIsRefused) {
  WriteFile(dir / "b.txt", "foreign");
  AddFile("a.txt");
  AddFile("c.txt");
  RenameBy({{"a.txt", "b.txt"}, {"c.txt", "d.txt"}});
  rule = std::make_unique<TInvalidNameRule>();
  Run(true);
  EXPECT_EQ(Codes(), (std::vector<int>{scInvalidChars, scOk}));
  ASSERT_NO_THROW(Run(false));
  EXPECT_EQ(Codes(), (std::vector<int>{scInvalidChars, scOk}));
  EXPECT_EQ(Folder(), (Files{{"a.txt", "content of a.txt"}, {"b.txt", "foreign"}, {"d.txt", "content of c.txt"}}));
  EXPECT_EQ(EntriesOf(runner.UndoFileName), (Entries{{"c.txt", "d.txt"}}));
}

// Whatever the rule does with swaps, rotations, chains and names many items want, no
// content is lost or replaced, and the undo file brings the folder back exactly.
TEST_F(BatchRunnerSafetyTest, EveryRuleKeepsEveryFileAndItsRunCanBeUndone) {
  struct Scenario {
    const char* what;
    std::vector<std::pair<std::string, std::string>> renames;  // in list order
    std::vector<std::string> foreign;                           // files not in the list
  };
  const Scenario scenarios[] = {
      {"swap", {{"a.txt", "b.txt"}, {"b.txt", "a.txt"}}, {}},
      {"rotation", {{"a.txt", "b.txt"}, {"b.txt", "c.txt"}, {"c.txt", "a.txt"}}, {}},
      {"chain in order", {{"b.txt", "c.txt"}, {"a.txt", "b.txt"}}, {}},
      {"chain against order", {{"a.txt", "b.txt"}, {"b.txt", "c.txt"}}, {}},
      {"one name for all", {{"a.txt", "same.txt"}, {"b.txt", "same.txt"}, {"c.txt", "SAME.txt"}}, {"same.txt"}},
      {"rule names taken", {{"a.txt", "x.txt"}, {"b.txt", "x_001.txt"}, {"c.txt", "x.txt"}}, {"x.txt", "x_x.txt"}},
      {"case and swap", {{"a.txt", "A.txt"}, {"b.txt", "a.txt"}}, {}},
  };
  for (const char* id : {"fail", "ignore", "append_number", "append_imgsubsec", "append_pattern", "newname"}) {
    for (const Scenario& s : scenarios) {
      SCOPED_TRACE(std::string(id) + ", " + s.what);
      list.Clear();
      methods.clear();
      for (const std::string& name : Names(dir.Path())) ::unlink((dir / name).c_str());
      for (const std::string& name : Names(undo.Path())) ::unlink((undo / name).c_str());
      for (const std::string& name : s.foreign) WriteFile(dir / name, "foreign " + name);
      std::map<std::string, std::string> names;
      for (const auto& [from, to] : s.renames) {
        AddFile(from);
        names[from] = to;
      }
      RenameBy(names);
      UseRule(id);
      rule->Pattern = "x";
      const Files before = Folder();
      Run(false);
      std::multiset<std::string> contentsBefore, contentsAfter;
      for (const auto& [name, content] : before) contentsBefore.insert(content);
      for (const auto& [name, content] : Folder()) contentsAfter.insert(content);
      EXPECT_EQ(contentsAfter, contentsBefore);
      for (const std::string& name : s.foreign) EXPECT_EQ(ReadFile(dir / name), "foreign " + name);
      for (size_t i = 0; i < list.Count(); ++i) {
        const TRenInfo& item = *list[i];
        if (IsOkCode(item.ErrorCode) && item.ErrorCode != scIgnoreOnDuplication) {
          EXPECT_EQ(ReadFile(item.GetNewFullName()), "content of " + ExtractFileName(item.Filename));
        }
      }
      if (runner.UndoFileName.empty()) {  // nothing was performed
        EXPECT_EQ(Folder(), before);
        continue;
      }
      TUndoList undoList;
      undoList.LoadFromFile(runner.UndoFileName);
      EXPECT_EQ(RevertUndoList(undoList), 0);
      EXPECT_EQ(Folder(), before);
    }
  }
}

// Every call the run makes on the disk fails in turn: the probes of validation, the undo
// journal's claim, writes, cuts and rename, and the operations themselves. Whatever
// fails, no file is lost, the undo record (completed by the next listing where the run
// could not finish it) names exactly the operations performed, and reverting it brings
// the folder back.
TEST_F(BatchRunnerSafetyTest, EveryFailingCallKeepsEveryFileAndAnExactUndoRecord) {
  const std::map<std::string, std::string> renames = {
      {"b.txt", "c.txt"}, {"a.txt", "b.txt"}, {"p.jpg", "q.jpg"}};  // a.txt frees b.txt in time
  auto prepare = [&] {
    list.Clear();
    methods.clear();
    for (const std::string& name : Names(dir.Path())) ::unlink((dir / name).c_str());
    for (const std::string& name : Names(undo.Path())) ::unlink((undo / name).c_str());
    for (const char* name : {"b.txt", "a.txt", "p.jpg", "p.xmp"}) AddFile(name);
    RenameBy(renames);
    Prepare();
  };
  prepare();
  const Files before = Folder();
  int total = 0;
  for (int failAt = 0; failAt <= total; ++failAt) {
    SCOPED_TRACE("failing call " + std::to_string(failAt));
    if (failAt > 0) prepare();
    TFaultyFileSystem faulty;
    if (failAt > 0) faulty.FailOnCall(failAt, EIO);
    {
      TFileSystemOverride route(faulty);
      try {
        runner.Run(false);
      } catch (const EVantError&) {
        // The run ended early; what it did must still be recorded.
      }
    }
    if (failAt == 0) {
      total = faulty.TotalCalls();
      ASSERT_GT(total, 20);
      EXPECT_EQ(runner.OkCount, 4);
      // Each kind of call is reached: the probes, the journal and the operations.
      for (TFsOp op : {TFsOp::Stat, TFsOp::CreateNew, TFsOp::Open, TFsOp::Lock, TFsOp::Write, TFsOp::Sync,
                       TFsOp::RenameNoReplace, TFsOp::RenameReplace})
        EXPECT_GT(faulty.Calls(op), 0) << static_cast<int>(op);
    }
    std::multiset<std::string> contentsBefore, contentsAfter;
    for (const auto& [name, content] : before) contentsBefore.insert(content);
    for (const auto& [name, content] : Folder()) contentsAfter.insert(content);
    ASSERT_EQ(contentsAfter, contentsBefore);

    TUndoJobList jobs;
    jobs.LoadFromUndoFolder(undo.Path());
    ASSERT_LE(jobs.Jobs.size(), 1u);
    Entries recorded = jobs.Jobs.empty() ? Entries{} : EntriesOf(jobs.Jobs[0].FileName);
    Entries performed;
    for (const auto& [name, content] : Folder())
      if (content != "content of " + name) performed.emplace_back(content.substr(11), name);
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(recorded, performed);
    if (jobs.Jobs.empty()) continue;
    TUndoList undoList;
    undoList.LoadFromFile(jobs.Jobs[0].FileName);
    EXPECT_EQ(RevertUndoList(undoList), 0);
    EXPECT_EQ(Folder(), before);
  }
}

// An operation fails and the journal cannot cut its entry off again: the run ends, and
// the undo file still holds no entry for what was never done.
TEST_F(BatchRunnerSafetyTest, EntryOfAFailedOperationThatCouldNotBeCutIsDroppedAtTheEnd) {
  AddNumberedFiles(2);
  Prepare();
  TFaultyFileSystem faulty;
  faulty.FailOn(TFsOp::RenameNoReplace, 2, EACCES);
  faulty.FailOn(TFsOp::Truncate, 1, EIO);
  {
    TFileSystemOverride route(faulty);
    EXPECT_THROW(runner.Run(false), EFileError);
  }
  EXPECT_EQ(EntriesOf(runner.UndoFileName), Renamed(1, 1));
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"f2.txt", "g1.txt"}));
}

// A leader that the rule gives another name takes its companion along to that name: under
// the name first planned, the companion would sit beside the file that caused the
// collision and pass for its companion.
TEST_F(BatchRunnerSafetyTest, CompanionFollowsTheNameTheRuleGaveItsLeader) {
  WriteFile(dir / "2024.JPG", "another photo");
  AddFile("IMG_1.JPG");
  AddFile("IMG_1.xmp");
  RenameBy({{"IMG_1.JPG", "2024.JPG"}});
  UseRule("append_number");
  Run(true);
  EXPECT_EQ(list[0]->NewName, "2024_001.JPG");
  EXPECT_EQ(list[1]->NewName, "2024_001.xmp");
  Run(false);
  EXPECT_EQ(Folder(), (Files{{"2024.JPG", "another photo"},
                             {"2024_001.JPG", "content of IMG_1.JPG"},
                             {"2024_001.xmp", "content of IMG_1.xmp"}}));
}

// A pair moves together or not at all: a name taken for the sidecar is a collision of the
// whole pair. The fail rule keeps both files where they are; the number rule gives both
// one number free for each; a rule whose one suffix is taken for either keeps both.
TEST_F(BatchRunnerSafetyTest, PairMovesTogetherOrNotAtAll) {
  struct Case {
    const char* rule;
    Files foreign;  // there before the run, and after it
    std::vector<int> codes;
    Files pair;  // where the pair's files end
  };
  const std::string jpg = "content of IMG_1.JPG";
  const std::string xmp = "content of IMG_1.xmp";
  const Files stayed = {{"IMG_1.JPG", jpg}, {"IMG_1.xmp", xmp}};
  const Case cases[] = {
      {"fail", {{"2024.xmp", "foreign"}}, {scDuplicateName, scDuplicateName}, stayed},
      {"append_number",
       {{"2024.xmp", "foreign"}},
       {scCollisionRuleApplied, scFilePair},
       {{"2024_001.JPG", jpg}, {"2024_001.xmp", xmp}}},
      {"append_number",
       {{"2024.JPG", "foreign"}, {"2024_001.xmp", "foreign"}, {"2024_002.JPG", "foreign"}},
       {scCollisionRuleApplied, scFilePair},
       {{"2024_003.JPG", jpg}, {"2024_003.xmp", xmp}}},
      {"append_pattern", {{"2024.xmp", "foreign"}, {"2024_x.xmp", "foreign"}}, {scFileExists, scFileExists}, stayed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + ", foreign " + c.foreign.rbegin()->first);
    list.Clear();
    methods.clear();
    for (const std::string& name : Names(dir.Path())) ::unlink((dir / name).c_str());
    for (const auto& [name, content] : c.foreign) WriteFile(dir / name, content);
    AddFile("IMG_1.JPG");
    AddFile("IMG_1.xmp");
    RenameBy({{"IMG_1.JPG", "2024.JPG"}});
    UseRule(c.rule);
    rule->Pattern = "x";
    Run(false);
    EXPECT_EQ(Codes(), c.codes);
    Files expected = c.foreign;
    expected.insert(c.pair.begin(), c.pair.end());
    EXPECT_EQ(Folder(), expected);
  }
}

// A pair whose second file cannot follow its first in the file pass (a full disk, a
// sidecar the system refuses to rename): the first goes back, journalled like any
// operation, both report why, and the rest of the batch goes on.
TEST_F(BatchRunnerSafetyTest, PairSplitByTheDiskInTheFilePassGoesBackTogether) {
  struct Case {
    const char* what;
    TBatchMode mode;
    TFsOp op;            // fails with ENOSPC at its second call; Count: the sidecar is immutable
    const char* reason;  // the system's reason for the sidecar
  };
  const Case cases[] = {
      {"full disk, rename", TBatchMode::Rename, TFsOp::RenameNoReplace, "No space left on device"},
      {"full disk, copy", TBatchMode::Copy, TFsOp::CopyData, "No space left on device"},
      {"immutable sidecar", TBatchMode::Rename, TFsOp::Count, "Operation not permitted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.Clear();
    methods.clear();
    for (const std::string& name : Names(dir.Path())) std::filesystem::remove_all(dir / name);
    for (const std::string& name : Names(undo.Path())) ::unlink((undo / name).c_str());
    AddFile("IMG_1.JPG");
    AddFile("IMG_1.xmp");
    AddFile("other.txt");
    const Files before = Folder();
    RenameBy({{"IMG_1.JPG", "2024.JPG"}, {"other.txt", "other2.txt"}});
    TFuncMethod output([&](TRenInfo& item, size_t) { item.NewPath = dir / "out/"; });
    runner.OutputFolderMethod = c.mode == TBatchMode::Copy ? &output : nullptr;
    runner.BatchMode = c.mode;
    Prepare();
    TFaultyFileSystem faulty;
    std::optional<TFileSystemOverride> route;
    if (c.op != TFsOp::Count) {
      faulty.FailOn(c.op, 2, ENOSPC);
      route.emplace(faulty);
    } else if (::geteuid() != 0 || std::system(("chattr +i '" + dir / "IMG_1.xmp" + "' 2>/dev/null").c_str()) != 0) {
      GTEST_SKIP() << "no immutable files here";
    }
    runner.Run(false);
    route.reset();
    if (c.op == TFsOp::Count) std::system(("chattr -i '" + dir / "IMG_1.xmp" + "'").c_str());
    runner.OutputFolderMethod = nullptr;
    runner.BatchMode = TBatchMode::Rename;

    EXPECT_EQ(Codes(), (std::vector<int>{scUnknownError, scUnknownError, scOk}));
    const std::string failed = "\"" + dir / "IMG_1.xmp" + "\" of its group failed: " + c.reason;
    EXPECT_EQ(list[0]->ErrorMessage, "Taken back, because " + failed);
    EXPECT_EQ(list[1]->ErrorMessage, c.reason);
    EXPECT_EQ(runner.OkCount, 1);
    EXPECT_EQ(runner.FailedCount, 2);
    if (c.mode == TBatchMode::Copy) {
      EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"other2.txt"});
    } else {
      Files expected = before;
      expected.erase("other.txt");
      expected["other2.txt"] = "content of other.txt";
      EXPECT_EQ(Folder(), expected);
    }
    TUndoList undoList;
    undoList.LoadFromFile(runner.UndoFileName);
    EXPECT_EQ(RevertUndoList(undoList), 0);
    EXPECT_EQ(Folder(), before);
  }
}

TEST_F(BatchRunnerSafetyTest, TargetTakenAfterValidationIsNeverReplaced) {
  AddNumberedFiles(3);
  Prepare();
  runner.ItemDone = [this](TRenInfo& item) {
    if (item.Name == "f1") WriteFile(dir / "g2.txt", "arrived meanwhile");
  };
  runner.Run(false);
  EXPECT_EQ(Codes(), (std::vector<int>{scOk, scUnknownError, scOk}));
  EXPECT_EQ(list[1]->ErrorMessage, "File exists");
  EXPECT_EQ(ReadFile(dir / "g2.txt"), "arrived meanwhile");
  EXPECT_EQ(ReadFile(dir / "f2.txt"), "content of f2.txt");
  EXPECT_EQ(EntriesOf(runner.UndoFileName), (Entries{{"f1.txt", "g1.txt"}, {"f3.txt", "g3.txt"}}));
  EXPECT_EQ(runner.OkCount, 2);
  EXPECT_EQ(runner.FailedCount, 1);
}

// Trusting the look-up that read the items (the console's one run) spares no check that
// matters: a path that was missing then still fails validation, and a file gone since is
// not reported as done; its operation fails and leaves no undo entry.
TEST_F(BatchRunnerSafetyTest, SourcesTrustedFromTheirReadingStillFailWhenGone) {
  AddNumberedFiles(3);
  list.AddFile(dir / "f4.txt");  // named, never there
  runner.Switches.SourcesJustRead = true;
  std::filesystem::remove(dir / "f2.txt");
  Run(true);
  EXPECT_EQ(Codes(), (std::vector<int>{scOk, scOk, scOk, scSourceMissing}));
  Run(false);
  EXPECT_EQ(Codes(), (std::vector<int>{scOk, scUnknownError, scOk, scSourceMissing}));
  EXPECT_EQ(list[1]->ErrorMessage, "No such file or directory");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"g1.txt", "g3.txt"}));
  EXPECT_EQ(EntriesOf(runner.UndoFileName), (Entries{{"f1.txt", "g1.txt"}, {"f3.txt", "g3.txt"}}));
  EXPECT_EQ(runner.FailedCount, 2);
}

// The system's reason reaches the item (and so the result line): a rename the folder's
// permissions refuse says "Permission denied", not an unknown error.
TEST_F(BatchRunnerSafetyTest, FailedOperationCarriesTheSystemsReason) {
  AddNumberedFiles(2);
  TFaultyFileSystem fs;
  fs.FailOn(TFsOp::RenameNoReplace, 2, EACCES);
  TFileSystemOverride use(fs);
  Run(false);
  EXPECT_EQ(Codes(), (std::vector<int>{scOk, scUnknownError}));
  EXPECT_EQ(list[1]->ErrorMessage, "Permission denied");
  EXPECT_EQ(ReadFile(dir / "f2.txt"), "content of f2.txt");
  EXPECT_EQ(EntriesOf(runner.UndoFileName), (Entries{{"f1.txt", "g1.txt"}}));
}

// A cancel during a real run stops between two items: every operation performed is
// complete and in the undo file, and reversing that file restores the folder.
TEST_F(BatchRunnerSafetyTest, CancelDuringTheFilePassStopsBetweenItemsWithACompleteUndoFile) {
  constexpr int kFiles = 1000;
  AddNumberedFiles(kFiles);
  const Files before = Folder();
  std::vector<TRunStage> stages;
  runner.OnProgress = [&](TRunStage stage, size_t done) {
    if (stages.empty() || stages.back() != stage) stages.push_back(stage);
    return !(stage == TRunStage::FilePass && done == 400);
  };
  Prepare();
  runner.Run(false);
  EXPECT_TRUE(runner.Cancelled);
  EXPECT_FALSE(runner.Finished);
  EXPECT_EQ(stages, (std::vector<TRunStage>{TRunStage::Analysis, TRunStage::FilePass}));
  EXPECT_EQ(runner.OkCount, 400);
  const Files after = Folder();
  ASSERT_EQ(after.size(), size_t(kFiles));
  EXPECT_EQ(EntriesOf(runner.UndoFileName), Renamed(1, 400));
  for (int k = 1; k <= kFiles; ++k) {
    const std::string name = (k <= 400 ? "g" : "f") + std::to_string(k) + ".txt";
    EXPECT_EQ(after.count(name), 1u) << name;
  }
  TUndoList undoList;
  undoList.LoadFromFile(runner.UndoFileName);
  EXPECT_EQ(RevertUndoList(undoList), 0);
  EXPECT_EQ(Folder(), before);

  // Cancelled while the methods are applied: nothing is touched and no undo file is left.
  runner.OnProgress = [](TRunStage stage, size_t) { return stage != TRunStage::Analysis; };
  runner.Run(false);
  EXPECT_TRUE(runner.Cancelled);
  EXPECT_TRUE(runner.UndoFileName.empty());
  EXPECT_EQ(Folder(), before);
}

TEST_F(BatchRunnerSafetyTest, ExceptionMidPassLeavesAnUndoFileOfWhatWasDone) {
  struct Case {
    const char* what;
    bool throwFromHook;  // else from inside the third file operation
  };
  for (const Case& c : {Case{"hook after item 2", true}, Case{"third operation", false}}) {
    SCOPED_TRACE(c.what);
    list.Clear();
    methods.clear();
    for (const std::string& name : Names(dir.Path())) ::unlink((dir / name).c_str());
    for (const std::string& name : Names(undo.Path())) ::unlink((undo / name).c_str());
    AddNumberedFiles(5);
    Prepare();
    runner.Finished = false;
    TCallTrap trap(TFsOp::RenameNoReplace, 3, [] { throw std::runtime_error("disk on fire"); });
    std::optional<TFileSystemOverride> route;
    if (c.throwFromHook) {
      runner.ItemDone = [](TRenInfo& item) {
        if (item.Name == "f2") throw std::runtime_error("hook failed");
      };
    } else {
      runner.ItemDone = nullptr;
      route.emplace(trap);
    }
    EXPECT_THROW(runner.Run(false), std::runtime_error);
    route.reset();
    EXPECT_FALSE(runner.Finished);
    EXPECT_EQ(UndoFolderNames(undo.Path()), std::vector<std::string>{ExtractFileName(runner.UndoFileName)});
    EXPECT_EQ(EntriesOf(runner.UndoFileName), Renamed(1, 2));
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"f3.txt", "f4.txt", "f5.txt", "g1.txt", "g2.txt"}));
    // The clean-up ran: no callback or batch pointer outlives the run.
    EXPECT_EQ(list[0]->Callbacks, nullptr);
    EXPECT_TRUE(BatchItemList().empty());
  }
}

// A child process runs the batch and stops at a chosen point; the parent kills it with
// SIGKILL there. What the child renamed must be in the undo file once the journal is
// completed, by the next listing of the undo folder or by the next run.
TEST_F(BatchRunnerSafetyTest, RunKilledMidPassLeavesAJournalThatCoversEveryRename) {
  struct Case {
    const char* what;
    bool inOperation;  // killed inside the third rename, before it happened; else after it
    bool completedByRun;
    Entries expected;
  };
  const Case cases[] = {
      {"before the third rename", true, false, Renamed(1, 2)},
      {"after the third rename", false, false, Renamed(1, 3)},
      {"after the third rename, next run", false, true, Renamed(1, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.Clear();
    methods.clear();
    for (const std::string& name : Names(dir.Path())) ::unlink((dir / name).c_str());
    for (const std::string& name : Names(undo.Path())) ::unlink((undo / name).c_str());
    AddNumberedFiles(5);
    Prepare();

    RunKilledAt(TFsOp::RenameNoReplace, c.inOperation ? 3 : 0, c.inOperation ? "" : "f3");

    std::vector<std::string> left = UndoFolderNames(undo.Path());
    ASSERT_EQ(left.size(), 2u);  // the claimed name and the hidden journal
    EXPECT_EQ(left[0].front(), '.');
    EXPECT_EQ(left[0].substr(left[0].size() - 10), ".json.part");

    std::string undoFile;
    if (c.completedByRun) {
      list.Clear();
      methods.clear();
      AddFile("other.txt");
      Run(false);
      for (const std::string& name : UndoFolderNames(undo.Path()))
        if (undo / name != runner.UndoFileName) undoFile = undo / name;
    } else {
      TUndoJobList jobs;
      jobs.LoadFromUndoFolder(undo.Path());
      ASSERT_EQ(jobs.Jobs.size(), 1u);
      undoFile = jobs.Jobs[0].FileName;
    }
    for (const std::string& name : UndoFolderNames(undo.Path())) EXPECT_NE(name.front(), '.');
    Entries entries = EntriesOf(undoFile);
    EXPECT_EQ(entries, c.expected);
    for (const auto& [from, to] : entries) {
      EXPECT_FALSE(Exists(dir / from));
      EXPECT_EQ(ReadFile(dir / to), "content of " + from);
    }
  }
}

// A folder renamed with the folders below it, killed at each of its renames: the journal,
// completed by the next listing, takes the whole tree back to where it was. Every rename
// below a renamed folder went through that folder's new path.
TEST_F(BatchRunnerSafetyTest, FolderTreeKilledMidRunIsUndoneWhole) {
  const std::vector<std::string> folders = {"a/", "a/b/", "a/b/c/", "a/d/"};
  for (int killedAt = 1; killedAt <= static_cast<int>(folders.size()) + 1; ++killedAt) {
    SCOPED_TRACE("killed at rename " + std::to_string(killedAt));
    list.Clear();
    methods.clear();
    runner.FilesMode = false;
    for (const std::string& name : Names(dir.Path())) std::filesystem::remove_all(dir / name);
    for (const std::string& name : Names(undo.Path())) ::unlink((undo / name).c_str());
    for (const std::string& folder : folders) {
      WriteFile(dir / folder + "in.txt", folder);
      list.AddFolder(dir / folder);
    }
    methods.push_back(std::make_unique<TFuncMethod>([](TRenInfo& item, size_t) { item.NewName += "_new"; }));
    Prepare();
    const std::vector<std::string> before = {"a/b/c/in.txt", "a/b/in.txt", "a/d/in.txt", "a/in.txt"};
    auto tree = [&] {
      std::vector<std::string> files;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        if (entry.is_regular_file()) files.push_back(entry.path().string().substr(dir.Path().size()));
      std::sort(files.begin(), files.end());
      return files;
    };
    ASSERT_EQ(tree(), before);

    if (killedAt <= static_cast<int>(folders.size())) {
      RunKilledAt(TFsOp::RenameNoReplace, killedAt, "");
    } else {
      Run(false);
      EXPECT_EQ(Codes(), std::vector<int>(folders.size(), scOk));
      EXPECT_EQ(tree(), (std::vector<std::string>{"a_new/b_new/c_new/in.txt", "a_new/b_new/in.txt",
                                                  "a_new/d_new/in.txt", "a_new/in.txt"}));
    }
    TUndoJobList jobs;
    jobs.LoadFromUndoFolder(undo.Path());
    if (killedAt == 1) {
      EXPECT_TRUE(jobs.Jobs.empty());
    } else {
      ASSERT_EQ(jobs.Jobs.size(), 1u);
      TUndoList undoList;
      undoList.LoadFromFile(jobs.Jobs[0].FileName);
      EXPECT_EQ(undoList.Count(), static_cast<size_t>(killedAt - 1));
      EXPECT_EQ(RevertUndoList(undoList), 0);
    }
    EXPECT_EQ(tree(), before);
  }
  runner.FilesMode = true;
}

// A copy killed while its data is written leaves no file under the final name, only the
// hidden partial copy; the next run's journal recovery removes it together with the entry
// of the copy that never completed.
TEST_F(BatchRunnerSafetyTest, CopyKilledMidwayLeavesOnlyAPartialThatRecoveryRemoves) {
  AddNumberedFiles(3);
  TFuncMethod output([&](TRenInfo& item, size_t) { item.NewPath = dir / "out/"; });
  runner.OutputFolderMethod = &output;
  runner.BatchMode = TBatchMode::Copy;
  Prepare();

  RunKilledAt(TFsOp::CopyData, 2, "");
  EXPECT_EQ(Names(dir / "out"), (std::vector<std::string>{".g2.txt.vant-part", "g1.txt"}));

  list.Clear();
  methods.clear();
  runner.OutputFolderMethod = nullptr;
  runner.BatchMode = TBatchMode::Rename;
  AddFile("other.txt");
  Run(false);
  EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"g1.txt"});
  std::vector<std::string> undoFiles;
  for (const std::string& name : UndoFolderNames(undo.Path()))
    if (undo / name != runner.UndoFileName) undoFiles.push_back(undo / name);
  ASSERT_EQ(undoFiles.size(), 1u);
  EXPECT_EQ(EntriesOf(undoFiles[0]), Renamed(1, 1));
}

// Undo takes back the folders the run made for its targets (the undo file names them
// with the operation that made them); a folder that was there before, or that holds
// something put there since, stays.
TEST_F(BatchRunnerSafetyTest, UndoRemovesTheEmptyFoldersTheRunCreated) {
  for (bool userFileAdded : {false, true}) {
    SCOPED_TRACE(userFileAdded);
    list.Clear();
    for (const std::string& name : Names(dir.Path())) std::filesystem::remove_all(dir / name);
    AddFile("a.txt");
    AddFile("b.txt");
    AddFile("c.txt");
    WriteFile(dir / "kept/.keep", "");
    TFuncMethod output([&](TRenInfo& item, size_t) {
      item.NewPath = item.Name == "c" ? dir / "kept/" : dir / "out/new/deep/";
    });
    runner.OutputFolderMethod = &output;
    runner.BatchMode = TBatchMode::Move;
    Run(false);
    EXPECT_EQ(Codes(), (std::vector<int>{scOk, scOk, scOk}));
    EXPECT_EQ(Names(dir / "out/new/deep"), (std::vector<std::string>{"a.txt", "b.txt"}));

    TUndoList undoList;
    undoList.LoadFromFile(runner.UndoFileName);
    ASSERT_EQ(undoList.Count(), 3u);
    EXPECT_EQ(undoList.GetItem(0).CreatedFolders,
              (std::vector<std::string>{dir / "out", dir / "out/new", dir / "out/new/deep"}));
    EXPECT_TRUE(undoList.GetItem(1).CreatedFolders.empty());
    EXPECT_TRUE(undoList.GetItem(2).CreatedFolders.empty());

    if (userFileAdded) WriteFile(dir / "out/new/mine.txt", "mine");
    EXPECT_EQ(RevertUndoList(undoList), 0);
    const std::vector<std::string> expected =
        userFileAdded ? std::vector<std::string>{"a.txt", "b.txt", "c.txt", "kept", "out"}
                      : std::vector<std::string>{"a.txt", "b.txt", "c.txt", "kept"};
    EXPECT_EQ(Names(dir.Path()), expected);
    if (userFileAdded) {
      EXPECT_EQ(Names(dir / "out/new"), std::vector<std::string>{"mine.txt"});
    }
    EXPECT_EQ(Names(dir / "kept"), std::vector<std::string>{".keep"});
  }
  runner.OutputFolderMethod = nullptr;
}

TEST_F(BatchRunnerSafetyTest, NewTimesGoOntoTheTargetAfterItsOperation) {
  const TDateTime stamp = EncodeDateTime(2001, 2, 3, 4, 5, 6);
  struct Case {
    TBatchMode mode;
    std::string leader, companion;  // where the stamped files end
  };
  const Case cases[] = {
      {TBatchMode::Rename, "b.jpg", "b.xmp"},
      {TBatchMode::Copy, "out/a.jpg", "out/a.xmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    list.Clear();
    methods.clear();
    AddFile("a.jpg");
    AddFile("a.xmp");
    TFileInfo before;
    ASSERT_TRUE(GetFileInfo(dir / "a.jpg", before));
    methods.push_back(std::make_unique<TFuncMethod>([&](TRenInfo& item, size_t) {
      item.SetNewModifiedDate(stamp);
      item.NewAccessedDate = stamp;
      if (c.mode == TBatchMode::Rename) item.NewName = "b.jpg";
    }));
    TFuncMethod output([&](TRenInfo& item, size_t) { item.NewPath = dir / "out/"; });
    runner.OutputFolderMethod = &output;
    runner.BatchMode = c.mode;

    Run(true);
    TFileInfo info;
    ASSERT_TRUE(GetFileInfo(dir / "a.jpg", info));
    EXPECT_EQ(info.ModifiedDate, before.ModifiedDate);  // a preview writes nothing

    Run(false);
    for (const std::string& stamped : {c.leader, c.companion}) {
      ASSERT_TRUE(GetFileInfo(dir / stamped, info)) << stamped;
      EXPECT_EQ(info.ModifiedDate, stamp) << stamped;
      EXPECT_EQ(info.AccessedDate, stamp) << stamped;
    }
    if (c.mode == TBatchMode::Copy) {
      ASSERT_TRUE(GetFileInfo(dir / "a.jpg", info));
      EXPECT_EQ(info.ModifiedDate, before.ModifiedDate);  // the source keeps its times
    }
    ::unlink((dir / c.leader).c_str());
    ::unlink((dir / c.companion).c_str());
    ::unlink((dir / "a.jpg").c_str());
    ::unlink((dir / "a.xmp").c_str());
    runner.OutputFolderMethod = nullptr;
  }
}

TEST_F(BatchRunnerSafetyTest, ChangedCreationTimeIsRefusedBeforeAnythingHappens) {
  AddFile("a.txt");
  AddFile("b.txt")->Checked = false;
  methods.push_back(std::make_unique<TFuncMethod>([](TRenInfo& item, size_t) {
    item.SetNewCreatedDate(EncodeDateTime(2001, 1, 1));
    item.NewName = "new " + item.NewName;
  }));
  Run(true);
  EXPECT_EQ(Codes(), (std::vector<int>{scUnknownError, scOk}));
  EXPECT_EQ(list[0]->ErrorMessage, "Creation time cannot be set on this system");
  Run(false);
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// The runner leaves the process's signals alone; an observer that holds them for the
// file pass (as the console does) gets a termination request that arrives while files
// are being renamed only after the pass, with the undo file complete.
TEST_F(BatchRunnerSafetyTest, TerminationHeldForTheFilePassComesAfterACompleteUndoFile) {
  AddNumberedFiles(5);
  Prepare();
  runner.HoldSignals = true;
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    runner.ItemDone = [](TRenInfo& item) {
      if (item.Name == "f2") ::raise(SIGTERM);
    };
    try {
      runner.Run(false);
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(1);  // not reached: the held signal ends the process
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  std::vector<std::string> undoFiles = UndoFolderNames(undo.Path());
  ASSERT_EQ(undoFiles.size(), 1u);
  EXPECT_NE(undoFiles[0].front(), '.');
  EXPECT_EQ(EntriesOf(undo / undoFiles[0]), Renamed(1, 5));
}

// Which stretch holds the termination signals is the program's choice.
TEST_F(BatchRunnerSafetyTest, RunnerItselfLeavesTheSignalsAlone) {
  AddNumberedFiles(2);
  int blocked = 0;
  runner.ItemDone = [&](TRenInfo&) {
    sigset_t current;
    ::pthread_sigmask(SIG_BLOCK, nullptr, &current);
    blocked += sigismember(&current, SIGTERM);
  };
  Run(false);
  EXPECT_EQ(runner.OkCount, 2);
  EXPECT_EQ(blocked, 0);
}

TEST_F(BatchRunnerSafetyTest, FolderCannotLeaveItsMount) {
  const std::string elsewhere = "/dev/shm/";
  if (::access(elsewhere.c_str(), W_OK) != 0 || TPlatformUtils::IsSameMount(dir.Path(), elsewhere))
    GTEST_SKIP() << "no second mount to move to";
  ::mkdir((dir / "folder").c_str(), 0755);
  list.AddFolder(dir / "folder");
  runner.FilesMode = false;
  runner.BatchMode = TBatchMode::Move;
  TFuncMethod output([&](TRenInfo& item, size_t) { item.NewPath = elsewhere; });
  runner.OutputFolderMethod = &output;
  Run(true);
  EXPECT_EQ(list[0]->ErrorCode, scOtherDrive);

  // Copying a folder is refused by the operation itself.
  runner.BatchMode = TBatchMode::Copy;
  TFuncMethod sameMount([&](TRenInfo& item, size_t) { item.NewPath = dir / "copies/"; });
  runner.OutputFolderMethod = &sameMount;
  Run(false);
  EXPECT_EQ(list[0]->ErrorCode, scUnknownError);
  EXPECT_FALSE(Exists(dir / "copies/folder"));
  runner.OutputFolderMethod = nullptr;
}

}  // namespace
}  // namespace vant
