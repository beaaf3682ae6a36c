/*
 * Checks the message that carries file names from one instance to another. A request is a
 * four-byte length, low byte first, followed by names that each end in a carriage return and a
 * closing NUL. The reader gathers it from pieces of any size, the parser then cuts the payload
 * into names, and the last test sorts such names into existing files and folders.
 */
#include "gui/core/CopyData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace vant {
namespace {

using namespace std::string_literals;

TEST(CopyData, NamesArePiecesEndedByACarriageReturn) {
  struct Case {
    std::string Payload;
    std::vector<std::string> Names;
  };
  // The s suffix keeps the NULs inside the literals; a plain literal would be cut at the first
  // one.
  const Case cases[] = {
      {"/a/x.jpg\r/a/y.jpg\r\0"s, {"/a/x.jpg", "/a/y.jpg"}},
      // The announced length may be larger than the text: the text ends at its NUL.
      {"/a/x.jpg\r/a/y.jpg\r\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"s, {"/a/x.jpg", "/a/y.jpg"}},
      {"/a/x.jpg\r\0/a/hidden.jpg\r"s, {"/a/x.jpg"}},
      // Text after the last CR is not a name; without any CR nothing is sent.
      {"/a/x.jpg\0"s, {}},
      {"/a/x.jpg\r/a/half"s, {"/a/x.jpg"}},
      {"\r\r/a/x.jpg\r\r\0"s, {"/a/x.jpg"}},
      {""s, {}},
      {"/ä b/ü.jpg\r"s, {"/ä b/ü.jpg"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCopyDataNames(c.Payload), c.Names) << c.Payload;
  }
}

TEST(CopyData, ReaderCollectsARequestFromPiecesAndRefusesAnOversizedOne) {
  const std::string request = BuildCopyDataRequest({"/t/a.txt", "/t/b.txt"});
  // Each name takes 8 bytes and a carriage return, so two make 18, and the NUL makes 19, which is
  // 0x13 in the header.
  ASSERT_EQ(request.size(), 4 + 19u);
  EXPECT_EQ(request.substr(0, 4), "\x13\0\0\0"s);

  TCopyDataReader reader;
  for (size_t i = 0; i + 1 < request.size(); ++i) {
    ASSERT_EQ(reader.Feed(request.substr(i, 1)), TCopyDataReader::TState::NeedMore) << i;
  }
  // Bytes after the announced length are ignored.
  EXPECT_EQ(reader.Feed(request.substr(request.size() - 1) + "trailing"), TCopyDataReader::TState::Complete);
  EXPECT_EQ(ParseCopyDataNames(reader.Payload()), (std::vector<std::string>{"/t/a.txt", "/t/b.txt"}));

  TCopyDataReader empty;
  EXPECT_EQ(empty.Feed("\0\0\0\0"s), TCopyDataReader::TState::Complete);
  EXPECT_TRUE(ParseCopyDataNames(empty.Payload()).empty());

  TCopyDataReader huge;
  // This is the smallest length that is refused, and the header alone is enough to refuse it.
  const uint32_t tooLong = kCopyDataMaxPayload + 1;
  std::string header;
  for (int i = 0; i < 4; ++i) header += static_cast<char>((tooLong >> (8 * i)) & 0xFF);
  EXPECT_EQ(huge.Feed(header), TCopyDataReader::TState::TooLarge);
  EXPECT_EQ(huge.Feed("more"), TCopyDataReader::TState::TooLarge);
}

TEST(CopyData, ExistingFilesAndFoldersAreSortedWithoutRegardToCase) {
  test::TempDir dir;
  test::WriteFile(dir / "b.txt", "b");
  test::WriteFile(dir / "A.txt", "a");
  test::WriteFile(dir / "Sub/c.txt", "c");
  const TExistingPaths paths =
      SortExistingPaths({"b.txt", dir / "A.txt", "missing.txt", "Sub/", dir / "Sub/c.txt"}, dir.Path());
  // Relative names are resolved against the given folder and the missing one is dropped. By byte
  // value "Sub" would come before "b.txt".
  EXPECT_EQ(paths.Files, (std::vector<std::string>{dir / "A.txt", dir / "b.txt", dir / "Sub/c.txt"}));
  EXPECT_EQ(paths.Folders, (std::vector<std::string>{dir / "Sub"}));

  const TExistingPaths unsorted = SortExistingPaths({"b.txt", "A.txt"}, dir.Path(), false);
  EXPECT_EQ(unsorted.Files, (std::vector<std::string>{dir / "b.txt", dir / "A.txt"}));
}

}  // namespace
}  // namespace vant
