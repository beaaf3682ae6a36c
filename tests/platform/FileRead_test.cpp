#include "platform/FileRead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/Errors.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(FileReadTest, ChunkIsExactlyTheRequestedBytesOrNothing) {
  TempDir dir;
  const std::string file = dir / "f.bin";
  WriteFile(file, std::string("ABCD\0\xff" "EF", 8));
  const std::string fffd = "\xef\xbf\xbd";  // an invalid byte comes back as U+FFFD
  struct Case {
    std::int64_t start, count;
    std::string expected;
  } cases[] = {
      {0, 4, "ABCD"},
      {2, 4, std::string("CD\0", 3) + fffd},
      {0, 8, std::string("ABCD\0", 5) + fffd + "EF"},
      {0, 9, ""},          // one byte more than the file
      {7, 1, "F"},
      {8, 1, ""},          // at the end
      {0, 0, ""},
      {-1, 2, ""},
      {1, -1, ""},
      {1, INT64_MAX, ""},  // must not try to allocate it
      {INT64_MAX, 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadFileChunk(file, c.start, c.count), c.expected) << c.start << "+" << c.count;
}

TEST(FileReadTest, LinesEndInCrLfLfOrCr) {
  TempDir dir;
  struct Case {
    std::string content;
    std::int64_t n;
    std::string expected;
  } cases[] = {
      {"a\nb", 1, "b"},
      {"a\nb", 2, ""},
      {"a\r\nb\rc\n", 2, "c"},
      {"a\r\nb\rc\n", 3, ""},
      {"\n\nthird", 2, "third"},
      {"first\r\n", 0, "first"},
      {"\r\n\r\n", 1, ""},
      {"x\r\r\ny", 1, ""},  // CR then CR LF: an empty line between
      {"x\r\r\ny", 2, "y"},
      {"only", 0, "only"},
      {"only", -1, ""},
      {"", 0, ""},
      {"\xc3\xa9t\xc3\nb", 0, "\xc3\xa9t\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "f.txt", c.content);
    EXPECT_EQ(ReadFileLine(dir / "f.txt", c.n), c.expected) << testing::PrintToString(c.content) << " line " << c.n;
  }
}

TEST(FileReadTest, LongLinesAndLineEndsAcrossReadBuffers) {
  TempDir dir;
  // A CR LF pair split by the read buffer must stay one line end.
  std::string first(65535, 'x');
  WriteFile(dir / "f.txt", first + "\r\n" + std::string(70000, 'y') + "\rlast");
  EXPECT_EQ(ReadFileLine(dir / "f.txt", 0), first);
  EXPECT_EQ(ReadFileLine(dir / "f.txt", 1), std::string(70000, 'y'));
  EXPECT_EQ(ReadFileLine(dir / "f.txt", 2), "last");
  EXPECT_EQ(ReadFileLine(dir / "f.txt", 3), "");
}

TEST(FileReadTest, OnlyRegularFilesAreRead) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  for (const std::string& path : {dir / "missing", dir / "pipe", dir / "folder"}) {
    EXPECT_THROW(ReadFileChunk(path, 0, 1), EFileError) << path;  // a FIFO must not block
    EXPECT_THROW(ReadFileLine(path, 0), EFileError) << path;
  }
  try {
    ReadFileChunk(dir / "missing", 0, 1);
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Path(), dir / "missing");
  }
}

}  // namespace
}  // namespace vant
