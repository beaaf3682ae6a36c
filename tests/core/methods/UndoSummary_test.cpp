// The summaries kept beside the runs' undo files: the list of runs reads them instead of
// every entry of every run, and never trusts one made from another version of a file.
#include "core/methods/UndoSummary.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "core/methods/Undo.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::Exists;
using test::TempDir;
using test::WriteFile;

// Records the paths the listing opens to read.
class TOpenedPaths : public TFaultyFileSystem {
 public:
  int OpenRead(const std::string& path, int& fd, TFileStat& st) override {
    Opened.push_back(path);
    return TFaultyFileSystem::OpenRead(path, fd, st);
  }
  std::vector<std::string> Opened;
};

// What the list shows of each run: file, count, mode, date.
std::vector<std::string> Shown(const TUndoJobList& jobs) {
  std::vector<std::string> shown;
  for (const TUndoJob& job : jobs.Jobs) {
    shown.push_back(job.FileName + " " + std::to_string(job.Count) + " " + BatchModeToStr(job.BatchMode) + " " +
                    DateTimeToIsoText(job.DateTime));
  }
  return shown;
}

TUndoList RunOf(size_t entries, TBatchMode mode) {
  TUndoList list;
  list.BatchMode = mode;
  for (size_t i = 0; i < entries; ++i) list.Add("/p/old" + std::to_string(i), "/p/new" + std::to_string(i));
  return list;
}

// Opening the undo dialog read and parsed every entry of every run kept, to count
// them: with a run of 100,000 entries kept, a quarter of a second and more before a
// line showed. Each run is now known from its summary; an older run without one is
// read whole once and summarised.
TEST(UndoSummaryTest, TheListingReadsEachRunsSummaryNotItsEntries) {
  TempDir dir;
  const std::time_t now = std::time(nullptr);
  RunOf(3, TBatchMode::Move).SaveToUndoFolder(dir.Path(), now - 3600);
  {
    TUndoJournal journal;
    journal.Open(dir.Path(), TUndoType::Files, TBatchMode::Copy, now - 60);
    journal.Append("/p/a", "/q/a");
    journal.Append("/p/b", "/q/b");
    journal.Finish();
  }
  // Written by an older program: no summary beside it.
  const std::string older = dir / "1000.json";
  WriteFileAtomic(older, RunOf(5, TBatchMode::Rename).ToText(UnixToDateTime(now - 7200)));
  ASSERT_FALSE(Exists(UndoSummaryPath(older)));

  TUndoJobList first;
  first.LoadFromUndoFolder(dir.Path());
  ASSERT_EQ(first.Jobs.size(), 3u);
  EXPECT_EQ(first.Jobs[2].FileName, older);
  EXPECT_EQ(first.Jobs[2].Count, 5u);
  EXPECT_EQ(first.Jobs[0].Count, 2u);
  EXPECT_EQ(first.Jobs[0].BatchMode, TBatchMode::Copy);
  EXPECT_EQ(first.Jobs[1].Count, 3u);
  EXPECT_EQ(first.Jobs[1].BatchMode, TBatchMode::Move);
  EXPECT_TRUE(Exists(UndoSummaryPath(older)));

  TOpenedPaths opened;
  TUndoJobList second;
  {
    const TFileSystemOverride route(opened);
    second.LoadFromUndoFolder(dir.Path());
  }
  EXPECT_EQ(Shown(second), Shown(first));
  for (const std::string& path : opened.Opened) EXPECT_TRUE(path.ends_with(".summary")) << path;
  EXPECT_EQ(opened.Opened.size(), 3u);
}

// A summary holds for the version of the file it was made from: a file rewritten
// since (by hand, or by an older program) is read whole again; a summary that is not
// one, or whose run is gone, is not used, and one whose run is gone or purged goes.
TEST(UndoSummaryTest, ASummaryOfAnotherVersionOfTheFileIsNotUsed) {
  TempDir dir;
  const std::time_t now = std::time(nullptr);
  const std::string run = RunOf(3, TBatchMode::Rename).SaveToUndoFolder(dir.Path(), now - 60);
  const std::string damaged = RunOf(1, TBatchMode::Rename).SaveToUndoFolder(dir.Path(), now - 120);
  const std::string purged = RunOf(1, TBatchMode::Rename).SaveToUndoFolder(dir.Path(), now - 40 * 86400);
  const std::string removed = RunOf(1, TBatchMode::Rename).SaveToUndoFolder(dir.Path(), now - 180);
  // Rewritten without its summary: four entries now.
  WriteFileAtomic(run, RunOf(4, TBatchMode::Move).ToText(UnixToDateTime(now - 60)));
  WriteFile(UndoSummaryPath(damaged), "{ not a summary");
  ASSERT_EQ(::unlink(removed.c_str()), 0);

  TUndoJobList jobs;
  jobs.LoadFromUndoFolder(dir.Path());
  ASSERT_EQ(jobs.Jobs.size(), 2u);
  EXPECT_EQ(jobs.Jobs[0].FileName, run);
  EXPECT_EQ(jobs.Jobs[0].Count, 4u);
  EXPECT_EQ(jobs.Jobs[0].BatchMode, TBatchMode::Move);
  EXPECT_EQ(jobs.Jobs[1].FileName, damaged);
  EXPECT_EQ(jobs.Jobs[1].Count, 1u);
  EXPECT_FALSE(Exists(purged));
  for (const std::string& gone : {purged, removed}) EXPECT_FALSE(Exists(UndoSummaryPath(gone))) << gone;

  // Both summaries are whole again: the next listing opens no run's file.
  TOpenedPaths opened;
  const TFileSystemOverride route(opened);
  TUndoJobList again;
  again.LoadFromUndoFolder(dir.Path());
  EXPECT_EQ(Shown(again), Shown(jobs));
  for (const std::string& path : opened.Opened) EXPECT_TRUE(path.ends_with(".summary")) << path;

  EXPECT_EQ(RemoveUndoFile(run), 0);
  EXPECT_FALSE(Exists(run));
  EXPECT_FALSE(Exists(UndoSummaryPath(run)));
}

}  // namespace
}  // namespace vant
