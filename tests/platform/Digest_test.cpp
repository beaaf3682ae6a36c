// Digests against the published test vectors, from memory and streamed from files
// (one input spans many read blocks).
#include "platform/Digest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/Errors.h"
#include "support/TempDir.h"

namespace vant {
namespace {

// MD5 is expected in lower-case hex and SHA-1 in upper case; the comparisons are exact, so the
// case of the digits is part of what is tested.
struct TVector {
  std::string Input;
  const char* Md5;
  const char* Sha1;
};

// The 56-byte text is an edge of the padding: 56 bytes, one marker byte and the 8-byte length make
// 65, one more than a 64-byte block, so a second block is needed.
const TVector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "C12252CEDA8BE8994D5FA0290A47231C1D16AAE3"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
     "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
    {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21", "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
};

TEST(Digest, TextMatchesPublishedVectors) {
  for (const TVector& v : kVectors) {
    // The trace shows 20 characters at most, since one input is a million bytes long.
    SCOPED_TRACE(v.Input.substr(0, 20));
    EXPECT_EQ(Md5Hex(v.Input), v.Md5);
    EXPECT_EQ(Sha1Hex(v.Input), v.Sha1);
  }
}

TEST(Digest, FileMatchesPublishedVectors) {
  test::TempDir dir;
  int n = 0;
  for (const TVector& v : kVectors) {
    SCOPED_TRACE(v.Input.substr(0, 20));
    std::string path = dir / ("f" + std::to_string(n++));
    test::WriteFile(path, v.Input);
    EXPECT_EQ(FileMd5Hex(path), v.Md5);
    EXPECT_EQ(FileSha1Hex(path), v.Sha1);
  }
}

TEST(Digest, UnreadableEntriesThrowWithPath) {
  test::TempDir dir;
  std::string fifo = dir / "pipe";
  // Opening a FIFO for reading normally blocks until a writer appears. With no writer here, code
  // that opened it that way would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string paths[] = {dir / "missing", dir.Path(), fifo};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    try {
      FileMd5Hex(path);
      // Reached only if nothing was thrown. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
      EXPECT_EQ(e.Path(), path);
    }
    EXPECT_THROW(FileSha1Hex(path), EFileError);
  }
}

}  // namespace
}  // namespace vant
