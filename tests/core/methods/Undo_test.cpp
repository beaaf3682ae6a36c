/*
 * Drives undo lists, their JSON files and the journal of a running batch against real files in
 * temporary folders. A list or journal is written, read back and compared byte for byte, so layout
 * and escaping are pinned along with the values. The journal tests build the hidden part file
 * beside its empty claimed name, by hand or in a forked child that exits midway, and then let a
 * listing or a recovery complete it. The revert tests perform or imitate renames, undo them last
 * first, and check both the disk and what stays in the list. Listing tests that pass no time of
 * their own date their runs at the present, because listing also purges old files.
 */
#include "core/methods/Undo.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "core/items/settings/AppPaths.h"
#include "platform/Errors.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::Exists;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The same moment is spelled out as text in ExpectedText, so the two have to change together.
const TDateTime kSaved = EncodeDateTime(2024, 6, 5, 14, 7, 9);

// Builds the whole undo file around a files value that is pasted in as raw JSON. The caller
// therefore supplies its escaping and its inner indentation, and passes [] for a run without
// entries. Program name and version are literals here, so a change to either in the written files
// breaks each exact comparison that uses this helper.
std::string ExpectedText(std::string_view undoType, std::string_view batchMode, std::string_view files) {
  return std::string("{\n  \"type\": \"undo\",\n  \"datetime\": \"2024-06-05 14:07:09\",\n") +
         "  \"program\": \"Vantrel 4.04\",\n  \"version\": 4040000,\n  \"undotype\": \"" + std::string(undoType) +
         "\",\n  \"batchmode\": \"" + std::string(batchMode) + "\",\n  \"files\": " + std::string(files) + "\n}";
}

// Turns the outcome of a call into text, so error messages and success can be compared in one
// table. Only exceptions derived from std::exception are caught; another type would escape to the
// test framework.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no exception)";
}

TEST(UndoListTest, RoundTripOnTheRawText) {
  TempDir dir;
  TUndoList list;
  // The quotes must come out escaped in the file while the two-byte ü stays as it is, and both
  // must read back to the same names.
  list.Add("/a/old \"1\".jpg", "/b/new ü.jpg");
  list.Add("/a/x", "/a/y");
  list.SaveToFile(dir / "u.json", kSaved);
  EXPECT_EQ(list.FileName(), dir / "u.json");
  EXPECT_EQ(ReadFile(dir / "u.json"),
            ExpectedText("files", "Rename",
                         "[\n    {\n      \"oldfilename\": \"/a/old \\\"1\\\".jpg\",\n"
                         "      \"newfilename\": \"/b/new ü.jpg\"\n    },\n"
                         "    {\n      \"oldfilename\": \"/a/x\",\n      \"newfilename\": \"/a/y\"\n    }\n  ]"));

  TUndoList loaded;
  loaded.LoadFromFile(dir / "u.json");
  ASSERT_EQ(loaded.Count(), 2u);
  EXPECT_EQ(loaded.GetItem(0).OldFilename, "/a/old \"1\".jpg");
  EXPECT_EQ(loaded.GetItem(0).NewFilename, "/b/new ü.jpg");
  EXPECT_EQ(loaded.GetItem(1).NewFilename, "/a/y");
  EXPECT_EQ(loaded.UndoType, TUndoType::Files);
  EXPECT_EQ(loaded.BatchMode, TBatchMode::Rename);
  EXPECT_EQ(TUndoList::ReadFileDateTime(dir / "u.json"), kSaved);
}

TEST(UndoListTest, EmptyRunFolderModeAndCopy) {
  TempDir dir;
  TUndoList list;
  list.UndoType = TUndoType::Folders;
  list.BatchMode = TBatchMode::Copy;
  list.SaveToFile(dir / "e.json", kSaved);
  EXPECT_EQ(ReadFile(dir / "e.json"), ExpectedText("folders", "Copy", "[]"));
  // By now the list has been saved, so Clear has two things to undo: the entry added here and the
  // file name remembered from the save.
  list.Add("/a", "/b");
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.FileName(), "");
}

TEST(UndoListTest, LoadingReadsLooselyAndRefusesBadEntries) {
  TempDir dir;
  // The count is what the list holds after the call, failed or not. Entries are taken one by one:
  // with /a to /b followed by an entry that lacks a new name, the load throws but the first entry
  // stays, hence 1. The mode is compared only for loads that succeed, and a missing batch mode
  // reads as Rename.
  struct Case {
    const char* json;
    const char* error;  // nullptr: loads
    size_t count;
    TBatchMode mode;
  } cases[] = {
      {R"({"undotype":"files","batchmode":"move","files":[{"oldfilename":"/a","newfilename":"/b"}]})", nullptr, 1,
       TBatchMode::Move},
      {R"({"undotype":"folders"})", nullptr, 0, TBatchMode::Rename},
      {R"({"undotype":"Files","files":[]})", "Unkown undotype: Files", 0, TBatchMode::Rename},
      {R"({"files":[]})", "Unkown undotype: ", 0, TBatchMode::Rename},
      {R"({"undotype":"files","batchmode":"moves"})", "Batch mode not recognized (moves)", 0, TBatchMode::Rename},
      {R"({"undotype":"files","files":[{"oldfilename":"/a","newfilename":"/b"},{"oldfilename":"/c"}]})",
       "New filename cannot be blank", 1, TBatchMode::Rename},
      {R"({"undotype":"files","files":[{}]})", "Old filename cannot be blank", 0, TBatchMode::Rename},
  };
  for (const auto& c : cases) {
    WriteFile(dir / "c.json", c.json);
    TUndoList list;
    std::string error = ErrorOf([&] { list.LoadFromFile(dir / "c.json"); });
    if (c.error == nullptr) {
      EXPECT_EQ(error, "(no exception)") << c.json;
      EXPECT_EQ(list.BatchMode, c.mode) << c.json;
    } else {
      EXPECT_EQ(error, c.error) << c.json;
    }
    EXPECT_EQ(list.Count(), c.count) << c.json;
  }
  // Only the throwing is pinned for these, not the message. The last two have valid names but bad
  // created folders: a plain string where an array belongs, and an array holding a blank name.
  for (const char* broken : {"[1,2]", "{\"undotype\":\"files\",\"files\":{}}", "{not json", "",
                             R"({"undotype":"files","files":[{"oldfilename":"/a","newfilename":"/b","createdfolders":"/b"}]})",
                             R"({"undotype":"files","files":[{"oldfilename":"/a","newfilename":"/b","createdfolders":[""]}]})"}) {
    WriteFile(dir / "b.json", broken);
    TUndoList list;
    EXPECT_THROW(list.LoadFromFile(dir / "b.json"), std::exception) << broken;
  }
}

// A missing date, or one without its time part, counts as no date and gives 0.
TEST(UndoListTest, ReadFileDateTime) {
  TempDir dir;
  struct Case {
    const char* json;
    TDateTime expected;
  } cases[] = {
      {R"({"datetime":"2024-06-05 14:07:09"})", kSaved},
      {R"({"datetime":"2024-06-05"})", 0},
      {R"({"type":"undo"})", 0},
  };
  for (const auto& c : cases) {
    WriteFile(dir / "d.json", c.json);
    EXPECT_EQ(TUndoList::ReadFileDateTime(dir / "d.json"), c.expected) << c.json;
  }
  // This text has the length and separators of a full date and time but letters for digits, so it
  // is refused with an exception instead of giving 0.
  WriteFile(dir / "d.json", R"({"datetime":"yyyy-mm-dd hh:nn:ss"})");
  EXPECT_THROW(TUndoList::ReadFileDateTime(dir / "d.json"), EVantError);
}

TEST(UndoItemTest, BlankNames) {
  EXPECT_EQ(ErrorOf([] { TUndoItem("", ""); }), "Old filename cannot be blank");
  EXPECT_EQ(ErrorOf([] { TUndoItem("/a", ""); }), "New filename cannot be blank");
  EXPECT_EQ(UndoTypeToStr(TUndoType::Folders), "folders");
  EXPECT_EQ(ErrorOf([] { UndoTypeToStr(static_cast<TUndoType>(2)); }), "Unknown undotype");
}

TEST(UndoFileNameTest, LocalSecondsCountedAsUtc) {
  std::time_t t = 1717596429;
  std::tm local{};
  localtime_r(&t, &local);
  // The expected value takes the offset from the machine's own time zone, so the test holds
  // wherever it runs. Two hours east of UTC, for example, the offset is 7200 and the result
  // 1717603629.
  EXPECT_EQ(UndoFileSeconds(t), static_cast<int64_t>(t) + local.tm_gmtoff);
}

// All three saves use the same second. The first takes the plain number, and the later ones put 2
// and 3 directly behind it, so no run overwrites another. The third list is empty and still gets
// its file: saving a list does not skip empty runs, whereas finishing a journal does.
TEST(UndoFileNameTest, RunsEndingInOneSecondGetTheirOwnFiles) {
  TempDir dir;
  std::time_t t = 1717596429;
  std::string base = dir.Path() + std::to_string(UndoFileSeconds(t));
  TUndoList first, second, third;
  first.Add("/a", "/b");
  second.Add("/c", "/d");
  EXPECT_EQ(first.SaveToUndoFolder(dir.Path(), t), base + ".json");
  EXPECT_EQ(second.SaveToUndoFolder(dir.Path(), t), base + "2.json");
  EXPECT_EQ(third.SaveToUndoFolder(dir.Path(), t), base + "3.json");
  TUndoList check;
  check.LoadFromFile(base + ".json");
  EXPECT_EQ(check.GetItem(0).OldFilename, "/a");
  check.LoadFromFile(base + "2.json");
  EXPECT_EQ(check.GetItem(0).OldFilename, "/c");
  EXPECT_EQ(TUndoList::ReadFileDateTime(base + ".json"), UnixToDateTime(t));
}

// Works in the program's own data folder instead of a temporary one. The single expected job means
// that no other undo file may be in that folder when this test runs.
TEST(UndoFileNameTest, DefaultFolderIsCreatedInTheDataFolder) {
  TUndoList list;
  list.Add("/a", "/b");
  std::string path = list.SaveToUndoFolder();
  EXPECT_TRUE(path.starts_with(GetAppPath(apUndoLists))) << path;
  EXPECT_NE(path.find("/UndoLists/"), std::string::npos) << path;
  TUndoJobList jobs;
  jobs.LoadFromUndoFolder();
  ASSERT_EQ(jobs.Jobs.size(), 1u);
  EXPECT_EQ(jobs.Jobs[0].FileName, path);
}

// Makes a listable undo file in which only the date varies, so age alone decides what happens to
// it.
std::string UndoJson(TDateTime dt) {
  return std::string(R"({"type":"undo","datetime":")") + DateTimeToIsoText(dt) +
         R"(","undotype":"files","batchmode":"Rename","files":[]})";
}

TEST(UndoJobListTest, ListsNewestFirstPurgesOldKeepsDamagedAside) {
  TempDir dir;
  const TDateTime now = EncodeDateTime(2026, 3, 31, 12, 0, 0);
  // The files are all freshly written, so their age can come only from the date inside them,
  // measured against the passed time. A run 29 days old stays and one 31 days old goes; the exact
  // limit between them is not pinned here.
  WriteFile(dir / "1000.json", UndoJson(now - 29 * kMsPerDay));
  WriteFile(dir / "2000.json", UndoJson(now - 31 * kMsPerDay));
  WriteFile(dir / "3000.json", UndoJson(now - kMsPerDay));
  WriteFile(dir / "4000.json", R"({"type":"undo"})");               // no date: purged
  WriteFile(dir / "5000.json", R"({"datetime":"20xx-03-01 00:00:00"})");  // bad date: purged
  WriteFile(dir / "6000.json", "{ damaged");                        // kept aside
  WriteFile(dir / "7000.json", "");                                 // a name being claimed
  WriteFile(dir / ".9000.json", UndoJson(now));                     // hidden
  WriteFile(dir / "8000.txt", UndoJson(now));
  WriteFile(dir / "sub/9999.json", UndoJson(now));

  TUndoJobList jobs;
  jobs.LoadFromUndoFolder(dir.Path(), now);
  ASSERT_EQ(jobs.Jobs.size(), 2u);
  EXPECT_EQ(jobs.Jobs[0].FileName, dir / "3000.json");
  EXPECT_EQ(jobs.Jobs[0].DateTime, now - kMsPerDay);
  EXPECT_EQ(jobs.Jobs[1].FileName, dir / "1000.json");
  EXPECT_FALSE(Exists(dir / "2000.json"));
  EXPECT_FALSE(Exists(dir / "4000.json"));
  EXPECT_FALSE(Exists(dir / "5000.json"));
  for (const char* kept : {"1000.json", "3000.json", "6000.json.damaged", "7000.json", ".9000.json", "8000.txt"})
    EXPECT_TRUE(Exists(dir / kept)) << kept;
  EXPECT_EQ(ReadFile(dir / "6000.json.damaged"), "{ damaged");
  // The damaged file gives the only warning. Purging old or undated files is silent, and so is
  // skipping the empty, hidden and differently named ones.
  EXPECT_EQ(jobs.Warnings, (std::vector<std::string>{"The undo file " + (dir / "6000.json") +
                                                      " cannot be read; it was kept as " + (dir / "6000.json.damaged")}));
}

// The list of runs reads most files without their document and the odd ones with it;
// either way a run shows the same count, mode and date.
TEST(UndoJobListTest, ShowsEachRunsCountModeAndDateWhateverShapeItsFileHas) {
  TempDir dir;
  const TDateTime now = EncodeDateTime(2026, 3, 31, 12, 0, 0);
  const std::string date = DateTimeToIsoText(now - kMsPerDay);
  const std::string older = DateTimeToIsoText(now - 2 * kMsPerDay);
  // One undo file's text and what the listing must show for it.
  struct TCase {
    std::string Text;
    size_t Count;
    TBatchMode Mode;
    TDateTime DateTime;
  };
  // The listing is more lenient than a load: an unknown or non-text batch mode shows as Rename,
  // where loading "moves" throws. Files that are not an array count 0, and array elements are
  // counted without looking at what they hold. Where a key appears twice the last one wins, so the
  // older date and the shorter files array must not show.
  const TCase cases[] = {
      {R"({"datetime":")" + date + R"(","batchmode":"Move","files":[{"oldfilename":"/a"},{"oldfilename":"/b"}]})", 2,
       TBatchMode::Move, now - kMsPerDay},
      {R"({"datetime":")" + date + R"(","batchmode":"moves","files":[{}]})", 1, TBatchMode::Rename, now - kMsPerDay},
      {R"({"datetime":")" + date + R"(","files":{"a":1,"b":2}})", 0, TBatchMode::Rename, now - kMsPerDay},
      {R"({"datetime":")" + date + R"(","batchmode":7,"files":[1,2,3]})", 3, TBatchMode::Rename, now - kMsPerDay},
      {R"({"datetime":")" + older + R"(","datetime":")" + date + R"(","batchmode":"Copy","batchmode":"Move"})", 0,
       TBatchMode::Move, now - kMsPerDay},
      {R"({"datetime":")" + date + R"(","files":[1],"files":[1,2]})", 2, TBatchMode::Rename, now - kMsPerDay},
  };
  for (size_t i = 0; i < std::size(cases); ++i) WriteFile(dir / (std::to_string(1000 + i) + ".json"), cases[i].Text);

  TUndoJobList jobs;
  jobs.LoadFromUndoFolder(dir.Path(), now);
  ASSERT_EQ(jobs.Jobs.size(), std::size(cases));
  EXPECT_TRUE(jobs.Warnings.empty());
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The runs share one date, so their names decide the order. With six cases, case 0 is written
    // as 1000.json and comes last, at index 5.
    const TUndoJob& job = jobs.Jobs[std::size(cases) - 1 - i];  // newest name first
    EXPECT_EQ(job.FileName, dir / (std::to_string(1000 + i) + ".json"));
    EXPECT_EQ(job.Count, cases[i].Count) << cases[i].Text;
    EXPECT_EQ(job.BatchMode, cases[i].Mode) << cases[i].Text;
    EXPECT_EQ(job.DateTime, cases[i].DateTime) << cases[i].Text;
  }
}

// A journal that cannot be read (here one nesting 100,000 arrays, which overflowed the
// stack when it was printed) stopped every later real run at the recovery. It is kept
// aside under a visible name, never deleted, with a warning; its empty claimed name is
// given back and the other journals are still completed.
TEST(UndoJournalTest, DamagedJournalIsKeptAsideWithAWarning) {
  TempDir data;
  // This target has to exist, because recovery takes a last entry whose target is missing for an
  // operation that never happened. It lies outside the journal folder, so the good journal can be
  // completed anew in each round.
  WriteFile(data / "new", "x");
  TUndoList good;
  good.Add(data / "old", data / "new");
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string damaged[] = {
      R"({"type": "undo", "x": )" + deep + R"(, "files": [)",
      "\x01 not JSON at all",
      "{\"type\": \"undo\", \"program\": \"\xFF\", \"files\": [",  // not UTF-8: never written by us
  };
  for (const std::string& text : damaged) {
    TempDir dir;
    // A run in progress is two files: the empty 100.json that reserves the name, and the hidden
    // .100.json.part that holds the text. The damaged pair and the good pair share a folder to
    // show that the first does not stop the second.
    WriteFile(dir / "100.json", "");
    WriteFile(dir / ".100.json.part", text);
    WriteFile(dir / "200.json", "");
    WriteFile(dir / ".200.json.part", good.ToText(kSaved));
    const std::vector<std::string> warnings = TUndoJournal::CompleteLeftovers(dir.Path());
    EXPECT_EQ(warnings, (std::vector<std::string>{"The undo journal " + (dir / ".100.json.part") +
                                                  " cannot be read; it was kept as " + (dir / "100.json.part.damaged")}));
    EXPECT_EQ(ReadFile(dir / "100.json.part.damaged"), text);
    EXPECT_FALSE(Exists(dir / ".100.json.part"));
    EXPECT_FALSE(Exists(dir / "100.json"));
    TUndoList completed;
    completed.LoadFromFile(dir / "200.json");
    EXPECT_EQ(completed.Count(), 1u);
    // Nothing is left to stop the next run.
    EXPECT_TRUE(TUndoJournal::CompleteLeftovers(dir.Path()).empty());
  }
}

TEST(UndoListTest, DeeplyNestedUndoFileIsRefused) {
  TempDir dir;
  // The nesting must be refused while reading, with an ordinary exception naming the file, rather
  // than by running out of stack.
  WriteFile(dir / "deep.json", std::string(100000, '[') + std::string(100000, ']'));
  EXPECT_EQ(ErrorOf([&] { TUndoList().LoadFromFile(dir / "deep.json"); }),
            dir / "deep.json" + ": JSON nested deeper than 64 levels");
}

TEST(UndoJournalTest, FinishedJournalEqualsTheSavedText) {
  TempDir dir;
  std::time_t t = 1717596429;
  // The run without entries has to come first, since it expects the folder to be completely empty
  // afterwards. The runs with 1 and 3 entries then leave their files behind, and because the
  // second is the same the later one gets a suffixed name.
  for (int entries : {0, 1, 3}) {
    TUndoList list;
    list.UndoType = TUndoType::Folders;
    list.BatchMode = TBatchMode::Move;
    TUndoJournal journal;
    journal.Open(dir.Path(), list.UndoType, list.BatchMode, t);
    for (int i = 0; i < entries; ++i) {
      // Every character the text escapes, and some it keeps as they are.
      std::string from = "/src/\"" + std::to_string(i) + "\" ü \\ \b\f\n\r\t\x01\x1f\x7f/€";
      std::string to = "/dst/" + std::to_string(i);
      // The second operation made folders for its target.
      std::vector<std::string> folders;
      // Only the second entry carries folders, so the run with three entries covers an entry with
      // them between two without.
      if (i == 1) folders = {"/dst", "/dst/\"x\"\x10", "/dst/\"x\"\x10/\\y"};
      journal.Append(from, to, folders);
      list.Add(from, to, folders);
    }
    journal.Append("/failed", "/op");  // its operation failed: dropped again
    journal.DropLast();
    journal.DropLast();  // nothing more to drop: the earlier entries were performed
    std::string path = journal.Finish();
    EXPECT_FALSE(journal.IsOpen());
    if (entries == 0) {
      // Nothing performed: no undo file, no claimed name, no journal.
      EXPECT_EQ(path, "");
      EXPECT_TRUE(ListFolder(dir.Path()).empty());
      continue;
    }
    EXPECT_EQ(ReadFile(path), list.ToText(UnixToDateTime(t))) << entries;
    TUndoList loaded;
    loaded.LoadFromFile(path);
    ASSERT_EQ(loaded.Count(), static_cast<size_t>(entries));
    if (entries > 1) {
      EXPECT_EQ(loaded.GetItem(1).CreatedFolders,
                (std::vector<std::string>{"/dst", "/dst/\"x\"\x10", "/dst/\"x\"\x10/\\y"}));
    }
    // Rebuilds the journal's name from the finished path: a leading dot and .part around the file
    // name. This relies on the folder path ending in its separator.
    EXPECT_FALSE(Exists(dir.Path() + "." + path.substr(dir.Path().size()) + ".part"));
  }
}

TEST(UndoJournalTest, EscapesFallAnywhereInTheScannedWords) {
  // Plain text is passed eight bytes at a time: a character to escape at every offset
  // of a word, beside the nearest characters that need none.
  TempDir dir;
  TUndoList list;
  TUndoJournal journal;
  journal.Open(dir.Path(), list.UndoType, list.BatchMode, 1717596429);
  for (const char special : {'"', '\\', '\n', '\x01', '\x1f'}) {
    // The special character lands at positions 1 to 18 of the name, which covers each offset
    // within eight bytes at least twice. The tildes shrink as the spaces grow, so the length stays
    // at 24 bytes and only the position changes.
    for (size_t at = 0; at < 18; ++at) {
      std::string from = "/" + std::string(at, ' ') + special + "\x7f!\xC3\xBC" + std::string(18 - at, '~');
      journal.Append(from, "/to");
      list.Add(from, "/to");
    }
  }
  EXPECT_EQ(ReadFile(journal.Finish()), list.ToText(UnixToDateTime(1717596429)));
}

// A run killed midway leaves its journal; the next listing completes it with the
// operations that happened and lists the run.
TEST(UndoJournalTest, JournalOfAKilledRunIsCompletedByTheListing) {
  TempDir dir;
  TempDir data;
  WriteFile(data / "done.jpg", "x");
  // The listing below is given no time, so the run is dated now; a fixed date in the past could be
  // purged as too old before it is checked.
  std::time_t t = std::time(nullptr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    TUndoJournal journal;
    journal.Open(dir.Path(), TUndoType::Files, TBatchMode::Rename, t);
    // No rename takes place in this test. The target done.jpg was written beforehand, which is all
    // recovery can see of a performed operation, while never-done.jpg is missing and so its entry
    // is dropped.
    journal.Append(data / "before.jpg", data / "done.jpg");        // performed
    journal.Append(data / "other.jpg", data / "never-done.jpg");  // killed before the operation
    // The child must not return from here either, or it would go on running the remaining tests as
    // a second copy of the program.
    _exit(0);  // no destructors: as if killed
  }
  int status = 0;
  // The child has to be gone before the listing starts, or its journal would still be one in
  // progress.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));

  TUndoJobList jobs;
  jobs.LoadFromUndoFolder(dir.Path());
  ASSERT_EQ(jobs.Jobs.size(), 1u);
  TUndoList list;
  list.LoadFromFile(jobs.Jobs[0].FileName);
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(list.GetItem(0).NewFilename, data / "done.jpg");
  EXPECT_EQ(jobs.Jobs[0].FileName, dir.Path() + std::to_string(UndoFileSeconds(t)) + ".json");
}

// Only the last entry of a killed run can be an operation that never happened. An
// earlier one whose target a later operation carried away (a folder renamed after a
// folder inside it) was performed all the same, and must stay undoable.
TEST(UndoJournalTest, KilledRunKeepsEntriesWhoseTargetALaterOperationMoved) {
  TempDir dir;
  TempDir data;
  ASSERT_EQ(::mkdir((data / "A").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((data / "A/sub").c_str(), 0755), 0);
  std::time_t t = std::time(nullptr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    TUndoJournal journal;
    journal.Open(dir.Path(), TUndoType::Folders, TBatchMode::Rename, t);
    // Each entry is recorded before its operation, as in a real run. Once A has become B, the
    // target A/sub2 no longer exists under that path, yet its entry must survive because it is not
    // the last. Only C to D is dropped, which leaves two of the three entries.
    journal.Append(data / "A/sub", data / "A/sub2");
    // Exit code 3 reports a failed rename to the parent, whose check for status 0 then fails, so a
    // broken setup is not mistaken for a recovery error.
    if (!DoFileOperation(TBatchMode::Rename, data / "A/sub", data / "A/sub2")) _exit(3);
    journal.Append(data / "A", data / "B");
    if (!DoFileOperation(TBatchMode::Rename, data / "A", data / "B")) _exit(3);
    journal.Append(data / "C", data / "D");  // killed before this operation
    _exit(0);  // no destructors: as if killed
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  TUndoJobList jobs;
  jobs.LoadFromUndoFolder(dir.Path());
  ASSERT_EQ(jobs.Jobs.size(), 1u);
  TUndoList list;
  list.LoadFromFile(jobs.Jobs[0].FileName);
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.GetItem(0).NewFilename, data / "A/sub2");
  EXPECT_EQ(list.GetItem(1).NewFilename, data / "B");
  // Reverting last first turns B back into A, which makes A/sub2 reachable again for the second
  // step. In the other order the first step would find no A/sub2.
  EXPECT_EQ(RevertUndoList(list), 0);
  EXPECT_TRUE(Exists(data / "A/sub"));
  EXPECT_FALSE(Exists(data / "B"));
}

// Killed after the journal was closed but before it took its claimed name: the text is
// already whole, also for a run that performed nothing.
TEST(UndoJournalTest, ClosedJournalLeftBeforeItsRenameIsCompleted) {
  TempDir dir;
  TempDir data;
  WriteFile(data / "new", "x");
  const std::time_t t = std::time(nullptr);
  for (bool withEntry : {false, true}) {
    SCOPED_TRACE(withEntry);
    TUndoList list;
    if (withEntry) list.Add(data / "old", data / "new");
    // The suffix 2 imitates a second run that ended in the same second, so recovery also meets a
    // name of that form.
    const std::string name = std::to_string(UndoFileSeconds(t)) + (withEntry ? "2" : "") + ".json";
    WriteFile(dir / name, "");
    // Unlike a journal cut off midway, this text already has its closing brackets, so recovery
    // must accept a complete document and add nothing to it.
    WriteFile(dir / ("." + name + ".part"), list.ToText(UnixToDateTime(t)));
    TUndoJobList jobs;
    jobs.LoadFromUndoFolder(dir.Path());
    EXPECT_FALSE(Exists(dir / ("." + name + ".part")));
    // A journal without entries leaves nothing: its run performed nothing.
    ASSERT_EQ(Exists(dir / name), withEntry);
    if (!withEntry) continue;
    TUndoList loaded;
    loaded.LoadFromFile(dir / name);
    EXPECT_EQ(loaded.Count(), list.Count());
  }
}

TEST(UndoJournalTest, ListingLeavesAJournalInProgressAlone) {
  TempDir dir;
  TempDir data;
  // With its target present, the first entry would look performed. A listing that wrongly took
  // this journal for a leftover would complete it and show a job, which the empty job list rules
  // out.
  WriteFile(data / "new", "x");
  TUndoJournal journal;
  journal.Open(dir.Path(), TUndoType::Files, TBatchMode::Rename);
  journal.Append(data / "old", data / "new");
  TUndoJobList jobs;
  jobs.LoadFromUndoFolder(dir.Path());
  EXPECT_TRUE(jobs.Jobs.empty());  // its claimed name is still an empty placeholder
  // Appending after the listing shows that the journal's file is still in place and writable.
  // Finish keeps this entry although new2 does not exist: targets are checked only when a leftover
  // is recovered.
  journal.Append(data / "old2", data / "new2");  // not performed yet, but still recorded
  std::string path = journal.Finish();
  TUndoList list;
  list.LoadFromFile(path);
  EXPECT_EQ(list.Count(), 2u);
}

TEST(RevertUndoListTest, ChainComesBackLastFirst) {
  TempDir dir;
  WriteFile(dir / "a", "A");
  WriteFile(dir / "b", "B");
  // The run renamed b -> c first, then a -> b.
  ASSERT_TRUE(DoFileOperation(TBatchMode::Rename, dir / "b", dir / "c"));
  ASSERT_TRUE(DoFileOperation(TBatchMode::Rename, dir / "a", dir / "b"));
  TUndoList list;
  list.Add(dir / "b", dir / "c");
  list.Add(dir / "a", dir / "b");
  // Undoing a to b first frees the name b, and only then can c move back to it. Taken first to
  // last, c would find b still occupied.
  EXPECT_EQ(RevertUndoList(list), 0);
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(ReadFile(dir / "a"), "A");
  EXPECT_EQ(ReadFile(dir / "b"), "B");
  EXPECT_FALSE(Exists(dir / "c"));
}

TEST(RevertUndoListTest, FailedAndUnselectedEntriesStay) {
  TempDir dir;
  WriteFile(dir / "n1", "1");
  WriteFile(dir / "n3", "3");
  WriteFile(dir / "o3", "in the way");
  TUndoList list;
  list.Add(dir / "o1", dir / "n1");  // reverted
  list.Add(dir / "o2", dir / "n2");  // renamed file is gone: fails
  list.Add(dir / "o3", dir / "n3");  // original name taken again: fails, nothing replaced
  list.Add(dir / "o4", dir / "n4");  // not selected
  // One flag for each entry, in list order.
  std::vector<bool> selected = {true, true, true, false};
  std::vector<std::string> reasons;
  std::vector<std::string> entryFailures;
  EXPECT_EQ(RevertUndoList(list, &selected, &reasons, &entryFailures), 2);
  // The two reports are ordered differently. Reasons follow the work, which runs from the last
  // entry to the first, so n3 comes before n2. The entry failures follow the list as it was before
  // the call, with blanks for entries that were reverted or not selected.
  EXPECT_EQ(reasons, (std::vector<std::string>{dir / "n3" + ": File exists",
                                               dir / "n2" + ": No such file or directory"}));
  EXPECT_EQ(entryFailures, (std::vector<std::string>{"", "No such file or directory", "File exists", ""}));
  // Only the reverted entry is removed. The failed and unselected ones keep their relative order,
  // so they can be tried again.
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.GetItem(0).OldFilename, dir / "o2");
  EXPECT_EQ(list.GetItem(1).OldFilename, dir / "o3");
  EXPECT_EQ(list.GetItem(2).OldFilename, dir / "o4");
  EXPECT_EQ(ReadFile(dir / "o1"), "1");
  EXPECT_EQ(ReadFile(dir / "o3"), "in the way");
  EXPECT_EQ(ReadFile(dir / "n3"), "3");
}

// A long reversal can be stopped between two operations: what was reverted leaves the
// list, what was not reached stays in it as it was, so a second reversal takes up the
// rest and a chain still comes back last first.
TEST(RevertUndoListTest, AStopBetweenOperationsLeavesTheEntriesNotReachedInTheList) {
  TempDir dir;
  TUndoList list;
  for (int i = 1; i <= 4; ++i) {
    const std::string n = std::to_string(i);
    WriteFile(dir / ("n" + n), n);
    list.Add(dir / ("o" + n), dir / ("n" + n));
  }
  std::vector<std::pair<size_t, size_t>> asked;
  // The callback is asked between operations, with the number tried so far. After o4 it gets 1 and
  // lets the work go on; after o3 it gets 2, returns false, and the entries for o2 and o1 are
  // never touched.
  TRevertOutcome outcome = RevertUndoEntries(list, nullptr, [&asked](size_t tried, size_t total) {
    asked.emplace_back(tried, total);
    return tried < 2;
  });
  EXPECT_EQ(asked, (std::vector<std::pair<size_t, size_t>>{{1, 4}, {2, 4}}));
  EXPECT_TRUE(outcome.Stopped);
  EXPECT_EQ(outcome.NotReached, 2u);
  // Entries that were not reached are counted apart and are not failures.
  EXPECT_EQ(outcome.Failures, 0);
  using S = TRevertOutcome;
  // The states follow the original list order, so the untouched entries come first even though the
  // work started at the other end.
  EXPECT_EQ(outcome.States, (std::vector<S::TState>{S::Left, S::Left, S::Reverted, S::Reverted}));
  ASSERT_EQ(outcome.RevertedItems.size(), 2u);
  // The reverted items are also given in list order, o3 before o4, although o4 was reverted first.
  EXPECT_EQ(outcome.RevertedItems[0].OldFilename, dir / "o3");
  EXPECT_EQ(outcome.RevertedItems[1].OldFilename, dir / "o4");
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.GetItem(0).NewFilename, dir / "n1");
  EXPECT_EQ(list.GetItem(1).NewFilename, dir / "n2");
  for (const char* name : {"n1", "n2", "o3", "o4"}) EXPECT_TRUE(Exists(dir / name)) << name;
  for (const char* name : {"o1", "o2", "n3", "n4"}) EXPECT_FALSE(Exists(dir / name)) << name;

  // The shortened list is enough to resume: a second call without a callback reverts the remaining
  // two and empties it.
  EXPECT_EQ(RevertUndoList(list), 0);
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(ReadFile(dir / "o1"), "1");
}

}  // namespace
}  // namespace vant
