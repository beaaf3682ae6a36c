// The quick reader of plain undo files: what it takes, and where it leaves the file to
// the careful reader (which names the fault).
#include "core/methods/UndoFileReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/methods/Undo.h"

namespace vant {
namespace {

// Each entry as "old>new[+folder...]".
std::vector<std::string> Entries(const TUndoList& list) {
  // Joining the fields into one string lets whole lists be compared at once, in order. The first
  // entry written below becomes "/p/a>/q/a+/q".
  std::vector<std::string> entries;
  for (size_t i = 0; i < list.Count(); ++i) {
    const TUndoItem& item = list.GetItem(i);
    std::string entry = item.OldFilename + ">" + item.NewFilename;
    for (const std::string& folder : item.CreatedFolders) entry += "+" + folder;
    entries.push_back(entry);
  }
  return entries;
}

// The first half is a round trip through ToText; the quotes, newline and backslash in the second
// entry force the JSON escapes to be undone correctly.
TEST(PlainUndoReader, ReadsWhatTheProgramWritesAndIgnoresKeysOfNoMeaning) {
  TUndoList written;
  written.BatchMode = TBatchMode::Copy;
  written.Add("/p/a", "/q/a", {"/q"});
  written.Add("/p/\"b\"\n", "/p/b\\2");
  TUndoList read;
  ASSERT_TRUE(ReadPlainUndoText(written.ToText(1000), read));
  EXPECT_EQ(Entries(read), Entries(written));
  EXPECT_EQ(read.BatchMode, TBatchMode::Copy);
  EXPECT_EQ(read.UndoType, TUndoType::Files);

  // Names count only at their own level: "files" inside "x" and "oldfilename" inside "extra" are
  // skipped, whatever their type. Key order is free, and a missing batch mode reads as Rename.
  TUndoList loose;
  ASSERT_TRUE(ReadPlainUndoText(R"({"x": {"files": [1]}, "undotype": "folders", "n": [null, true, 1.5, {"a": []}],
      "files": [{"extra": {"oldfilename": 3}, "newfilename": "/b", "oldfilename": "/a", "createdfolders": []}]})",
                                loose));
  EXPECT_EQ(Entries(loose), (std::vector<std::string>{"/a>/b"}));
  EXPECT_EQ(loose.UndoType, TUndoType::Folders);
  EXPECT_EQ(loose.BatchMode, TBatchMode::Rename);
}

// Refusal covers more than broken JSON: a missing undotype, "Files" with a capital, an unknown
// batch mode, repeated keys, empty names and text after the closing brace all return false. Only
// the return value is checked, so nothing here promises what the list holds after a refusal.
TEST(PlainUndoReader, LeavesEveryOtherShapeToTheCarefulReader) {
  const char* const odd[] = {
      "",
      "{not json",
      "[1, 2]",
      R"({"undotype": "files", "files": {}})",
      R"({"undotype": "files", "files": [1]})",
      R"({"undotype": "files", "files": [[]]})",
      R"({"undotype": 1, "files": []})",
      R"({"undotype": null, "files": []})",
      R"({"undotype": "Files", "files": []})",
      R"({"files": []})",
      R"({"undotype": "files", "batchmode": "moves"})",
      R"({"undotype": "files", "undotype": "folders"})",
      R"({"undotype": "files", "files": [], "files": []})",
      R"({"undotype": "files", "files": [{"oldfilename": "/a"}]})",
      R"({"undotype": "files", "files": [{"oldfilename": "", "newfilename": "/b"}]})",
      R"({"undotype": "files", "files": [{"oldfilename": "/a", "oldfilename": "/c", "newfilename": "/b"}]})",
      R"({"undotype": "files", "files": [{"oldfilename": ["/a"], "newfilename": "/b"}]})",
      R"({"undotype": "files", "files": [{"oldfilename": "/a", "newfilename": "/b", "createdfolders": "/b"}]})",
      R"({"undotype": "files", "files": [{"oldfilename": "/a", "newfilename": "/b", "createdfolders": [""]}]})",
      R"({"undotype": "files", "files": [{"oldfilename": "/a", "newfilename": "/b", "createdfolders": [1]}]})",
      R"({"undotype": "files"} trailing)",
  };
  for (const char* text : odd) {
    TUndoList list;
    EXPECT_FALSE(ReadPlainUndoText(text, list)) << text;
  }
}

// Counting looks at the elements of the top-level array, not at their contents: an object, a
// number, an array and a string make 4. No undotype is needed, unlike for the full reader.
TEST(UndoSummaryReader, CountsTheEntriesAndTakesTheCaptionTextsOfThePlainShape) {
  struct TCase {
    const char* Text;
    size_t Count;
    std::optional<std::string> BatchMode;
    std::optional<std::string> DateTime;
  };
  // An empty optional means the key was absent. Texts are passed on unjudged, so "moves" and
  // "soon" are accepted here, although the full reader refuses "moves" as a batch mode.
  const TCase cases[] = {
      {R"({"datetime": "2026-03-01 10:00:00", "batchmode": "Copy", "files": [{"oldfilename": "/a"}, 1, [2], "x"]})", 4,
       "Copy", "2026-03-01 10:00:00"},
      // Keys below the top and inside entries are not the run's.
      {R"({"x": {"files": [1, 2], "datetime": 3}, "files": [{"files": [9, 9], "batchmode": 1}]})", 1, {}, {}},
      {R"({"files": []})", 0, {}, {}},
      {R"({"undotype": "files"})", 0, {}, {}},
      {R"({"batchmode": "moves", "datetime": "soon", "files": [{}]})", 1, "moves", "soon"},
  };
  for (const TCase& c : cases) {
    TUndoFileSummary summary;
    ASSERT_TRUE(ReadUndoSummaryText(c.Text, summary)) << c.Text;
    EXPECT_EQ(summary.Count, c.Count) << c.Text;
    EXPECT_EQ(summary.BatchMode, c.BatchMode) << c.Text;
    EXPECT_EQ(summary.DateTime, c.DateTime) << c.Text;
  }
}

// The three keys that are read must have the right type and appear at most once, even when nothing
// else is wrong. A repeated "files" would otherwise leave two possible counts, 0 and 1 in the case
// below.
TEST(UndoSummaryReader, LeavesEveryOtherShapeToTheCarefulReader) {
  const char* const odd[] = {
      "",
      "{not json",
      "[1, 2]",
      R"("files")",
      R"({"files": {}})",
      R"({"files": 3})",
      R"({"batchmode": 1, "files": []})",
      R"({"datetime": null, "files": []})",
      R"({"files": [], "files": [1]})",
      R"({"datetime": "2026-03-01 10:00:00", "datetime": "2026-03-02 10:00:00"})",
      R"({"batchmode": "Copy", "batchmode": "Move"})",
      R"({"files": []} trailing)",
  };
  for (const char* text : odd) {
    // A fresh summary for each text keeps one case from leaving values behind for the next.
    TUndoFileSummary summary;
    EXPECT_FALSE(ReadUndoSummaryText(text, summary)) << text;
  }
}

}  // namespace
}  // namespace vant
