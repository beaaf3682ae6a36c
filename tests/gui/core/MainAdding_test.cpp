#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/methods/MethodList.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/core/MainAdding.h"
#include "gui/core/MainController.h"
#include "metadata/ExifToolUtil.h"
#include "platform/FileSystem.h"
#include "platform/ItemCount.h"
#include "platform/Paths.h"

namespace vant {
namespace {

class MainAdding : public test::MainWindowTest {
 protected:
  static std::vector<std::string> Names(const TBatchList& list) {
    std::vector<std::string> names;
    for (size_t i = 0; i < list.Count(); ++i) names.push_back(list[i]->Filename);
    return names;
  }
  // `count` paths in the temporary folder that need not exist: AddToList takes any path.
  std::vector<std::string> Paths(size_t count, const std::string& prefix = "f") const {
    std::vector<std::string> paths;
    for (size_t i = 0; i < count; ++i) paths.push_back(files_ / (prefix + std::to_string(i) + ".txt"));
    return paths;
  }

  // `count` documents only exiftool reads, written in the temporary folder.
  std::vector<std::string> Documents(size_t count) const {
    std::vector<std::string> paths;
    for (size_t i = 0; i < count; ++i) {
      paths.push_back(files_ / ("doc" + std::to_string(i) + ".pdf"));
      test::WriteFile(paths.back(), "%PDF");
    }
    return paths;
  }
  // Stands in for exiftool until the scope ends: every file it is given has 7 pages.
  struct TFakeExifTool {
    size_t Runs = 0;
    std::function<void()> OnRun;  // called as a run starts
    TFakeExifTool() {
      SetExifToolRunner([this](const std::vector<TRenInfo*>& items) {
        ++Runs;
        if (OnRun) OnRun();
        for (TRenInfo* item : items) {
          if (item->MetaData) item->MetaData->AddValue("PageCount", "7");
          item->ExifToolLoaded = true;
        }
      });
    }
    ~TFakeExifTool() { SetExifToolRunner(nullptr); }
    TFakeExifTool(const TFakeExifTool&) = delete;
    TFakeExifTool& operator=(const TFakeExifTool&) = delete;
  };

  // The controller's clock moves `step` at each reading: a step of a period or more
  // makes every step of a loop a turn, none makes no step one.
  void StepTheClock(TVantMainController& controller, std::chrono::milliseconds step) {
    controller.Clock = [this, step] {
      now_ += step;
      return now_;
    };
  }
  // 1, 2, ..., last.
  static std::vector<size_t> UpTo(size_t last) {
    std::vector<size_t> positions(last);
    std::iota(positions.begin(), positions.end(), size_t{1});
    return positions;
  }
  // The turn as the window opens, then `positions`.
  static std::vector<size_t> Opened(std::vector<size_t> positions) {
    positions.insert(positions.begin(), 0);
    return positions;
  }

  test::FakeUi ui_;
  std::chrono::steady_clock::time_point now_{};
};

TEST_F(MainAdding, TheLimitRefusesAWholeCallAndTakesOneThatFits) {
  TVantMainController controller(ui_);
  controller.AddToList(Paths(24990));
  ASSERT_EQ(controller.FileItems.Count(), 24990u);
  ASSERT_TRUE(ui_.Messages.empty());

  controller.AddToList(Paths(11, "more"));
  EXPECT_EQ(ui_.OnlyMessage(), "Cannot add files.\n\nYou cannot load more than 25000 items into the list.");
  EXPECT_EQ(ui_.Messages[0].Kind, TMessageKind::Error);
  EXPECT_EQ(controller.FileItems.Count(), 24990u);

  controller.AddToList(Paths(10, "more"));
  EXPECT_EQ(controller.FileItems.Count(), 25000u);
  EXPECT_EQ(ui_.Messages.size(), 1u);
}

TEST_F(MainAdding, TheAddingWindowShowsFrom11PathsAndTheAnalysisFrom12Items) {
  struct Case {
    size_t Paths;
    std::vector<std::string> Windows;  // texts of the windows shown, in order
  };
  const Case cases[] = {
      {10, {}},
      {11, {"Adding files..."}},
      {12, {"Adding files...", "Analyzing files..."}},
      {100, {"Adding files...", "Analyzing files..."}},
  };
  for (const Case& c : cases) {
    test::FakeUi ui;
    TVantMainController controller(ui);
    controller.AddToList(Paths(c.Paths));
    std::vector<std::string> texts;
    for (const auto& window : ui.ProgressWindows) {
      texts.push_back(window.Text);
      EXPECT_EQ(window.Maximum, c.Paths);
      EXPECT_FALSE(window.Open);
    }
    EXPECT_EQ(texts, c.Windows) << c.Paths << " paths";
    EXPECT_EQ(controller.FileItems.Count(), c.Paths);
    EXPECT_FALSE(controller.Busy);
  }
}

TEST_F(MainAdding, TheAddingAndAnalysisLoopsGiveTheWindowATurnByElapsedTimeNotByCount) {
  // 100 paths, the clock stepping at each step of a loop: the bar moves (and Cancel is
  // noticed) as the window opens (at 0), then once 40 ms have passed since the loop
  // started or its last turn, at the count of steps done, and at the last step once any
  // time has passed since the last turn, in both windows alike.
  using std::chrono::milliseconds;
  struct Case {
    milliseconds Step;
    std::vector<size_t> Positions;
  };
  const Case cases[] = {
      {milliseconds(0), {0}},
      {milliseconds(1), {0, 40, 80, 100}},
      {milliseconds(40), Opened(UpTo(100))},
  };
  for (const Case& c : cases) {
    test::FakeUi ui;
    TVantMainController controller(ui);
    StepTheClock(controller, c.Step);
    controller.AddToList(Paths(100));
    ASSERT_EQ(ui.ProgressWindows.size(), 2u);
    EXPECT_EQ(ui.ProgressWindows[0].Positions, c.Positions) << c.Step.count() << " ms, adding";
    EXPECT_EQ(ui.ProgressWindows[1].Positions, c.Positions) << c.Step.count() << " ms, analysis";
    EXPECT_EQ(controller.FileItems.Count(), 100u);
  }
}

TEST_F(MainAdding, ItemsTakingInWhatExifToolReadGiveTheWindowTurnsRatherThanOnePiece) {
  // 60 documents only exiftool reads: after its run each item takes in the values, and
  // with the clock stepping a period per reading every item is a turn of the window
  // (shown at once here); without time passing there is none.
  constexpr size_t kCount = 60;
  const std::vector<std::string> paths = Documents(kCount);
  TFakeExifTool exifTool;
  struct Case {
    std::chrono::milliseconds Step;
    std::vector<size_t> Positions;  // of the window after the analysis; none when empty
  };
  const Case cases[] = {{std::chrono::milliseconds(0), {}}, {std::chrono::milliseconds(40), UpTo(kCount)}};
  for (const Case& c : cases) {
    test::FakeUi ui;
    TVantMainController controller(ui);
    controller.Adding().NormalizeShowAfterMs = 0;
    StepTheClock(controller, c.Step);
    exifTool.Runs = 0;
    controller.AddToList(paths);
    EXPECT_EQ(exifTool.Runs, 1u) << c.Step.count() << " ms";
    ASSERT_EQ(controller.FileItems.Count(), kCount);
    // Every item took in the run's values, turns or not.
    for (size_t i = 0; i < kCount; ++i) EXPECT_EQ(controller.FileItems[i]->GetMetaValue("pages"), "7") << i;
    if (c.Positions.empty()) {
      EXPECT_EQ(ui.ProgressWindows.size(), 2u) << c.Step.count() << " ms";
    } else {
      ASSERT_EQ(ui.ProgressWindows.size(), 3u) << c.Step.count() << " ms";
      EXPECT_EQ(ui.ProgressWindows[2].Text, "Analyzing files...");
      EXPECT_EQ(ui.ProgressWindows[2].Positions, c.Positions);
      EXPECT_FALSE(ui.ProgressWindows[2].Open);
    }
    EXPECT_FALSE(controller.Busy);
  }
}

TEST_F(MainAdding, ALoopsWindowTurnsAsItOpensAndAtItsLastStepSoNothingRunsOnInItsPeriods) {
  // At 100,000 items the analysis's last period, the taking in of exiftool's values and
  // the start of the grid's update and preview ran on as one piece of ~100 ms, and the
  // grid's taking in of the rows and a window's first paint ran on into a loop's first
  // period. With the clock stepping less than a period per reading, every window's last
  // turn is at its last step, the list's change is signalled right after that turn, and
  // the loops' windows turn as they open.
  using std::chrono::milliseconds;
  struct Case {
    milliseconds Step;
    bool Documents;  // items only exiftool reads, whose values are taken in after the loop
  };
  const Case cases[] = {{milliseconds(1), false}, {milliseconds(7), false}, {milliseconds(1), true},
                        {milliseconds(13), true}};
  TFakeExifTool exifTool;
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.Step.count()) + (c.Documents ? " ms, documents" : " ms, plain");
    test::FakeUi ui;
    TVantMainController controller(ui);
    controller.Adding().NormalizeShowAfterMs = 0;
    StepTheClock(controller, c.Step);
    std::vector<size_t> turnsAtChange;
    QObject::connect(&controller, &TVantMainController::ItemsChanged,
                     [&] { turnsAtChange.push_back(ui.ProgressUpdates); });
    const std::vector<std::string> paths = c.Documents ? Documents(60) : Paths(100);
    controller.AddToList(paths);

    ASSERT_EQ(ui.ProgressWindows.size(), c.Documents ? 3u : 2u) << label;
    // The adding and analysis windows turn as they open, before any item is made or read.
    EXPECT_EQ(ui.ProgressWindows[0].Positions.front(), 0u) << label;
    EXPECT_EQ(ui.ProgressWindows[1].Positions.front(), 0u) << label;
    for (const auto& window : ui.ProgressWindows) {
      ASSERT_FALSE(window.Positions.empty()) << label << ", " << window.Text;
      EXPECT_EQ(window.Positions.back(), window.Maximum) << label << ", " << window.Text;
      // Still a turn per period, not per step.
      EXPECT_LT(window.Positions.size(), window.Maximum / 2) << label << ", " << window.Text;
    }
    // Once after adding, once after reading: each time with no turn left to come.
    const size_t adding = ui.ProgressWindows[0].Positions.size();
    EXPECT_EQ(turnsAtChange, (std::vector<size_t>{adding, ui.ProgressUpdates})) << label;
    ASSERT_EQ(controller.FileItems.Count(), paths.size()) << label;
    if (c.Documents) {
      EXPECT_EQ(controller.FileItems[59]->GetMetaValue("pages"), "7") << label;
    }
  }
}

TEST_F(MainAdding, ExifToolsRunAndTheTakingInOfItsValuesArePiecesOfTheirOwn) {
  // At 100,000 items the scan of the list for exiftool's work list, making its file
  // list and the first period of taking in the values ran on as one piece of up to
  // 90 ms. With the clock stepping 1 ms per reading the event loop turns before the run
  // and after it (the wait's window stays hidden: it has not waited long), then at 40
  // and at the last of the 60 items. A zero-time timer counts the event loop's turns.
  constexpr size_t kCount = 60;
  const std::vector<std::string> paths = Documents(kCount);
  TFakeExifTool exifTool;
  QTimer ticker;
  ticker.setInterval(0);
  size_t turns = 0;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
  ticker.start();
  std::vector<size_t> turnsAt;  // at each change of the list and at the run, in order
  exifTool.OnRun = [&] { turnsAt.push_back(turns); };
  TVantMainController controller(ui_);
  StepTheClock(controller, std::chrono::milliseconds(1));
  QObject::connect(&controller, &TVantMainController::ItemsChanged, [&] { turnsAt.push_back(turns); });
  controller.AddToList(paths);
  // The adding and analysis windows here are the test's, which run no event loop.
  // After adding: none; at the run: one; at the end: three more.
  EXPECT_EQ(turnsAt, (std::vector<size_t>{0, 1, 4}));
  ASSERT_EQ(ui_.ProgressWindows.size(), 2u);
  EXPECT_EQ(exifTool.Runs, 1u);
  EXPECT_EQ(controller.FileItems[kCount - 1]->GetMetaValue("pages"), "7");
}

// At 100,000 files, 20,000 of them documents only exiftool reads, the bridge's list of
// those files was made in one piece of 40 ms, up to 0.1 s on a loaded machine, after the
// one turn that follows the scan for them. With the controller's clock stepping 1 ms per
// reading, the event loop turns once a period has passed while the list of 200 documents
// is made: counted are its turns after the analysis's window closed and before the
// bridge marked the documents read (exiftool itself not asked, it reads nothing).
TEST_F(MainAdding, TheBridgesFileListOfManyDocumentsGivesTheWindowTurns) {
  ResetExifToolCapabilities();
  const std::vector<std::string> paths = Documents(200);
  TVantMainController controller(ui_);
  StepTheClock(controller, std::chrono::milliseconds(1));
  size_t beforeRead = 0;
  QTimer ticker;
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const bool analysed = ui_.ProgressWindows.size() == 2 && !ui_.ProgressWindows[1].Open;
    if (analysed && controller.FileItems.Count() == paths.size() && !controller.FileItems[199]->ExifToolLoaded)
      ++beforeRead;
  });
  ticker.start();
  controller.AddToList(paths);
  ASSERT_EQ(controller.FileItems.Count(), paths.size());
  EXPECT_TRUE(controller.FileItems[199]->ExifToolLoaded);
  // The one after the scan, then one at each 40 readings of the 200.
  EXPECT_GE(beforeRead, 5u);
}

TEST_F(MainAdding, CancelTakesBackExactlyWhatTheCallAdded) {
  test::WriteFile(files_ / "photo.jpg", "jpeg");
  test::WriteFile(files_ / "photo.xmp", "xmp");
  TVantMainController controller(ui_);
  controller.AddToList({files_ / "photo.jpg"});
  const TRenInfo* photo = controller.FileItems[0];
  ASSERT_EQ(controller.FileItems.GroupOf(*photo).Members.size(), 1u);

  // The companion of the listed photo comes first, so it joins the photo's group.
  std::vector<std::string> paths = {files_ / "photo.xmp"};
  for (const std::string& path : Paths(99)) paths.push_back(path);
  StepTheClock(controller, std::chrono::milliseconds(40));
  ui_.CancelAtUpdate = 36;  // the window's opening, then at the 35th path
  controller.AddToList(paths);

  EXPECT_EQ(Names(controller.FileItems), (std::vector<std::string>{files_ / "photo.jpg"}));
  EXPECT_EQ(controller.FileItems.GroupOf(*photo).Members, (std::vector<TRenInfo*>{controller.FileItems[0]}));
  EXPECT_EQ(controller.FileItems.Groups().size(), 1u);
  // No analysis after a cancelled adding, and nothing to report.
  ASSERT_EQ(ui_.ProgressWindows.size(), 1u);
  EXPECT_EQ(ui_.ProgressWindows[0].Positions, Opened(UpTo(35)));
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(MainAdding, ACancelledAnalysisKeepsTheItemsUnread) {
  std::vector<std::string> paths;
  for (int i = 0; i < 50; ++i) {
    paths.push_back(files_ / ("f" + std::to_string(i) + ".txt"));
    test::WriteFile(paths.back(), "12345");
  }
  ui_.CancelAtUpdate = 53;  // adding: its opening and one per path; analysis: its opening, its first item
  TVantMainController controller(ui_);
  StepTheClock(controller, std::chrono::milliseconds(40));
  controller.AddToList(paths);
  ASSERT_EQ(controller.FileItems.Count(), 50u);
  EXPECT_EQ(controller.FileItems[0]->Size, 5);
  EXPECT_EQ(controller.FileItems[1]->Size, -1);
  EXPECT_EQ(controller.FileItems[49]->Size, -1);
}

TEST_F(MainAdding, ATextListWithAPathTwiceAddsItOnce) {
  test::WriteFile(files_ / "a.txt", "a");
  test::WriteFile(files_ / "b c.txt", "b");
  // A byte-order mark, Windows line ends, an empty line and a shortcut.
  test::WriteFile(files_ / "list.txt",
                  "\xEF\xBB\xBF" + files_ / "a.txt" + "\r\n" + files_ / "b c.txt" + "\r\n\r\n" + files_ / "a.txt" +
                      "\r\n" + files_ / "link.lnk\r\n");
  ui_.FileNames.push_back(files_ / "list.txt");
  TVantMainController controller(ui_);
  controller.Adding().LoadListCommand();

  ASSERT_EQ(ui_.FileDialogs.size(), 1u);
  EXPECT_EQ(ui_.FileDialogs[0].Title, "Load list");
  EXPECT_EQ(ui_.FileDialogs[0].Filter, "Text list (*.txt);;All (*)");
  EXPECT_EQ(Names(controller.FileItems), (std::vector<std::string>{files_ / "a.txt", files_ / "b c.txt"}));
  EXPECT_EQ(ui_.OnlyMessage(), "1 of the items are already in the list");
  EXPECT_EQ(ui_.Messages[0].Kind, TMessageKind::Information);
}

TEST_F(MainAdding, TextListLinesLoseTheMarkAndTheCarriageReturns) {
  EXPECT_EQ(TextListLines("\xEF\xBB\xBFone\r\ntwo\n\nthree\r"), (std::vector<std::string>{"one", "two", "", "three"}));
  EXPECT_EQ(TextListLines("a\rb\n"), (std::vector<std::string>{"a\rb"}));
  EXPECT_TRUE(TextListLines("").empty());
}

TEST_F(MainAdding, MasksPickTheFilesOfTheFolder) {
  for (const char* name : {"a.jpg", "b.png", "c.txt", "sub/d.jpg"}) test::WriteFile(files_ / name, name);
  struct Case {
    std::string Masks;
    bool Recursive;
    std::vector<std::string> Items;
  };
  const Case cases[] = {
      {"*.jpg;*.png", false, {files_ / "a.jpg", files_ / "b.png"}},
      {"*.jpg;*.png;", true, {files_ / "a.jpg", files_ / "b.png", files_ / "sub/d.jpg"}},
      {"", false, {files_ / "a.jpg", files_ / "b.png", files_ / "c.txt"}},
  };
  for (const Case& c : cases) {
    TVantMainController controller(ui_);
    controller.Adding().AddFolderContents({ExcludeTrailingSlash(files_.Path())}, c.Recursive, c.Masks, "", false);
    EXPECT_EQ(Names(controller.FileItems), c.Items) << c.Masks;
  }
  EXPECT_EQ(SplitAddMasks("*.a;*.b"), (std::vector<std::string>{"*.a", "*.b"}));
  EXPECT_EQ(SplitAddMasks(""), (std::vector<std::string>{"*.*"}));
  EXPECT_EQ(SplitAddMasks(";x"), (std::vector<std::string>{"", "x"}));
}

// Adding a folder of 100,000 files held the window 114-277 ms before its adding window
// showed: the folder walk ran first, on the window's thread. It runs beside the window,
// which turns from the start (the adding window shows at once here) and whose Cancel
// gives the adding up before any item is made.
TEST_F(MainAdding, AFolderIsWalkedBesideTheWindowWhichTurnsBeforeAnyItemIsMade) {
  for (int i = 0; i < 24; ++i) {
    test::WriteFile(files_ / ("sub" + std::to_string(i % 12) + "/f" + std::to_string(i)), "x");
  }
  struct Case {
    const char* Label;
    bool Folders;  // the sub-folders as items, in folder mode; else the files
    bool Cancel;   // at the walk's first turn
    size_t Items;
  };
  const Case cases[] = {
      {"files", false, false, 24},
      {"files, cancelled", false, true, 0},
      {"folders", true, false, 12},
      {"folders, cancelled", true, true, 0},
  };
  for (const Case& c : cases) {
    test::FakeUi ui;
    ui.CancelAtUpdate = c.Cancel ? 1 : 0;
    TVantMainController controller(ui);
    controller.Adding().WalkShowAfterMs = 0;
    if (c.Folders) {
      ASSERT_TRUE(controller.SetFileMode(false)) << c.Label;
    }
    size_t changes = 0;
    QObject::connect(&controller, &TVantMainController::ItemsChanged, [&] { ++changes; });
    if (c.Folders) {
      controller.Adding().AddFoldersAsFolders({files_ / ""}, false, true);
    } else {
      controller.Adding().AddFolderContents({files_ / ""}, true, "", "", false);
    }
    ASSERT_FALSE(ui.ProgressWindows.empty()) << c.Label;
    // The walk's window: its length unknown, a turn as it starts.
    EXPECT_EQ(ui.ProgressWindows[0].Text, "Adding files...") << c.Label;
    EXPECT_EQ(ui.ProgressWindows[0].Maximum, 0u) << c.Label;
    EXPECT_EQ(ui.ProgressWindows[0].Positions.front(), 0u) << c.Label;
    // Then the adding of what it found, or nothing.
    EXPECT_EQ(ui.ProgressWindows.size(), c.Cancel ? 1u : 3u) << c.Label;
    if (!c.Cancel) {
      EXPECT_EQ(ui.ProgressWindows[1].Maximum, c.Items) << c.Label;
    }
    EXPECT_EQ(controller.Items().Count(), c.Items) << c.Label;
    EXPECT_EQ(changes, c.Cancel ? 0u : 2u) << c.Label;
    EXPECT_TRUE(ui.Messages.empty()) << c.Label;
    EXPECT_FALSE(controller.Busy) << c.Label;
  }
}

// Lists one folder only once the window has turned after the listing began, and
// counts the listings made on the window's own thread, where no turn can come.
class THeldListings : public TFaultyFileSystem {
 public:
  void Hold(const std::string& folder) {
    std::lock_guard lock(lock_);
    folder_ = IncludeTrailingSlash(folder);
    OnWindowThread = Beside = TurnedWhileListing = 0;
    Listing = false;
  }
  // The window turned.
  void Turned() {
    {
      std::lock_guard lock(lock_);
      ++turns_;
    }
    turned_.notify_all();
  }
  int ListFolder(const std::string& folder, std::vector<TFolderEntry>& out) override {
    if (IncludeTrailingSlash(folder) == folder_) {
      if (std::this_thread::get_id() == window_) {
        ++OnWindowThread;
      } else {
        ++Beside;
        std::unique_lock lock(lock_);
        Listing = true;
        const size_t before = turns_;
        // Bounded only so that a fault cannot hang the test: what counts is the turn.
        if (turned_.wait_for(lock, std::chrono::seconds(60), [&] { return turns_ > before; })) ++TurnedWhileListing;
        Listing = false;
      }
    }
    return TFaultyFileSystem::ListFolder(folder, out);
  }
  std::atomic<int> OnWindowThread{0}, Beside{0}, TurnedWhileListing{0};
  std::atomic<bool> Listing{false};

 private:
  const std::thread::id window_ = std::this_thread::get_id();
  std::mutex lock_;
  std::condition_variable turned_;
  std::string folder_;
  size_t turns_ = 0;
};

// At 100,000 items the first item read of a folder of 100,000 entries counted them on
// the window's thread, one piece of 40 ms and up to 0.15 s on a loaded machine, however
// the names came (a folder's files, a drop, the "Files" command). The folders are
// counted beside the window, which turns (and whose Cancel is heard) while a count goes
// on; the items show the same counts, and a cancelled count leaves them in the list,
// unread.
TEST_F(MainAdding, TheItemsFoldersAreCountedBesideTheWindowNotByTheFirstItemRead) {
  std::vector<std::string> paths;
  for (int i = 0; i < 20; ++i) {
    // Named so that the walk's order is theirs.
    paths.push_back(files_ / ("f" + std::to_string(10 + i) + ".txt"));
    test::WriteFile(paths.back(), "12345");
  }
  test::WriteFile(files_ / "sub/inner.txt", "x");
  test::WriteFile(files_ / ".hidden", "x");
  struct Case {
    const char* Label;
    enum { Names, OneName, Folder } Way;
    bool Cancel;  // at the window's first turn while the folder is counted
    size_t Items;
  };
  const Case cases[] = {
      {"20 names, the analysis's window", Case::Names, false, 20},
      {"one name, no window", Case::OneName, false, 1},
      {"the folder's files", Case::Folder, false, 20},
      {"20 names, cancelled while counting", Case::Names, true, 20},
  };
  // A worker whose wait was given up finishes alone: the file system outlives them all.
  static THeldListings fs;
  TFileSystemOverride useFs(fs);
  QTimer ticker;
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, [] { fs.Turned(); });
  ticker.start();
  for (const Case& c : cases) {
    ClearFolderCounters();
    fs.Hold(files_.Path());
    test::FakeUi ui;
    ui.CancelWhen = [&c] {
      const bool listing = fs.Listing;
      fs.Turned();
      return c.Cancel && listing;
    };
    TVantMainController controller(ui);
    switch (c.Way) {
      case Case::Names: controller.AddToList(paths); break;
      case Case::OneName: controller.AddToList({paths[0]}); break;
      case Case::Folder: controller.Adding().AddFolderContents({files_ / ""}, false, "*.txt", "", false); break;
    }
    EXPECT_EQ(fs.OnWindowThread, 0) << c.Label;
    EXPECT_GE(fs.Beside, 1) << c.Label;
    // A cancelled count's worker finishes alone, after the window moved on.
    if (!c.Cancel) {
      EXPECT_EQ(fs.TurnedWhileListing, fs.Beside) << c.Label;
    }
    ASSERT_EQ(controller.FileItems.Count(), c.Items) << c.Label;
    for (size_t i = 0; i < c.Items; ++i) {
      const TRenInfo& item = *controller.FileItems[i];
      EXPECT_EQ(item.Filename, paths[i]) << c.Label;
      EXPECT_EQ(item.Size, c.Cancel ? -1 : 5) << c.Label << ", " << i;
      if (!c.Cancel) {
        EXPECT_EQ(item.FilesInDir, 20) << c.Label << ", " << i;
        EXPECT_EQ(item.DirsInDir, 1) << c.Label << ", " << i;
      }
    }
    EXPECT_FALSE(controller.Busy) << c.Label;
  }
  ClearFolderCounters();
}

TEST_F(MainAdding, NamesThatAreNotUtf8AreSkippedAndListed) {
  test::WriteFile(files_ / "good.txt", "g");
  test::WriteFile(files_ / "bad\xFF.txt", "b");
  test::WriteFile(files_ / "sub\xFE/x.txt", "x");
  TVantMainController controller(ui_);
  controller.Adding().AddFolderContents({files_ / ""}, true, "", "", false);
  EXPECT_EQ(Names(controller.FileItems), (std::vector<std::string>{files_ / "good.txt"}));
  EXPECT_EQ(ui_.OnlyMessage(), "These names are not valid UTF-8 and were not added:\n" + files_ / "bad\uFFFD.txt\n" +
                                   files_ / "sub\uFFFD");
  EXPECT_EQ(ui_.Messages[0].Kind, TMessageKind::Warning);

  // Handed over directly (a drop, a text list) they are not added either.
  test::FakeUi ui;
  TVantMainController direct(ui);
  direct.AddToList({files_ / "bad\xFF.txt", files_ / "good.txt"});
  EXPECT_EQ(Names(direct.FileItems), (std::vector<std::string>{files_ / "good.txt"}));
  EXPECT_EQ(ui.OnlyMessage(), "These names are not valid UTF-8 and were not added:\n" + files_ / "bad\uFFFD.txt");
}

TEST_F(MainAdding, TheFilesCommandSortsNaturallyAndInFolderModeTakesFolders) {
  ui_.FileLists.push_back(std::vector<std::string>{files_ / "img10.jpg", files_ / "img9.jpg", files_ / "IMG1.jpg"});
  TVantMainController controller(ui_);
  controller.Adding().AddFilesCommand();
  ASSERT_EQ(ui_.FileDialogs.size(), 1u);
  EXPECT_EQ(ui_.FileDialogs[0].Title, "Add files");
  EXPECT_EQ(ui_.FileDialogs[0].Filter, "All files (*)");
  EXPECT_EQ(Names(controller.FileItems),
            (std::vector<std::string>{files_ / "IMG1.jpg", files_ / "img9.jpg", files_ / "img10.jpg"}));

  ASSERT_TRUE(controller.SetFileMode(false));
  std::vector<TAddDirRequest> requests;
  TAddDirResult folderA;
  folderA.Folders = {files_ / "A"};
  std::vector<std::optional<TAddDirResult>> answers = {TAddDirResult{}, folderA, std::nullopt};
  controller.Adding().AskAddDir = [&](const TAddDirRequest& request) {
    requests.push_back(request);
    std::optional<TAddDirResult> answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  test::WriteFile(files_ / "A/x.txt", "x");
  controller.Adding().AddFilesCommand();  // OK with nothing selected
  EXPECT_EQ(ui_.OnlyMessage(), "Error\n\nNot a valid folder.");
  controller.Adding().AddFilesCommand();
  controller.Adding().AddFilesCommand();  // cancelled
  EXPECT_EQ(Names(controller.FolderItems), (std::vector<std::string>{files_ / "A"}));
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_FALSE(requests[0].ShowSubfolders || requests[0].ShowMask || requests[0].ShowRegex ||
               requests[0].ShowNewFolder);
}

TEST_F(MainAdding, TheFoldersCommandInFolderModeAddsTheFoldersOrOnlyTheirSubfolders) {
  test::WriteFile(files_ / "A/B/C/x.txt", "x");
  test::WriteFile(files_ / "Empty/y.txt", "y");
  struct Case {
    bool IncludeSubfolders;
    std::vector<std::string> Items;
  };
  const Case cases[] = {
      {false, {files_ / "A", files_ / "Empty"}},
      {true, {files_ / "A/B", files_ / "A/B/C"}},
  };
  for (const Case& c : cases) {
    TVantMainController controller(ui_);
    ASSERT_TRUE(controller.SetFileMode(false));
    TAddDirRequest asked;
    controller.Adding().AskAddDir = [&](const TAddDirRequest& request) {
      asked = request;
      TAddDirResult result;
      result.Folders = {files_ / "A", files_ / "Empty"};
      result.IncludeSubfolders = c.IncludeSubfolders;
      return std::optional(result);
    };
    controller.Adding().AddFoldersCommand();
    EXPECT_EQ(Names(controller.FolderItems), c.Items);
    EXPECT_TRUE(asked.ShowSubfolders);
    EXPECT_FALSE(asked.ShowMask || asked.ShowRegex || asked.ShowNewFolder);
  }
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(MainAdding, DroppedNamesGoToTheirKindSortedAndEachOnce) {
  test::WriteFile(files_ / "b.txt", "b");
  test::WriteFile(files_ / "A.txt", "a");
  test::WriteFile(files_ / "Folder/c.txt", "c");
  TVantMainController controller(ui_);
  std::vector<std::vector<std::string>> asked;
  controller.Adding().AskAddFolderChoice = [&](const std::vector<std::string>& folders) {
    asked.push_back(folders);
    TAddFolderChoice choice;
    choice.IncludeSubfolders = false;
    return std::optional(choice);
  };
  controller.Adding().AddDroppedNames(
      {files_ / "b.txt", files_ / "Folder", files_ / "A.txt", files_ / "gone", files_ / "b.txt"}, true);
  EXPECT_EQ(Names(controller.FileItems),
            (std::vector<std::string>{files_ / "A.txt", files_ / "b.txt", files_ / "Folder/c.txt"}));
  EXPECT_EQ(asked, (std::vector<std::vector<std::string>>{{files_ / "Folder"}}));
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(MainAdding, ReAddingKeepsTheCurrentKindAndMissingPaths) {
  test::WriteFile(files_ / "a.txt", "a");
  test::WriteFile(files_ / "F/x", "x");
  const std::vector<std::string> paths = {files_ / "a.txt", files_ / "F", files_ / "gone.txt"};
  TVantMainController controller(ui_);
  controller.Adding().AddItemsAgain(paths);
  EXPECT_EQ(Names(controller.FileItems), (std::vector<std::string>{files_ / "a.txt", files_ / "gone.txt"}));
  ASSERT_TRUE(controller.SetFileMode(false));
  controller.Adding().AddItemsAgain(paths);
  EXPECT_EQ(Names(controller.FolderItems), (std::vector<std::string>{files_ / "F", files_ / "gone.txt"}));
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(MainAdding, ImportedNamesLineUpWithTheirItems) {
  for (const char* name : {"old.txt", "a.jpg", "a.xmp", "b.txt", "c.txt"}) test::WriteFile(files_ / name, name);
  MutableConfig().PairRename = true;
  TVantMainController controller(ui_);
  // Listed before: old.txt, and b.txt, which the CSV names again.
  controller.AddToList({files_ / "old.txt", files_ / "b.txt"});
  controller.Adding().ImportNamesFromCsv(
      {files_ / "c.txt", files_ / "a.jpg", files_ / "a.xmp", files_ / "missing.txt", files_ / "b.txt"},
      {"C2.txt", "A2.jpg", "A2.xmp", "M2.txt", "B2.txt"});

  EXPECT_EQ(Names(controller.FileItems), (std::vector<std::string>{files_ / "old.txt", files_ / "b.txt",
                                                                   files_ / "c.txt", files_ / "a.jpg",
                                                                   files_ / "a.xmp"}));
  ASSERT_EQ(controller.Methods.size(), 1u);
  const auto* list = dynamic_cast<const TBatchMethodList*>(controller.Methods[0].get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->ApplyTo, TApplyTo::NameAndExtension);
  // a.xmp follows a.jpg as its companion and gets no line of its own.
  EXPECT_EQ(list->NewNames, (std::vector<std::string>{"old.txt", "B2.txt", "C2.txt", "A2.jpg"}));
  EXPECT_TRUE(controller.MethodList().IsExpanded(0));
  EXPECT_EQ(ui_.OnlyMessage(), "1 of the items are already in the list");
}

TEST_F(MainAdding, ImportedFolderRowsNeedFolders) {
  test::WriteFile(files_ / "D/x.txt", "x");
  test::WriteFile(files_ / "file.txt", "f");
  TVantMainController controller(ui_);
  ASSERT_TRUE(controller.SetFileMode(false));
  controller.Adding().ImportNamesFromCsv({files_ / "file.txt", files_ / "D/"}, {"F2", "D2"});
  EXPECT_EQ(Names(controller.FolderItems), (std::vector<std::string>{files_ / "D"}));
  ASSERT_EQ(controller.Methods.size(), 1u);
  EXPECT_EQ(dynamic_cast<const TBatchMethodList&>(*controller.Methods[0]).NewNames, (std::vector<std::string>{"D2"}));
}

}  // namespace
}  // namespace vant
