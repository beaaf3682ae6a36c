// End to end: files crafted to crash, block or mislead vantc give a clear message (or a
// warning) and lose nothing. Each test is named after the fault it pins.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/VantcRun.h"

namespace vant {
namespace {

using test::Exists;
using test::ReadFile;
using test::VisibleNames;
using test::WriteFile;
using Lines = std::vector<std::string>;

class HostileInputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = dir_ / "work/";
    data_ = dir_ / "data/";
    WriteFile(work_ + "a1.txt", "A");
    WriteFile(work_ + "list.vant", test::NewNameMethodList("b<Inc Nr:1>"));
    WriteFile(data_ + ".keep", "");
  }
  test::TVantcResult Run(const std::vector<std::string>& args) { return test::RunVantc(args, work_, data_); }
  std::string UndoFolder() const { return data_ + "Brisquel/Vantrel 4/Data/UndoLists/"; }

  test::TempDir dir_;
  std::string work_;
  std::string data_;
};

// 100,000 nested arrays (200 KB) ended vantc with a stack overflow (exit 139).
TEST_F(HostileInputsTest, DeeplyNestedMethodListIsAnErrorNotACrash) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  WriteFile(work_ + "deep.vant", R"({"x": )" + deep + R"(, "methods": []})");
  WriteFile(work_ + "cond.vant", R"({"methods": [{"methodname": "newname", "condition": {"x": )" + deep + "}}]}");
  for (const char* list : {"deep.vant", "cond.vant"}) {
    const auto r = Run({"-e", list, "-f", "a1.txt"});
    EXPECT_EQ(r.Code, 1) << list << r.Err;
    EXPECT_EQ(r.Out, "Error: Method list file: JSON nested deeper than 64 levels\n") << list;
  }
  EXPECT_EQ(ReadFile(work_ + "a1.txt"), "A");
}

// A damaged journal in the undo folder stopped every later real run.
TEST_F(HostileInputsTest, DamagedUndoJournalIsKeptAsideAndTheRunGoesOn) {
  const std::string journal = UndoFolder() + ".100.json.part";
  const std::string text = R"({"type": "undo", "x": )" + std::string(100000, '[') + std::string(100000, ']') +
                           R"(, "files": [)";
  WriteFile(journal, text);
  const auto r = Run({"-e", "list.vant", "-f", "a1.txt"});
  EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
  EXPECT_TRUE(Exists(work_ + "b1.txt"));
  EXPECT_EQ(r.Err, "Warning: The undo journal " + journal + " cannot be read; it was kept as " + UndoFolder() +
                       "100.json.part.damaged\n");
  EXPECT_EQ(ReadFile(UndoFolder() + "100.json.part.damaged"), text);
  // The next run has nothing left to warn about.
  WriteFile(work_ + "list2.vant", test::NewNameMethodList("c<Inc Nr:1>"));
  const auto again = Run({"-e", "list2.vant", "-f", "b1.txt"});
  EXPECT_EQ(again.Code, 0) << again.Out;
  EXPECT_EQ(again.Err, "");
}

// "a1.txt\0junk" in an items file renamed a1.txt to "b1.txtjunk" and wrote an undo
// entry holding the NUL, which no undo could reverse.
TEST_F(HostileInputsTest, PathWithAControlCharacterNeverBecomesAnItem) {
  for (const std::string& line : {std::string("a1.txt\0junk", 11), std::string("a1.txt\x01"), std::string("a\x1B[1m")}) {
    WriteFile(work_ + "items.txt", "list.vant\n" + line + "\n");
    const auto r = Run({"-e", "list.vant", "-i", "items.txt"});
    EXPECT_EQ(r.Code, 1) << r.Out;
    EXPECT_EQ(r.Out, "Error: Items file items.txt, line 2: a path holds a control character\n");
  }
  const auto files = Run({"-e", "list.vant", "-f", "a1.txt\x01;list.vant"});
  EXPECT_EQ(files.Code, 2) << files.Out;
  EXPECT_EQ(files.Out, "Invalid list of files: a path holds a control character\n");
  EXPECT_EQ(VisibleNames(work_), (Lines{"a1.txt", "items.txt", "list.vant"}));
  EXPECT_TRUE(VisibleNames(UndoFolder()).empty());
}

// "-l some.fifo" blocked vantc forever in opening the log.
TEST_F(HostileInputsTest, FifoAsLogFileIsRefusedBeforeTheRun) {
  ASSERT_EQ(::mkfifo((work_ + "log.fifo").c_str(), 0600), 0);
  const auto r = Run({"-e", "list.vant", "-f", "a1.txt", "-l", "log.fifo"});
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Out, "Error: " + work_ + "log.fifo: the log file must be a regular file\n");
  EXPECT_TRUE(Exists(work_ + "a1.txt"));
}

}  // namespace
}  // namespace vant
