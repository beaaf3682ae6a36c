// A test run over a long list lets its observer look in (a desktop program gives its
// window a turn there) between small steps only: no step before the first pass, no
// reading of a large folder and no check over the whole list runs in one piece. The
// results are those of a run in one piece; a stop at any look-in ends the run.
#include "core/methods/BatchRunner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/tags/BatchValues.h"
#include "core/methods/RunnerTestSupport.h"
#include "platform/FileSystem.h"
#include "platform/FolderNames.h"

namespace vant {
namespace {

using test::TFuncMethod;
using test::WriteFile;

class TLookInRunner : public TBatchRunner, public TRunObserver {
 public:
  TLookInRunner() { Observer = this; }
  // Every look-in of a test run's passes; false stops the run.
  std::function<bool(size_t done)> LookIn;
  // Every look-in of a real run's checks; false stops the run.
  std::function<bool(size_t done)> Checks;
  std::function<void(const TRenInfo&)> ItemDone;
  int Questions = 0;

 private:
  bool Progress(TRunStage stage, size_t done) override {
    return stage != TRunStage::Preview || !LookIn || LookIn(done);
  }
  bool ChecksGoOn(size_t done) override { return !Checks || Checks(done); }
  bool Confirm(const TConfirmation&) override {
    ++Questions;
    return true;
  }
  void OnItemDone(TRenInfo& item) override {
    if (ItemDone) ItemDone(item);
  }
};

// The real file system, whose listings a test may switch off; it tells whether a
// folder is being read and how many readings were stopped.
class TReadingFs : public TFaultyFileSystem {
 public:
  bool Listings = true;
  bool Reading = false;
  int Stopped = 0;
  int ReadFolderNames(const std::string& folder, size_t limit, TFolderNames& out, const TReadGoesOn& goOn) override {
    if (!Listings) return TFileSystem::ReadFolderNames(folder, limit, out, goOn);
    Reading = true;
    const int err = PosixFileSystem().ReadFolderNames(folder, limit, out, goOn);
    Reading = false;
    if (err == ECANCELED) ++Stopped;
    return err;
  }
};

class BatchRunnerTurns : public test::TRunnerFixture<TLookInRunner> {
 protected:
  // Files f0.txt ... renamed g0.txt ...
  void AddRenamedFiles(int count) {
    for (int i = 0; i < count; ++i) AddFile("f" + std::to_string(i) + ".txt");
    methods.push_back(std::make_unique<TFuncMethod>(
        [](TRenInfo& item, size_t) { item.NewName = "g" + item.Name.substr(1) + item.Ext; }));
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    for (size_t i = 0; i < list.Count(); ++i) {
      const TRenInfo& item = *list[i];
      shown.push_back(item.NewPath + item.NewName + " " + std::to_string(item.ErrorCode) +
                      (item.IsDuplicate ? " duplicate" : ""));
    }
    return shown;
  }
};

// Reading a folder of a hundred thousand names held the window a tenth of a second.
TEST_F(BatchRunnerTurns, ReadingALargeFolderLetsTheObserverInBetweenItsPieces) {
  TFolderNames probe;
  if (ReadFolderNamesFromDisk(dir.Path(), 10, probe) == ENOTSUP) GTEST_SKIP() << "the temporary folder is not listed";
  for (size_t i = 0; i < 2 * kNamesPerPiece; ++i) WriteFile(dir / ("other" + std::to_string(i)), "");
  // Enough items for the folder to be read whole (TKnownEntries::kNamesPerLookup).
  AddRenamedFiles(300);
  TReadingFs fs;
  TFileSystemOverride use(fs);
  fs.Listings = false;
  Run(true);
  const std::vector<std::string> lookedUp = Shown();

  fs.Listings = true;
  int whileReading = 0;
  runner.LookIn = [&](size_t) {
    whileReading += fs.Reading ? 1 : 0;
    return true;
  };
  Run(true);
  EXPECT_GE(whileReading, 2);
  EXPECT_EQ(fs.Stopped, 0);
  EXPECT_FALSE(runner.Cancelled);
  EXPECT_EQ(Shown(), lookedUp);

  // Stopped there, the reading and the run end: no item is reported done.
  int reported = 0;
  runner.ItemDone = [&](const TRenInfo&) { ++reported; };
  runner.LookIn = [&](size_t) { return !fs.Reading; };
  Run(true);
  EXPECT_TRUE(runner.Cancelled);
  EXPECT_EQ(fs.Stopped, 1);
  EXPECT_EQ(reported, 0);
}

// The checks after the item by item validation (companions, targets shared after the
// rules, groups that move together) walked the whole list without a look-in.
TEST_F(BatchRunnerTurns, TheLastChecksOverTheWholeListLetTheObserverInBetweenItems) {
  const struct {
    const char* Name;
    std::vector<std::string> Files;
    size_t AtLeast;  // look-ins between the last item validated and the first reported
  } cases[] = {
      {"lone files", {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}, 5},
      // Two companions, two groups and five items.
      {"groups with companions", {"p.jpg", "p.xmp", "q.jpg", "q.xmp", "r.txt"}, 2 + 2 + 5},
  };
  methods.push_back(std::make_unique<TFuncMethod>([](TRenInfo& item, size_t) { item.NewName = "x" + item.NewName; }));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    list.Clear();
    for (const std::string& name : c.Files) AddFile(name);
    const size_t count = list.Count();
    bool validated = false, reported = false;
    size_t between = 0;
    runner.LookIn = [&](size_t done) {
      if (validated && !reported) ++between;
      // The validation's last item.
      if (done == 4 * count - 1) validated = true;
      return true;
    };
    runner.ItemDone = [&](const TRenInfo&) { reported = true; };
    Run(true);
    ASSERT_TRUE(validated);
    EXPECT_GE(between, c.AtLeast);
    EXPECT_EQ(runner.OkCount, static_cast<int32_t>(count));

    // A stop at any of them ends the run before its first item is reported.
    for (size_t stopAt = 1; stopAt <= c.AtLeast; ++stopAt) {
      validated = reported = false;
      between = 0;
      runner.LookIn = [&](size_t done) {
        if (validated && !reported && ++between == stopAt) return false;
        if (done == 4 * count - 1) validated = true;
        return true;
      };
      Run(true);
      EXPECT_TRUE(runner.Cancelled) << stopAt;
      EXPECT_FALSE(reported) << stopAt;
    }
  }
}

// Building the work list, the batch values and the room for the duplicate keys each
// walk or allocate for the whole list before the first pass.
TEST_F(BatchRunnerTurns, ATestRunLetsTheObserverInBeforeItSetsUpTheBatchValues) {
  AddRenamedFiles(3);
  const uint64_t before = BatchRunId();
  std::vector<uint64_t> runIds;
  runner.LookIn = [&](size_t) {
    runIds.push_back(BatchRunId());
    return true;
  };
  Run(true);
  ASSERT_FALSE(runIds.empty());
  EXPECT_EQ(runIds.front(), before);
  EXPECT_EQ(runIds.back(), before + 1);
}

// A real run over a long list walked its methods and checks in one piece before its
// first operation: the observer (the window with its Stop button) was not asked once.
TEST_F(BatchRunnerTurns, ARealRunLetsTheObserverInBetweenTheItemsOfItsChecksAndAStopThereTouchesNothing) {
  const struct {
    const char* Name;
    std::vector<std::string> Files;
    std::map<std::string, std::string> NewNames;
    int Questions;  // asked by the whole run
  } cases[] = {
      {"lone files", {"a.txt", "b.txt", "c.txt", "d.txt"}, {{"a.txt", "a1.txt"}, {"c.txt", "c1.txt"}}, 0},
      {"groups with companions",
       {"p.jpg", "p.xmp", "q.jpg", "q.xmp", "r.txt"},
       {{"p.jpg", "s.jpg"}, {"q.jpg", "t.jpg"}, {"r.txt", "u.txt"}},
       0},
      {"a shared new name and a changed extension",
       {"a.txt", "b.txt", "c.txt"},
       {{"a.txt", "x.txt"}, {"b.txt", "x.txt"}, {"c.txt", "c.md"}},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto fresh = [&] {
      list.Clear();
      for (const std::string& name : Names(dir.Path())) ::unlink((dir / name).c_str());
      for (const std::string& name : c.Files) AddFile(name);
    };
    methods.clear();
    RenameBy(c.NewNames);
    fresh();
    const Files before = Folder();
    size_t steps = 0;
    runner.Checks = [&](size_t) {
      ++steps;
      return true;
    };
    runner.Questions = 0;
    Run(false);
    ASSERT_FALSE(runner.Cancelled);
    EXPECT_EQ(runner.Questions, c.Questions);
    EXPECT_NE(Folder(), before);
    // Every item of every pass before the operations, at the least.
    EXPECT_GE(steps, 5 * c.Files.size());
    for (const std::string& name : Names(undo.Path())) ::unlink((undo / name).c_str());

    for (size_t stopAt = 1; stopAt <= steps; ++stopAt) {
      fresh();
      size_t step = 0;
      runner.Checks = [&](size_t) { return ++step < stopAt; };
      int reported = 0;
      runner.ItemDone = [&](const TRenInfo&) { ++reported; };
      runner.Questions = 0;
      Run(false);
      EXPECT_TRUE(runner.Cancelled) << stopAt;
      EXPECT_EQ(runner.Questions, 0) << stopAt;
      EXPECT_EQ(reported, 0) << stopAt;
      EXPECT_EQ(Folder(), before) << stopAt;
      EXPECT_TRUE(runner.UndoFileName.empty()) << stopAt;
      EXPECT_TRUE(Names(undo.Path()).empty()) << stopAt;
    }
    runner.ItemDone = nullptr;
  }
}

}  // namespace
}  // namespace vant
