/*
 * Drives a batch runner over real files in a temporary folder and checks what each run plans,
 * renames, counts and records. A test adds files to the list, stacks methods that set new names or
 * folders, and calls Run with true for a test run or false for a real one. It then compares the
 * status codes, the folder with its file contents, the undo entries and the events noted by a
 * runner that observes itself. List, methods, switches and disk carry over from one run to the
 * next within a test, so a test with several cases clears what it has to. The tests on what a run
 * reads work without files and put the question to a runner they set up by hand. The last ones
 * swap the file system for one whose folder listings can be switched off, refused or falsified.
 */
#include "core/methods/BatchRunner.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/tags/BatchValues.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/MethodList.h"
#include "core/methods/MethodNewName.h"
#include "core/methods/MethodOutputFolder.h"
#include "core/methods/NameCollisionRules.h"
#include "core/methods/RunnerTestSupport.h"
#include "core/methods/Undo.h"
#include "platform/FileSystem.h"
#include "platform/FolderNames.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::Exists;
using test::ReadFile;
using test::TempDir;
using test::TFuncMethod;
using test::WriteFile;

// Runner and observer are one object, so the callbacks write straight into the vectors a test
// reads. Nothing in this class empties Events or Reported: a test that runs twice clears them in
// between, or looks only at the last entry. The order in Events is the order of the callbacks,
// which is how the tests show that a question comes after the methods.
class TRecordingRunner : public TBatchRunner, public TRunObserver {
 public:
  TRecordingRunner() { Observer = this; }
  std::vector<std::string> Events;
  std::vector<std::string> Reported;  // file names of the items reported done
  std::vector<std::string> AskedAbout;  // file names the last confirmation was about
  // The answers Confirm gives, one for each kind of question it tells apart. Both start as yes, so
  // a test that sets neither gets a run that goes on in spite of failed items and changed
  // extensions.
  bool ContinueWithErrors = true;
  bool AllowExtensionChange = true;

  // A question of any kind but ExtensionChange is noted and answered as one about errors, so a new
  // kind would pass here as "confirm-errors". AskedAbout is emptied first and so holds the items
  // of the last question alone, while Events keeps every question.
  bool Confirm(const TConfirmation& question) override {
    const bool ext = question.Kind == TConfirmation::TKind::ExtensionChange;
    Events.push_back(ext ? "confirm-ext" : "confirm-errors");
    AskedAbout.clear();
    for (const TRenInfo* item : question.Items) AskedAbout.push_back(ExtractFileName(item->Filename));
    return ext ? AllowExtensionChange : ContinueWithErrors;
  }

 protected:
  void OnBatchStart() override { Events.push_back("start"); }
  void OnBatchFinished() override { Events.push_back("finished"); }
  void OnItemDone(TRenInfo& item) override { Reported.push_back(ExtractFileName(item.Filename)); }
  void OnMethodDone() override { Events.push_back("method"); }
};

class BatchRunnerTest : public test::TRunnerFixture<TRecordingRunner> {
 protected:
  // Reads the undo file the last run named, as pairs of old and new name in the order they were
  // recorded. It depends on UndoFileName, so it has to be asked before another run changes that.
  Entries UndoEntries() { return EntriesOf(runner.UndoFileName); }
  size_t UndoFileCount() const { return UndoFolderNames(undo.Path()).size(); }
};


TEST_F(BatchRunnerTest, TestModeTouchesNothingButReportsAndCountsEveryCheckedItem) {
  AddFile("a.txt");
  AddFile("b.txt");
  AddFile("c.txt")->Checked = false;
  AddFile("d.txt");
  // Each item stands for one outcome: a.txt gets a new name, b.txt an empty one and fails, c.txt
  // is unchecked, and d.txt gets the name it has. That makes two successes (a and d) and one
  // failure (b). The unchecked c.txt is neither counted nor reported, and keeps scOk.
  RenameBy({{"a.txt", "x.txt"}, {"b.txt", ""}, {"c.txt", "y.txt"}, {"d.txt", "d.txt"}});
  Files before = Folder();
  Run(true);
  EXPECT_EQ(Folder(), before);
  EXPECT_EQ(UndoFileCount(), 0u);
  EXPECT_TRUE(runner.UndoFileName.empty());
  EXPECT_EQ(runner.Reported, (std::vector<std::string>{"a.txt", "b.txt", "d.txt"}));
  EXPECT_EQ(runner.OkCount, 2);
  EXPECT_EQ(runner.FailedCount, 1);
  EXPECT_EQ(Codes(), (std::vector<int>{scOk, scNoFilename, scOk, scOk}));
  EXPECT_EQ(runner.Events, (std::vector<std::string>{"start", "method", "finished"}));
  // A test run leaves the planned name on the item; this is the result a preview has to show.
  EXPECT_EQ(list[0]->NewName, "x.txt");
}

TEST_F(BatchRunnerTest, RealRunRenamesAndRecordsEveryOperationInOrder) {
  AddFile("a.txt");
  AddFile("b.txt");
  AddFile("c.txt")->Checked = false;
  // The method gives the unchecked c.txt a new name too, so its staying in place shows that the
  // run, and not the method, leaves unchecked items alone.
  RenameBy({{"a.txt", "x.txt"}, {"c.txt", "y.txt"}});
  Run(false);
  EXPECT_EQ(Folder(), (Files{{"x.txt", "content of a.txt"}, {"b.txt", "content of b.txt"},
                             {"c.txt", "content of c.txt"}}));
  EXPECT_EQ(runner.OkCount, 2);
  EXPECT_EQ(runner.FailedCount, 0);
  // An unchanged checked item is reported, but has nothing to undo.
  EXPECT_EQ(UndoEntries(), (Entries{{"a.txt", "x.txt"}}));
  EXPECT_EQ(UndoFileCount(), 1u);
  EXPECT_EQ(ExtractFilePath(runner.UndoFileName), undo.Path());
}

TEST_F(BatchRunnerTest, CaseOnlyRenamePassesWithoutExistsOrExtensionStatus) {
  AddFile("photo.jpg");
  // Only letter case changes, in the name and in the extension. The extension must be compared
  // without regard to case, or a "confirm-ext" event would stand between "method" and "finished".
  RenameBy({{"photo.jpg", "Photo.JPG"}});
  Run(false);
  EXPECT_EQ(Codes(), (std::vector<int>{scOk}));
  EXPECT_EQ(runner.Events, (std::vector<std::string>{"start", "method", "finished"}));
  EXPECT_EQ(Folder(), (Files{{"Photo.JPG", "content of photo.jpg"}}));
}

TEST_F(BatchRunnerTest, ChainRenamesDependOnListOrder) {
  // The codes are written for a.jpg first and b.jpg second, whatever their order in the list.
  struct Case {
    bool bFirst;
    std::vector<int> codes;
    Files after;
  };
  const Case cases[] = {
      // b.jpg moves away first, so a.jpg may take its name.
      {true, {scOk, scOk}, {{"b.jpg", "content of a.jpg"}, {"c.jpg", "content of b.jpg"}}},
      // b.jpg still stands when a.jpg comes: a collision, failed by the rule.
      {false, {scDuplicateName, scOk}, {{"a.jpg", "content of a.jpg"}, {"c.jpg", "content of b.jpg"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bFirst);
    // TearDown is called by hand to get rid of what the round before left, and the test framework
    // calls it once more at the end, so it has to bear being called repeatedly. The files are
    // removed separately, because the names left by one round (b.jpg and c.jpg) would collide with
    // those of the next.
    TearDown();
    list.Clear();
    methods.clear();
    for (const auto& [name, content] : Folder()) ::unlink((dir / name).c_str());
    if (c.bFirst) {
      AddFile("b.jpg");
      AddFile("a.jpg");
    } else {
      AddFile("a.jpg");
      AddFile("b.jpg");
    }
    RenameBy({{"a.jpg", "b.jpg"}, {"b.jpg", "c.jpg"}});
    runner.ContinueWithErrors = true;
    Run(false);
    std::vector<int> codes = Codes();
    // Codes come in list order. With b.jpg first in the list they are turned round to match the
    // expected order, a.jpg before b.jpg.
    if (c.bFirst) std::reverse(codes.begin(), codes.end());
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(Folder(), c.after);
  }
}

TEST_F(BatchRunnerTest, SwapFailsUnderFailAndResolvesUnderAppendNumber) {
  AddFile("a.txt");
  AddFile("b.txt");
  RenameBy({{"a.txt", "b.txt"}, {"b.txt", "a.txt"}});
  // Under the fail rule neither half of a swap can go first: b.txt still stands when a.txt wants
  // its name, and since a.txt then stays, its name is not free for b.txt either. The answer no
  // ends the run at the question, before an undo file exists.
  runner.ContinueWithErrors = false;
  Run(false);
  EXPECT_EQ(Codes(), (std::vector<int>{scDuplicateName, scDuplicateName}));
  EXPECT_EQ(Folder(), (Files{{"a.txt", "content of a.txt"}, {"b.txt", "content of b.txt"}}));
  EXPECT_EQ(UndoFileCount(), 0u);

  // With numbering the same swap comes apart: a.txt finds b.txt taken and becomes b_001.txt, which
  // frees a.txt, so the second item gets the name it asked for and keeps scOk. Only the first item
  // carries the status of the rule.
  UseRule("append_number");
  runner.ContinueWithErrors = true;
  Run(false);
  EXPECT_EQ(Codes(), (std::vector<int>{scCollisionRuleApplied, scOk}));
  EXPECT_EQ(Folder(), (Files{{"b_001.txt", "content of a.txt"}, {"a.txt", "content of b.txt"}}));
}

// Two items are duplicates when their new full names agree with A to Z folded: the new
// folder counts as the method gives it, made absolute against the item's own folder.
TEST_F(BatchRunnerTest, DuplicatesAreNamedByFoldedNewFolderAndName) {
  struct Case {
    const char* what;
    // New folder ("" keeps the item's; "@" stands for the test folder) and new name of
    // d1/a.jpg, d1/b.jpg and d2/c.jpg.
    std::vector<std::pair<std::string, std::string>> targets;
    std::vector<bool> duplicates;
  };
  // In the last row three spellings lead to one folder: "sub" counts from d1, where a.jpg lies,
  // "@/d1/sub" is absolute, and "../d1/sub/" counts from d2, where c.jpg lies. All three end as
  // d1/sub/x.jpg and are duplicates. Where two rows differ only in a closing slash of the folder,
  // that slash must not keep names apart.
  const Case cases[] = {
      {"same name in two folders", {{"", "x.jpg"}, {"", "y.jpg"}, {"", "x.jpg"}}, {false, false, false}},
      {"names that differ in case only", {{"", "X.jpg"}, {"", "x.JPG"}, {"", "x.jpg"}}, {true, true, false}},
      {"folder moved by a method", {{"@/d2/", "x.jpg"}, {"", "y.jpg"}, {"", "x.jpg"}}, {true, false, true}},
      {"moved away from a shared name", {{"@/d2/", "x.jpg"}, {"", "x.jpg"}, {"", "y.jpg"}}, {false, false, false}},
      {"new folder", {{"@/new", "x.jpg"}, {"", "x.jpg"}, {"@/new/", "X.jpg"}}, {true, false, true}},
      {"new folders apart", {{"@/new1/", "x.jpg"}, {"@/new2/", "x.jpg"}, {"@/new1", "y.jpg"}}, {false, false, false}},
      {"relative new folders", {{"sub", "x.jpg"}, {"@/d1/sub", "x.jpg"}, {"../d1/sub/", "x.jpg"}}, {true, true, true}},
  };
  for (const char* folder : {"d1", "d2"}) ASSERT_EQ(::mkdir((dir / folder).c_str(), 0755), 0);
  AddFile("d1/a.jpg");
  AddFile("d1/b.jpg");
  AddFile("d2/c.jpg");
  const Case* current = nullptr;
  const std::string root = dir.Path();
  // The method is added once and reads the row through current, which the loop points at each case
  // before it runs. The index counts work items; it matches the list position here because no two
  // of the files share a base name and so none is a companion.
  methods.push_back(std::make_unique<TFuncMethod>([&](TRenInfo& item, size_t i) {
    std::string folder = current->targets[i].first;
    if (!folder.empty() && folder[0] == '@') folder = root + folder.substr(1);
    if (!folder.empty()) item.NewPath = folder;
    item.NewName = current->targets[i].second;
  }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    current = &c;
    Run(true);
    std::vector<bool> duplicates;
    for (size_t i = 0; i < list.Count(); ++i) duplicates.push_back(list[i]->IsDuplicate);
    EXPECT_EQ(duplicates, c.duplicates);
    // The flag and the status are checked apart: under the rule in force here each duplicate must
    // fail with scDuplicateName, and an item that is no duplicate must not.
    for (size_t i = 0; i < list.Count(); ++i)
      EXPECT_EQ(list[i]->ErrorCode == scDuplicateName, bool(c.duplicates[i])) << i;
  }
}

// A name an item was given stays planned for it while the rule numbers others, even
// after the rule renamed that item: the rule never hands it to a later item.
TEST_F(BatchRunnerTest, NameOfAnItemTheRuleRenamedStaysTakenForLaterItems) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) AddFile(name);
  // The first number for p.jpg would give p_001.jpg, the name a.jpg and b.jpg were given before
  // the rule made them p_001_001.jpg and p_001_002.jpg. That name still counts as taken although
  // no item ends up with it, so c.jpg goes on to p_002.jpg and d.jpg to p_003.jpg.
  RenameBy({{"a.jpg", "p_001.jpg"}, {"b.jpg", "p_001.jpg"}, {"c.jpg", "p.jpg"}, {"d.jpg", "p.jpg"}});
  UseRule("append_number");
  Run(true);
  std::vector<std::string> names;
  for (size_t i = 0; i < list.Count(); ++i) names.push_back(list[i]->NewName);
  EXPECT_EQ(names, (std::vector<std::string>{"p_001_001.jpg", "p_001_002.jpg", "p_002.jpg", "p_003.jpg"}));
}

TEST_F(BatchRunnerTest, DuplicateNewNamesGoToTheRule) {
  struct Case {
    const char* rule;
    std::vector<int> codes;
    std::vector<std::string> names;
  };
  // The rules treat the first of several duplicates differently. Numbering renames it along with
  // the others, so no item keeps the plain photo.jpg, while "ignore" lets the first have the name
  // and gives the later ones their old names back. The same list passes through all rows, so each
  // run must start from fresh names and codes.
  const Case cases[] = {
      {"fail", {scDuplicateName, scDuplicateName, scDuplicateName}, {"photo.jpg", "photo.jpg", "photo.jpg"}},
      {"append_number",
       {scCollisionRuleApplied, scCollisionRuleApplied, scCollisionRuleApplied},
       {"photo_001.jpg", "photo_002.jpg", "photo_003.jpg"}},
      {"ignore", {scOk, scIgnoreOnDuplication, scIgnoreOnDuplication}, {"photo.jpg", "b.jpg", "c.jpg"}},
  };
  AddFile("a.jpg");
  AddFile("b.jpg");
  AddFile("c.jpg");
  methods.push_back(std::make_unique<TFuncMethod>([](TRenInfo& item, size_t) { item.NewName = "photo.jpg"; }));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    UseRule(c.rule);
    Run(true);
    EXPECT_EQ(Codes(), c.codes);
    std::vector<std::string> names;
    for (size_t i = 0; i < list.Count(); ++i) names.push_back(list[i]->NewName);
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(BatchRunnerTest, CompanionFollowsItsLeader) {
  // The run's switch decides, not the user's setting.
  MutableConfig().PairRename = false;
  TRenInfo* leader = AddFile("IMG_1.JPG");
  AddFile("IMG_1.xmp");
  // Only the leader is named here. The companion gets the leader's new name part with its own
  // extension, so "2024-01-01.JPG" makes it "2024-01-01.xmp", and its status scFilePair tells that
  // the name came from a leader.
  RenameBy({{"IMG_1.JPG", "2024-01-01.JPG"}});
  Run(true);
  EXPECT_EQ(list[1]->NewName, "2024-01-01.xmp");
  EXPECT_EQ(list[1]->ErrorCode, scFilePair);

  // This method runs after the renaming one and fails the leader. The companion must take over
  // that failure instead of scFilePair, or it would be renamed while its leader stays behind.
  methods.push_back(std::make_unique<TFuncMethod>([](TRenInfo& item, size_t) { item.SetErrorCode(scInvalidRegExpr); }));
  runner.ContinueWithErrors = false;
  Run(false);
  EXPECT_EQ(leader->ErrorCode, scInvalidRegExpr);
  EXPECT_EQ(list[1]->ErrorCode, scInvalidRegExpr);
  EXPECT_EQ(runner.Events.back(), "confirm-errors");

  // Without the failing method the same items succeed, so the codes of the stopped run do not
  // linger. The companion is counted as a success of its own, which makes two.
  methods.pop_back();
  Run(false);
  EXPECT_EQ(Folder(), (Files{{"2024-01-01.JPG", "content of IMG_1.JPG"}, {"2024-01-01.xmp", "content of IMG_1.xmp"}}));
  EXPECT_EQ(runner.OkCount, 2);

  // With pair renaming off the second file is a work item of its own.
  runner.Switches.PairRename = false;
  list.Clear();
  methods.clear();
  AddFile("IMG_1.JPG");
  AddFile("IMG_1.xmp");
  // The index goes into the name to show who is a work item: a companion would take the leader's
  // "0" and become 0.xmp, whereas an item of its own becomes 1.xmp.
  methods.push_back(std::make_unique<TFuncMethod>([](TRenInfo& item, size_t i) { item.NewName = std::to_string(i) + item.Ext; }));
  Run(true);
  EXPECT_EQ(list[0]->NewName, "0.JPG");
  EXPECT_EQ(list[1]->NewName, "1.xmp");
}

// On Linux "A.txt" and "a.txt" are two files: each is a work item of its own and takes
// its own number. So are "IMG_1.JPG" and "img_1.xmp": only a base name spelt byte for
// byte the same pairs across extensions, and the same base name in two folders of
// different case does not pair.
TEST_F(BatchRunnerTest, CaseVariantsAreNotPairs) {
  ASSERT_EQ(::mkdir((dir / "D").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir / "d").c_str(), 0755), 0);
  AddFile("A.txt");
  AddFile("a.txt");
  AddFile("a.TXT");
  AddFile("b.txt");
  AddFile("IMG_1.JPG");
  AddFile("img_1.xmp");
  AddFile("IMG_1.xmp");
  AddFile("D/p.jpg");
  AddFile("d/P.xmp");
  // The index counts work items, and a companion uses up none. IMG_1.JPG is number 4 and img_1.xmp
  // number 5; IMG_1.xmp, next in the list, follows its leader as 4.xmp, so D/p.jpg gets 6 although
  // it stands at list position 7. a.txt and a.TXT share a base name, but extensions that differ in
  // case only make no pair, so each has its own number.
  methods.push_back(std::make_unique<TFuncMethod>([](TRenInfo& item, size_t i) { item.NewName = std::to_string(i) + item.Ext; }));
  Run(false);
  EXPECT_EQ(Codes(), (std::vector<int>{scOk, scOk, scOk, scOk, scOk, scOk, scFilePair, scOk, scOk}));
  EXPECT_EQ(Names(dir.Path()),
            (std::vector<std::string>{"0.txt", "1.txt", "2.TXT", "3.txt", "4.JPG", "4.xmp", "5.xmp", "D", "d"}));
  // The list of names shows neither what lies inside D and d nor which file went where. The
  // contents do: 4.xmp must hold IMG_1.xmp and 5.xmp img_1.xmp, not the other way round.
  const Files expected = {
      {"0.txt", "content of A.txt"},     {"1.txt", "content of a.txt"},     {"2.TXT", "content of a.TXT"},
      {"3.txt", "content of b.txt"},     {"4.JPG", "content of IMG_1.JPG"}, {"4.xmp", "content of IMG_1.xmp"},
      {"5.xmp", "content of img_1.xmp"}, {"D/6.jpg", "content of D/p.jpg"}, {"d/7.xmp", "content of d/P.xmp"}};
  for (const auto& [name, content] : expected) EXPECT_EQ(ReadFile(dir / name), content) << name;
}

// "äbc.dat" followed "ÄBC.txt" as its companion and was renamed "ÄBC.dat" by a run in
// which no method touched either file. Names that differ in case are different names:
// the two files are no pair, and each keeps its name until a method gives it another.
TEST_F(BatchRunnerTest, AFileWhoseNameDiffersInCaseFromAnotherIsNotRenamedAfterIt) {
  AddFile("ÄBC.txt");
  AddFile("äbc.dat");
  RenameBy({});
  Run(false);
  EXPECT_EQ(Codes(), (std::vector<int>{scOk, scOk}));
  EXPECT_EQ(Folder(), (Files{{"ÄBC.txt", "content of ÄBC.txt"}, {"äbc.dat", "content of äbc.dat"}}));

  methods.clear();
  RenameBy({{"ÄBC.txt", "X.txt"}});
  Run(false);
  EXPECT_EQ(Folder(), (Files{{"X.txt", "content of ÄBC.txt"}, {"äbc.dat", "content of äbc.dat"}}));
}

// Trailing dots and control characters are legal in names here: only a name a method
// changed is cleaned of them.
TEST_F(BatchRunnerTest, NamesNobodyChangedKeepTheirTrailingDotsAndControlCharacters) {
  AddFile("a.");
  AddFile("x\x01y.txt");
  AddFile("c.txt");
  // The dots must go before the extension is compared: "d.txt.." ends in a bare dot and would
  // otherwise count as a changed extension, where scOk is expected. The file "a." also ends in a
  // dot and keeps it, because this map does not name it.
  RenameBy({{"c.txt", "d.txt.."}});
  Run(false);
  EXPECT_EQ(Codes(), (std::vector<int>{scOk, scOk, scOk}));
  EXPECT_EQ(Folder(), (Files{{"a.", "content of a."}, {"x\x01y.txt", "content of x\x01y.txt"}, {"d.txt", "content of c.txt"}}));
  EXPECT_EQ(UndoEntries(), (Entries{{"c.txt", "d.txt"}}));
}

// Every checked item failed validation: the run performs nothing and leaves no undo file.
TEST_F(BatchRunnerTest, RunThatPerformsNothingLeavesNoUndoFile) {
  AddFile("a.txt");
  AddFile("b.txt");
  // The observer answers yes to going on with errors, so no question stops this run. It goes on to
  // its end with no item left to perform, and still must not leave a file in the undo folder.
  RenameBy({{"a.txt", ""}, {"b.txt", ""}});
  Run(false);
  EXPECT_EQ(Codes(), (std::vector<int>{scNoFilename, scNoFilename}));
  EXPECT_EQ(runner.UndoFileName, "");
  EXPECT_EQ(UndoFileCount(), 0u);
  EXPECT_EQ(Names(undo.Path()), std::vector<std::string>{});  // no journal, no claimed name
}

// A name part emptied by a method (a tag that expanded to nothing, a blank list line)
// leaves only the extension: no name, not a hidden file.
TEST_F(BatchRunnerTest, EmptiedNamePartIsNoName) {
  AddFile("holiday.jpg");
  AddFile("notes.txt");
  AddFile(".bashrc");
  AddFile("keep.txt");
  // The bare extension is recognised without regard to case, so ".TXT" is no name for notes.txt.
  // The file .bashrc looks just the same but is not in the map; an unchanged name of that form
  // must stay valid.
  RenameBy({{"holiday.jpg", ".jpg"}, {"notes.txt", ".TXT"}, {"keep.txt", "kept.txt"}});
  Files before = Folder();
  Run(false);
  EXPECT_EQ(Codes(), (std::vector<int>{scNoFilename, scNoFilename, scOk, scOk}));
  EXPECT_EQ(runner.FailedCount, 2);
  EXPECT_EQ(UndoEntries(), (Entries{{"keep.txt", "kept.txt"}}));
  before.erase("keep.txt");
  before["kept.txt"] = "content of keep.txt";
  EXPECT_EQ(Folder(), before);
}

TEST_F(BatchRunnerTest, IgnoredItemIsReportedAsOkButNotTouched) {
  AddFile("a.txt");
  AddFile("b.txt");
  UseRule("ignore");
  RenameBy({{"a.txt", "same.txt"}, {"b.txt", "same.txt"}});
  Run(false);
  // An ignored item counts as a success and is reported like one, yet it has no undo entry,
  // because no operation took place for it.
  EXPECT_EQ(Codes(), (std::vector<int>{scOk, scIgnoreOnDuplication}));
  EXPECT_EQ(runner.Reported, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(runner.OkCount, 2);
  EXPECT_EQ(Folder(), (Files{{"same.txt", "content of a.txt"}, {"b.txt", "content of b.txt"}}));
  EXPECT_EQ(UndoEntries(), (std::vector<std::pair<std::string, std::string>>{{"a.txt", "same.txt"}}));
}

TEST_F(BatchRunnerTest, NameChecks) {
  // The limit is counted in bytes, not characters: 127 of these letters make 254 bytes and fit,
  // while 128 make 256 and are too long, although either is far below 255 characters.
  std::string umlauts127, umlauts128;  // two bytes each: 254 and 256 bytes
  for (int k = 0; k < 127; ++k) umlauts127 += "\xC3\xA4";
  umlauts128 = umlauts127 + "\xC3\xA4";
  struct Case {
    std::string newName;
    int code;
  };
  // The first fitting name of umlauts has no ".txt", so passing the length check shows as
  // scExtensionChanged rather than scOk. The row with the trailing dots has to stay last, because
  // the check after the loop reads the name it left on the item.
  const Case cases[] = {
      {"", scNoFilename},
      {std::string(251, 'n') + ".txt", scOk},       // 255 bytes
      {std::string(252, 'n') + ".txt", scTooLong},  // 256 bytes
      {umlauts127, scExtensionChanged},
      {umlauts128, scTooLong},
      {"a:b.txt", scInvalidChars},
      {"a*b.txt", scInvalidChars},
      {"not utf-8 \xFF.txt", scInvalidChars},
      {"renamed.doc", scExtensionChanged},
      {"clean.txt..", scOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newName);
    list.Clear();
    methods.clear();
    AddFile("file.txt");
    RenameBy({{"file.txt", c.newName}});
    Run(true);
    EXPECT_EQ(list[0]->ErrorCode, c.code);
  }
  // Trailing dots are cleaned before the checks.
  EXPECT_EQ(list[0]->NewName, "clean.txt");
}

TEST_F(BatchRunnerTest, LongestNamesAreRenamedForReal) {
  // 251 letters and the four bytes of ".txt" make 255, the longest file name common Linux file
  // systems take. The limit in the name check is of use only if a real rename up to that length
  // succeeds.
  const std::string longest = std::string(251, 'n') + ".txt";
  AddFile("file.txt");
  RenameBy({{"file.txt", longest}});
  Run(false);
  EXPECT_EQ(Folder(), (Files{{longest, "content of file.txt"}}));
}

TEST_F(BatchRunnerTest, ConfirmationsDecideWhetherAnythingIsTouched) {
  AddFile("a.txt");
  AddFile("b.txt")->Checked = false;
  // An unchecked item that a method failed still asks whether to go on.
  methods.push_back(std::make_unique<TFuncMethod>([](TRenInfo& item, size_t i) {
    // The second item is the unchecked one: methods are applied to it too, so it can fail and give
    // rise to the question although the run would not rename it.
    if (i == 1) item.SetErrorCode(scInvalidRegExpr);
    else item.NewName = "a.doc";
  }));
  runner.ContinueWithErrors = false;
  Files before = Folder();
  Run(false);
  // A refused question ends the run at once: there is no second question and no "finished" event.
  EXPECT_EQ(runner.Events, (std::vector<std::string>{"start", "method", "confirm-errors"}));
  EXPECT_EQ(runner.AskedAbout, (std::vector<std::string>{"b.txt"}));
  EXPECT_EQ(Folder(), before);
  EXPECT_EQ(UndoFileCount(), 0u);
  EXPECT_TRUE(runner.Reported.empty());

  runner.Events.clear();
  runner.ContinueWithErrors = true;
  // The error question comes before the one on extensions, and each can end the run by itself.
  // Here the first is answered yes and the second no, so the folder is still as it was and the
  // same items can be run again below.
  runner.AllowExtensionChange = false;
  Run(false);
  EXPECT_EQ(runner.Events, (std::vector<std::string>{"start", "method", "confirm-errors", "confirm-ext"}));
  EXPECT_EQ(runner.AskedAbout, (std::vector<std::string>{"a.txt"}));
  EXPECT_EQ(Folder(), before);

  runner.Events.clear();
  runner.AllowExtensionChange = true;
  Run(false);
  EXPECT_EQ(runner.Events.back(), "finished");
  // After the yes the item keeps scExtensionChanged as its status. It is a remark and not a
  // failure, so the item counts under OkCount.
  EXPECT_EQ(list[0]->ErrorCode, scExtensionChanged);
  EXPECT_EQ(runner.OkCount, 1);
  EXPECT_EQ(runner.FailedCount, 0);  // only checked items are counted in the file pass
  EXPECT_TRUE(Exists(dir / "a.doc"));
}

TEST_F(BatchRunnerTest, NameOverrideWinsWithItsOwnStatus) {
  // The override is cleaned like a name from a method: its trailing dot is gone from the file. It
  // replaces the computed name after the methods have run, and its own status tells the two apart.
  AddFile("a.txt")->Extra().NewNameOverride = "chosen.txt.";
  RenameBy({{"a.txt", "computed.txt"}});
  Run(false);
  EXPECT_EQ(list[0]->ErrorCode, scNameOverride);
  EXPECT_EQ(Folder(), (Files{{"chosen.txt", "content of a.txt"}}));
}

TEST_F(BatchRunnerTest, BatchValuesDescribeTheWorkList) {
  for (const char* name : {"a.jpg", "a.xmp", "b.txt", "c.txt", "d.txt"}) AddFile(name);
  list[2]->Checked = false;
  list[3]->Checked = false;
  uint32_t seenCount = 0;
  std::vector<TRenInfo*> seenList;
  // The batch values are read from inside a method because they belong to the run in progress;
  // after the run the item list is empty, as checked below.
  methods.push_back(std::make_unique<TFuncMethod>([&](TRenInfo&, size_t) {
    seenCount = BatchItemCount();
    seenList = BatchItemList();
  }));
  Run(true);
  EXPECT_EQ(seenCount, 4u);  // the companion a.xmp is not a work item
  EXPECT_EQ(seenList, (std::vector<TRenInfo*>{list[0], list[2], list[3], list[4]}));
  // By default unchecked items count towards the numbering, which gives a.jpg, b.txt, c.txt and
  // d.txt. With this switch b.txt and c.txt drop out and two are left.
  runner.Switches.IncNrSkipUnchecked = true;
  Run(true);
  EXPECT_EQ(seenCount, 2u);
  EXPECT_TRUE(BatchItemList().empty());  // no pointer outlives the run
}

TEST_F(BatchRunnerTest, MoveModeAppliesTheOutputFolderToEveryItem) {
  AddFile("a.jpg");
  AddFile("a.xmp");
  TFuncMethod output([this](TRenInfo& item, size_t) { item.NewPath = dir / "out/"; });
  runner.OutputFolderMethod = &output;
  runner.BatchMode = TBatchMode::Move;
  // The output folder is applied as a method of its own after the stacked ones, hence two "method"
  // events. The companion gets the folder as well as the name, so a.xmp ends as out/b.xmp. The
  // test does not create the folder; the run has to.
  RenameBy({{"a.jpg", "b.jpg"}});
  Run(false);
  EXPECT_EQ(ReadFile(dir / "out/b.jpg"), "content of a.jpg");
  EXPECT_EQ(ReadFile(dir / "out/b.xmp"), "content of a.xmp");
  EXPECT_FALSE(Exists(dir / "a.jpg"));
  EXPECT_EQ(runner.Events, (std::vector<std::string>{"start", "method", "method", "finished"}));

  // In rename mode the output folder plays no part.
  runner.BatchMode = TBatchMode::Rename;
  // The output method is still set on the runner, so the unchanged folder in the next check comes
  // from the mode alone.
  list.Clear();
  methods.clear();
  AddFile("c.txt");
  Run(true);
  EXPECT_EQ(list[0]->NewPath, dir.Path());
}

TEST_F(BatchRunnerTest, FolderModeRecordsFolders) {
  ::mkdir((dir / "sub").c_str(), 0755);
  WriteFile(dir / "sub/inner.txt", "inner");
  list.AddFolder(dir / "sub");
  runner.FilesMode = false;
  RenameBy({{"sub", "renamed"}});
  Run(false);
  EXPECT_EQ(ReadFile(dir / "renamed/inner.txt"), "inner");
  // The undo file has to say that it holds folders. The recorded path of a folder has no closing
  // slash, unlike the folder paths kept in NewPath.
  TUndoList undoList;
  undoList.LoadFromFile(runner.UndoFileName);
  EXPECT_EQ(undoList.UndoType, TUndoType::Folders);
  ASSERT_EQ(undoList.Count(), 1u);
  EXPECT_EQ(undoList.GetItem(0).NewFilename, dir / "renamed");
}

TEST_F(BatchRunnerTest, SummariesAndGpsDetection) {
  struct Case {
    std::vector<std::string> summaries;
    std::string joined;
    bool gps;
  };
  // Empty summaries leave no separator behind, so "a", "" and "b" join to "a:b". The search for
  // GPS minds letter case: "gps" does not count. A call of DebugItem counts although its text does
  // not mention GPS.
  const Case cases[] = {
      {{"a", "", "b"}, "a:b", false},
      {{"", "<GPS City>"}, "<GPS City>", true},
      {{"return Item.GPSLat"}, "return Item.GPSLat", true},
      {{"DebugItem(x)"}, "DebugItem(x)", true},
      {{"gps"}, "gps", false},
  };
  for (const Case& c : cases) {
    methods.clear();
    for (const auto& s : c.summaries) methods.push_back(std::make_unique<TFuncMethod>([](TRenInfo&, size_t) {}, s));
    // Run is not used here, so the runner is given the methods by hand. A vector of unique_ptr
    // cannot be copied, so the runner only refers to the test's vector; it is assigned again in
    // each round because clearing and refilling the vector may move its elements.
    runner.Methods = methods;
    EXPECT_EQ(runner.GetMethodSummaries(), c.joined);
    runner.DetectFeatures();
    EXPECT_EQ(runner.NeedsGPS, c.gps) << c.joined;
  }
}

TEST_F(BatchRunnerTest, StackedMethodsNumberTheWorkListAndMoveIntoTheOutputFolder) {
  AddFile("x.jpg");
  AddFile("x.xmp");
  AddFile("y.jpg")->Checked = false;
  AddFile("z.jpg");
  auto newName = std::make_unique<TBatchMethodNewName>();
  newName->Mask = "photo <Inc Nr:1>";
  methods.push_back(std::move(newName));
  auto lines = std::make_unique<TBatchMethodList>();
  // The list holds one name for two numbered items. The first item becomes "first" instead of
  // "photo 1"; z.jpg finds no line left and keeps "photo 2" from the method before.
  lines->NewNames = {"first"};
  methods.push_back(std::move(lines));
  TBatchMethodOutputFolder output;
  output.OutputFolder = "sorted";
  runner.OutputFolderMethod = &output;
  runner.BatchMode = TBatchMode::Move;
  // Skipped by the numbering, the unchecked item shares the next item's new name; it
  // stays where it is, so that takes the name from nobody.
  runner.Switches.IncNrSkipUnchecked = true;
  Run(false);
  // y.jpg has scOk and not scDuplicateName although its planned name equals that of z.jpg. The
  // count of three is made up of x.jpg, its companion and z.jpg.
  EXPECT_EQ(Codes(), (std::vector<int>{scOk, scFilePair, scOk, scOk}));
  EXPECT_EQ(ReadFile(dir / "sorted/first.jpg"), "content of x.jpg");
  EXPECT_EQ(ReadFile(dir / "sorted/first.xmp"), "content of x.xmp");
  EXPECT_EQ(ReadFile(dir / "sorted/photo 2.jpg"), "content of z.jpg");
  EXPECT_EQ(ReadFile(dir / "y.jpg"), "content of y.jpg");
  EXPECT_EQ(runner.OkCount, 3);
}

TEST_F(BatchRunnerTest, LazyLookUpsServeTheWholeRunAndEndWithIt) {
  AddFile("a.jpg");
  AddFile("b.jpg");
  AddFile("c.jpg");
  std::vector<size_t> exifToolRuns;
  // The tool must be called once for the whole list, when the first item asks, and not once for
  // each item: the sizes noted here have to be a single 3. The value is stored as "Model" and
  // asked for as "model", so the look-up ignores case.
  SetExifToolRunner([&](const std::vector<TRenInfo*>& items) {
    exifToolRuns.push_back(items.size());
    for (TRenInfo* item : items) {
      item->Extra().ExifToolValues.AddValue("Model", "cam " + item->Name);
      item->ExifToolLoaded = true;
    }
  });
  bool placeNamesInstalled = true;
  methods.push_back(std::make_unique<TFuncMethod>([&](TRenInfo& item, size_t) {
    item.NewName = item.ExifToolValue("model") + item.Ext;
    placeNamesInstalled = placeNamesInstalled && item.Callbacks != nullptr && static_cast<bool>(item.Callbacks->OnFetchGps);
  }));
  Run(true);
  // The tool's runner is set through a free function and not on the batch runner, so it would
  // outlast this test. It refers to local variables here and must be taken out before they go.
  SetExifToolRunner(nullptr);
  EXPECT_EQ(exifToolRuns, std::vector<size_t>{3});
  EXPECT_EQ(list[2]->NewName, "cam c.jpg");
  EXPECT_TRUE(placeNamesInstalled);
  for (size_t i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list[i]->Callbacks, nullptr);
  }
}

TEST(BatchRunnerReads, FileInformationUnlessEveryPartWorksFromNamesAlone) {
  // Builds a method from JSON: the type comes from "methodname", and then the method loads its
  // settings from the same object.
  const auto method = [](const std::string& json) {
    const TJson obj = TJson::parse(json);
    auto m = BatchMethods().Create(obj.at("methodname").get<std::string>());
    m->LoadFromJSON(obj);
    return m;
  };
  const struct {
    std::vector<std::string> methods;
    bool reads;
  } cases[] = {
      {{}, false},
      {{R"({"methodname": "replace", "replace": "^IMG_(\\d+)$", "replacewith": "p_$1_<Inc Nr:1>",
            "regularexpressions": true})",
        R"({"methodname": "newcase", "newcasetype": "upper"})", R"({"methodname": "add", "add": "<Name>-", "position": "<Inc Nr>"})"},
       false},
      {{R"({"methodname": "replace", "replace": "x", "replacewith": "<FileSize>"})"}, true},
      {{R"({"methodname": "add", "add": "<Img Year>"})"}, true},
      {{R"({"methodname": "add", "add": "x", "position": "<FileSize>"})"}, true},
      {{R"({"methodname": "newname", "mask": "<Inc Nr:1>", "condition": {"pattern": "<md5>", "active": true}})"},
       true},
      {{R"({"methodname": "timestamp"})"}, true},
      {{R"({"methodname": "script"})"}, true},
      {{R"({"methodname": "timestamp", "active": false})"}, false},  // never applied
  };
  // A rule that reads nothing itself, so that each answer comes from the methods. It has to be
  // set: with no rule at all the runner answers that it reads, as the last check shows.
  TNameCollisionRuleFail fail;
  for (const auto& c : cases) {
    std::vector<std::unique_ptr<TBatchMethod>> methods;
    for (const std::string& json : c.methods) methods.push_back(method(json));
    TBatchRunner runner;
    runner.Methods = methods;
    runner.CollisionRule = &fail;
    EXPECT_EQ(runner.ReadsFileInfo(), c.reads) << (c.methods.empty() ? "none" : c.methods.front());
  }

  // The output folder counts where files go into one, and the rule always.
  TBatchRunner runner;
  TBatchMethodOutputFolder output;
  output.OutputFolder = "/photos/<Img Year>";
  runner.OutputFolderMethod = &output;
  runner.CollisionRule = &fail;
  // The folder mask has an image tag, but the runner is still in its initial mode, in which files
  // go into no output folder, so the mask does not count. Changing the mode to Copy alone turns
  // the answer round.
  EXPECT_FALSE(runner.ReadsFileInfo());
  runner.BatchMode = TBatchMode::Copy;
  EXPECT_TRUE(runner.ReadsFileInfo());
  // The runner holds pointers to the output method and the rule, so a changed mask or pattern
  // shows in the next question without being set again. Nothing of the answer may be kept from one
  // question to the next.
  output.OutputFolder = "/photos/<Dir Name>";
  EXPECT_FALSE(runner.ReadsFileInfo());
  TNameCollisionRuleAppendPattern pattern;
  pattern.Pattern = "<Inc Nr:1>";
  runner.CollisionRule = &pattern;
  EXPECT_FALSE(runner.ReadsFileInfo());
  pattern.Pattern = "<FileSize>";
  EXPECT_TRUE(runner.ReadsFileInfo());
  TNameCollisionRuleAppendImgSubsec subsec;
  runner.CollisionRule = &subsec;
  EXPECT_TRUE(runner.ReadsFileInfo());
  runner.CollisionRule = nullptr;
  EXPECT_TRUE(runner.ReadsFileInfo());
}

// Which method types work from names, folders and list positions alone, as the runner's
// list of them said before each method answered for itself. Every method type the
// program knows has a row: a new one fails here until it says what it reads. One that
// works from names alone still reads when a text it keeps holds such a tag.
TEST(BatchRunnerReads, FileInformationAsEachMethodTypeSays) {
  const std::map<std::string, bool> readsByType = {
      {"add", false},          {"remove", false},        {"move", false},    {"replace", false},
      {"newcase", false},      {"removepattern", false}, {"trim", false},    {"swap", false},
      {"list", false},         {"listreplace", false},   {"newname", false}, {"renumber", false},
      {"outputfolder", false}, {"timestamp", true},      {"script", true},
  };
  std::vector<std::string> types;
  for (const TBatchMethodClass& cls : BatchMethods().Classes()) types.emplace_back(cls.Name);
  // The output folder method is added by hand to the types the registry lists. With the comparison
  // of sizes, a row whose type no longer exists fails the test as well, not only a type without a
  // row.
  types.emplace_back(TBatchMethodOutputFolder::kClass.Name);
  EXPECT_EQ(types.size(), readsByType.size());
  TNameCollisionRuleFail fail;
  for (const std::string& type : types) {
    SCOPED_TRACE(type);
    const auto row = readsByType.find(type);
    ASSERT_NE(row, readsByType.end()) << "a method type without its row";
    std::vector<std::unique_ptr<TBatchMethod>> methods;
    TBatchMethodOutputFolder output;
    TBatchMethod* method = &output;
    TBatchRunner runner;
    runner.CollisionRule = &fail;
    // The output folder method is not part of the method list. It has its own pointer and is
    // looked at only in a mode that puts files into a folder, hence Move. The other types are
    // created with their default settings, so that no text of theirs holds a tag yet.
    if (type == TBatchMethodOutputFolder::kClass.Name) {
      runner.BatchMode = TBatchMode::Move;
      runner.OutputFolderMethod = &output;
    } else {
      methods.push_back(BatchMethods().Create(type));
      method = methods.back().get();
      runner.Methods = methods;
    }
    EXPECT_EQ(method->ReadsFileInfo(), row->second);
    EXPECT_EQ(runner.ReadsFileInfo(), row->second);
    // An active condition with a file tag makes any type read, even one that works from names
    // alone. The method is changed after the runner was given it, so the runner has to ask it
    // anew.
    method->Condition.SetPattern("<FileSize>");
    method->Condition.SetActive(true);
    EXPECT_TRUE(method->ReadsFileInfo());
    EXPECT_TRUE(runner.ReadsFileInfo());
  }
}

// With regular expressions on, a method reads "(?<name>", "(?P<name>", "(?<=", "\k<name>"
// and "\g<name>" as the expression's own syntax; the runner's look-ahead at what a run
// reads took them for tags, and so read every file and asked for keys such as "artist"
// that no tag looks up. The same texts as plain text are tags, and read and ask.
TEST(BatchRunnerReads, AnExpressionsOwnAngleBracketsAreNoTags) {
  // The raw strings need the delimiter json because several patterns end in a bracket followed by
  // a quote, which would close a plain raw string too early.
  const struct {
    const char* label;
    const char* json;  // "regularexpressions" is added
  } cases[] = {
      {"replace", R"json({"methodname": "replace", "replace": "(?<Artist>a)(?<=Img )x", "replacewith": "$1"})json"},
      {"replace look-behind around a tag",
       R"json({"methodname": "replace", "replace": "(?<=<Name> )(\\d+)", "replacewith": "n$1"})json"},
      {"remove pattern", R"json({"methodname": "removepattern", "pattern": "_(?P<Model>\\w+)$"})json"},
      {"list replace", R"json({"methodname": "listreplace", "replace": ["(?<Camera>x)"], "replacewith": ["y"]})json"},
      {"add", R"json({"methodname": "add", "add": "-", "position": "(?<Lens>\\d+)"})json"},
      {"remove", R"json({"methodname": "remove", "start": "(?<Album>x)", "count": "\\g<Album>"})json"},
      {"move", R"json({"methodname": "move", "movefrom": "(?<Track>\\d+)", "moveto": "\\k<Track>"})json"},
      {"new case", R"json({"methodname": "newcase", "newcaselocation": "pattern", "pattern": "(?<Title>\\w+)"})json"},
  };
  TNameCollisionRuleFail fail;
  for (const auto& c : cases) {
    // Each text is loaded twice with nothing changed but the switch. As an expression,
    // "(?<Artist>a)" names a group, so no file is read and no key asked for; as plain text its
    // "<Artist>" is a tag, so both happen.
    for (const bool expressions : {true, false}) {
      SCOPED_TRACE(std::string(c.label) + (expressions ? " (expression)" : " (plain text)"));
      TJson obj = TJson::parse(c.json);
      obj["regularexpressions"] = expressions;
      std::vector<std::unique_ptr<TBatchMethod>> methods;
      methods.push_back(BatchMethods().Create(obj.at("methodname").get<std::string>()));
      methods.back()->LoadFromJSON(obj);
      TBatchRunner runner;
      runner.Methods = methods;
      runner.CollisionRule = &fail;
      EXPECT_EQ(runner.ReadsFileInfo(), !expressions);
      EXPECT_EQ(runner.MetaKeysAsked().empty(), expressions);
    }
  }

  // A tag inside an expression is still one.
  std::vector<std::unique_ptr<TBatchMethod>> methods;
  // Both kinds stand side by side here: "<Artist>" is a tag inside the expression and "(?<nr>"
  // names a group. Only the tag may show up among the keys, which are given in lower case.
  methods.push_back(BatchMethods().Create("replace"));
  methods.back()->LoadFromJSON(TJson::parse(
      R"json({"replace": "^<Artist>_(?<nr>\\d+)", "replacewith": "${nr}", "regularexpressions": true})json"));
  TBatchRunner runner;
  runner.Methods = methods;
  runner.CollisionRule = &fail;
  EXPECT_TRUE(runner.ReadsFileInfo());
  EXPECT_EQ(runner.MetaKeysAsked(), std::vector<std::string>{"artist"});
}

TEST_F(BatchRunnerTest, NewFoldersBecomeAbsoluteAndNormal) {
  AddFile("a.txt");
  AddFile("b.txt");
  AddFile("c.txt");
  methods.push_back(std::make_unique<TFuncMethod>([this](TRenInfo& item, size_t i) {
    // A relative folder counts from the item's own folder, so "sub/../other" becomes "other/"
    // beside the file, and ".", ".." and doubled slashes are resolved as text. An empty folder
    // means the item's own. Each result ends in one slash, which is needed because the new name is
    // appended directly.
    const std::string folders[] = {"sub/../other", dir / "x/./y//", ""};
    item.NewPath = folders[i];
  }));
  Run(true);
  EXPECT_EQ(list[0]->NewPath, dir / "other/");
  EXPECT_EQ(list[1]->NewPath, dir / "x/y/");
  EXPECT_EQ(list[2]->NewPath, dir.Path());
}

// A status set after another carries its own text: the message of an earlier status was
// printed with a later one ("Invalid tag: Regular expression error: ..."), and a
// companion of a failed leader read its leader's status without its reason.
TEST_F(BatchRunnerTest, EachStatusCarriesItsOwnText) {
  AddFile("a.txt");
  AddFile("p.jpg");
  AddFile("p.xmp");
  const std::string reason = "Regular expression error: missing closing parenthesis at offset 1";
  methods.push_back(std::make_unique<TFuncMethod>([&](TRenInfo& item, size_t) {
    item.SetErrorCode(scInvalidRegExpr);
    // The text is set after the code, since setting a code drops the text of an earlier one. That
    // is what leaves a.txt with no text once the second method gives it another status.
    item.ErrorMessage = reason;
  }));
  methods.push_back(std::make_unique<TFuncMethod>([](TRenInfo& item, size_t) {
    if (item.Name == "a") item.SetErrorCode(scInvalidTag);
  }));
  for (bool testMode : {true, false}) {
    SCOPED_TRACE(testMode);
    Run(testMode);
    EXPECT_EQ(Codes(), (std::vector<int>{scInvalidTag, scInvalidRegExpr, scInvalidRegExpr}));
    EXPECT_EQ(list[0]->ErrorMessage, "");
    EXPECT_EQ(list[1]->ErrorMessage, reason);
    // The companion p.xmp must show the same reason as its leader p.jpg, not just the same code.
    EXPECT_EQ(list[2]->ErrorMessage, reason);
  }
}


// The real file system, whose folder listings a test may switch off, refuse for one
// folder or falsify for one folder; it counts the listings asked for.
class TListingFs : public TFaultyFileSystem {
 public:
  bool Listings = true;
  std::string Refused;  // as if we could not read it
  std::string Gone;     // said not to be there, though it is
  int Listed = 0;
  int ReadFolderNames(const std::string& folder, size_t limit, TFolderNames& out, const TReadGoesOn& goOn) override {
    // With listings off, the call goes to the base class by name, past the real file system, so
    // the runner has to look up each name. Such calls are not counted, whereas refused and
    // falsified ones are, because Listed grows before those checks. Folders are compared as plain
    // text, so Refused and Gone must be spelt just as the runner passes them.
    if (!Listings) return TFileSystem::ReadFolderNames(folder, limit, out, goOn);
    ++Listed;
    if (folder == Refused) return EACCES;
    if (folder == Gone) return ENOENT;
    return PosixFileSystem().ReadFolderNames(folder, limit, out, goOn);
  }
};

// Everything a test run shows of each item.
std::vector<std::string> Shown(const TBatchList& list) {
  std::vector<std::string> shown;
  for (size_t i = 0; i < list.Count(); ++i) {
    const TRenInfo& item = *list[i];
    shown.push_back(item.Name + " -> " + item.NewPath + item.NewName + " " + std::to_string(item.ErrorCode) + " '" +
                    item.ErrorMessage + "'" + (item.IsDuplicate ? " duplicate" : ""));
  }
  return shown;
}

TEST_F(BatchRunnerTest, ATestRunShowsTheSameWhetherItsFoldersAreListedOrEachNameLookedUp) {
  // Eight items renamed in the folder make it worth listing.
  auto fillers = [this] {
    for (int i = 0; i < 8; ++i) AddFile("f" + std::to_string(i) + ".txt");
  };
  auto moveInto = [this](const std::string& folder) {
    // The folder is captured by value because the method runs long after moveInto has returned.
    methods.push_back(std::make_unique<TFuncMethod>([folder](TRenInfo& item, size_t) { item.NewPath = folder; }));
  };
  const struct {
    const char* what;
    std::function<void(TListingFs&)> make;
  } cases[] = {
      {"a name taken by a file not in the list",
       [&](TListingFs&) {
         fillers();
         AddFile("a.txt");
         WriteFile(dir / "b.txt", "");
         RenameBy({{"a.txt", "b.txt"}});
       }},
      {"names that differ in letter case only",
       [&](TListingFs&) {
         fillers();
         AddFile("c.txt");
         AddFile("d.txt");
         WriteFile(dir / "e.txt", "");
         // Names that differ in case are free here: d.txt may become E.txt although e.txt exists.
         // A listing searched without regard to case would report a collision that a look-up does
         // not.
         RenameBy({{"c.txt", "C.txt"}, {"d.txt", "E.txt"}, {"f0.txt", "B.TXT"}});
       }},
      {"a target folder that does not exist, and one that is a file",
       [&](TListingFs&) {
         fillers();
         WriteFile(dir / "plain", "");
         moveInto(dir / "new/sub/");
         // Runs after the move into new/sub/ and sends just the first item elsewhere, into a path
         // whose folder part is an ordinary file. One run so covers both a missing folder and one
         // that cannot be a folder.
         methods.push_back(std::make_unique<TFuncMethod>([this](TRenInfo& item, size_t i) {
           if (i == 0) item.NewPath = dir / "plain/";
         }));
       }},
      {"a folder whose listing is refused",
       [&](TListingFs& fs) {
         fillers();
         AddFile("a.txt");
         WriteFile(dir / "b.txt", "");
         RenameBy({{"a.txt", "b.txt"}});
         fs.Refused = dir.Path();
       }},
      {"names freed and taken by renames earlier and later in the list",
       [&](TListingFs&) {
         fillers();
         AddFile("a.txt");
         AddFile("b.txt");
         AddFile("c.txt");
         AddFile("d.txt");
         // a.txt leaves before b.txt wants its name, so that name is free. d.txt leaves only after
         // c.txt has asked for its name, so that one is still taken. A listing shows the folder as
         // it was at the start, so the renames planned so far have to be counted in.
         RenameBy({{"a.txt", "x.txt"}, {"b.txt", "a.txt"}, {"c.txt", "d.txt"}, {"d.txt", "y.txt"}});
       }},
      {"a source removed since it was added, and a dangling link in the way",
       [&](TListingFs&) {
         fillers();
         AddFile("gone.txt");
         ::unlink((dir / "gone.txt").c_str());
         AddFile("q.txt");
         // The link points nowhere, so a look-up that follows it finds nothing, yet its name is
         // taken and appears in a listing. Both ways must treat it alike.
         ASSERT_EQ(::symlink("nowhere", (dir / "link.txt").c_str()), 0);
         RenameBy({{"q.txt", "link.txt"}});
       }},
      {"a folder too large for the few items in it",
       [&](TListingFs&) {
         // 300 files that are not in the list outnumber the nine items by far, so reading the
         // folder to its end may not be worth it. One target, other7, lies among them and must be
         // found taken all the same.
         for (int i = 0; i < 300; ++i) WriteFile(dir / ("other" + std::to_string(i)), "");
         fillers();
         AddFile("a.txt");
         RenameBy({{"a.txt", "other7"}, {"f1.txt", "f2.txt"}});
       }},
  };
  UseRule("fail");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    list.Clear();
    methods.clear();
    // Removing files is enough to empty the folder: the cases create no folders, and a test run
    // does not create the ones it plans.
    for (const std::string& name : Names(dir.Path())) {
      ::unlink((dir / name).c_str());
    }
    TListingFs fs;
    TFileSystemOverride use(fs);
    c.make(fs);
    // The first run looks each name up and sets the standard; the second sees the same items and
    // disk, with listings as the only difference.
    fs.Listings = false;
    Run(true);
    const std::vector<std::string> lookedUp = Shown(list);
    fs.Listings = true;
    Run(true);
    EXPECT_EQ(Shown(list), lookedUp);
    EXPECT_GT(fs.Listed, 0);

    // The listing is what answered: a wrong one shows.
    if (fs.Refused.empty()) {
      // The folder is now said to be missing, so the names in it seem not to exist and the results
      // must change; if they did not, the comparison above would prove nothing about listings. The
      // refused case is left out because the check for Refused comes before the one for Gone, so
      // this answer would not be reached.
      fs.Gone = dir.Path();
      Run(true);
      EXPECT_NE(Shown(list), lookedUp);
    }
  }
}

TEST_F(BatchRunnerTest, ATestRunLooksUpAFolderOnceRatherThanEachSourceAndTarget) {
  TFolderNames probe;
  // Some file systems do not support the listing. The runner then looks names up one by one and
  // the counts below could not hold, so the test is skipped there.
  if (ReadFolderNamesFromDisk(dir.Path(), 10, probe) == ENOTSUP) GTEST_SKIP() << "the temporary folder is not listed";
  for (int i = 0; i < 40; ++i) AddFile("f" + std::to_string(i) + ".txt");
  methods.push_back(std::make_unique<TFuncMethod>([](TRenInfo& item, size_t i) { item.NewName = "g" + std::to_string(i) + ".txt"; }));
  TListingFs fs;
  TFileSystemOverride use(fs);
  Run(true);
  EXPECT_EQ(Codes(), std::vector<int>(40, scOk));
  // Looking up 40 sources and 40 targets one by one would take about 80 calls. Fewer than ten
  // leaves room for a few on the folder itself but none for one per item, and the single listing
  // shows that the folder is not read again for each of them.
  EXPECT_LT(fs.Calls(TFsOp::Stat), 10);
  EXPECT_EQ(fs.Listed, 1);
}

}  // namespace
}  // namespace vant
