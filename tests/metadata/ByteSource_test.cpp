/*
 * Checks the byte-reading layer that the metadata readers stand on. A source, in memory or on
 * disk, holds the data and its limits, and a TStream keeps a position over the whole source or
 * over a window of it. Read and ReadUpTo return what is left, while integer reads, ReadBytes,
 * Skip, Window and Take throw EMetaFormat when the request does not fit. The operation budget and
 * nesting depth are counted on the source, not on the stream. A path that is no readable regular
 * file fails with EFileError as soon as the source is constructed.
 */
#include "metadata/ByteSource.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>

#include "support/TempDir.h"

namespace vant {
namespace {

// Makes test data in which a read from the wrong place shows up. The product alone would repeat
// every 256 bytes; adding i / 251 breaks that, so byte 0 is 0 but byte 256 is 1.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
  return s;
}

TEST(ByteSource, IntegersInBothOrders) {
  TMemorySource src(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9));
  TStream s(src);
  EXPECT_EQ(s.ReadU16LE(), 0x0201);
  s.Seek(0);
  EXPECT_EQ(s.ReadU16BE(), 0x0102);
  s.Seek(0);
  EXPECT_EQ(s.ReadU32LE(), 0x04030201u);
  s.Seek(0);
  EXPECT_EQ(s.ReadU32BE(), 0x01020304u);
  s.Seek(0);
  EXPECT_EQ(s.ReadU64LE(), 0x0807060504030201ull);
  // Eight bytes from offset 1 end exactly at the ninth, so this covers an odd offset and a read
  // that just fits.
  s.Seek(1);
  EXPECT_EQ(s.ReadU64BE(), 0x0203040506070809ull);
  EXPECT_TRUE(s.IsEnd());
}

TEST(ByteSource, ClampedReadsTakeWhatIsLeftExactReadsThrow) {
  TMemorySource src("abcde");
  TStream s(src);
  s.Seek(3);
  char buf[8];
  EXPECT_EQ(s.Read(buf, 8), 2u);
  EXPECT_EQ(std::string(buf, 2), "de");
  EXPECT_EQ(s.Read(buf, 8), 0u);
  s.Seek(4);
  // One byte is left, and an exact read must not return half a number.
  EXPECT_THROW(s.ReadU16LE(), EMetaFormat);
  s.Seek(100);  // past the end is allowed; reads give nothing
  EXPECT_TRUE(s.IsEnd());
  EXPECT_EQ(s.Remaining(), 0u);
  EXPECT_EQ(s.ReadUpTo(10), "");
  s.Seek(1);
  EXPECT_EQ(s.ReadUpTo(100), "bcde");
}

TEST(ByteSource, ReadBytesRefusesBeforeAllocating) {
  TReadLimits limits;
  limits.MaxAlloc = 4;
  TMemorySource src("0123456789", limits);
  TStream s(src);
  EXPECT_THROW(s.ReadBytes(11), EMetaFormat);              // more than is there
  EXPECT_THROW(s.ReadBytes(UINT64_MAX), EMetaFormat);      // a length field of all ones
  EXPECT_THROW(s.ReadBytes(5), EMetaFormat);               // over the cap
  EXPECT_THROW(s.ReadUpTo(UINT64_MAX), EMetaFormat);       // clamped to 10, still over the cap
  // A refused read leaves the position alone, so the next one starts at 0. Its four bytes equal
  // the cap, which is therefore still allowed.
  EXPECT_EQ(s.Position(), 0u);
  EXPECT_EQ(s.ReadBytes(4), "0123");
}

TEST(ByteSource, SkipIsCheckedBothWays) {
  TMemorySource src("0123456789");
  TStream s(src);
  s.Skip(4);
  EXPECT_EQ(s.Position(), 4u);
  s.Skip(-4);
  EXPECT_EQ(s.Position(), 0u);
  EXPECT_THROW(s.Skip(-1), EMetaFormat);
  // INT64_MIN has no positive counterpart in 64 bits, so a plain negation to get the distance
  // would overflow.
  EXPECT_THROW(s.Skip(INT64_MIN), EMetaFormat);
  // Without a check, adding 5 here would wrap around to 3 and land inside the ten bytes.
  s.Seek(UINT64_MAX - 1);
  EXPECT_THROW(s.Skip(5), EMetaFormat);  // offset overflow
}

TEST(ByteSource, WindowsStayInsideTheirParent) {
  TMemorySource src("HEADERbodybodyTAIL");
  TStream s(src);
  TStream body = s.Window(6, 8);
  EXPECT_EQ(body.Size(), 8u);
  EXPECT_EQ(body.Origin(), 6u);
  EXPECT_EQ(body.ReadUpTo(100), "bodybody");
  // The offset counts from the start of the window, not from its position: body has been read to
  // its end, yet this still finds its second half.
  TStream inner = body.Window(4, 4);
  EXPECT_EQ(inner.ReadBytes(4), "body");
  EXPECT_THROW(inner.ReadU8(), EMetaFormat);  // never reaches the parent's "TAIL"

  // An empty window may sit right at the end (8) but not beyond it (9). The last two cases wrap
  // when offset and length are added, to 0 and to 1, and would pass a plain comparison with the
  // size.
  struct Case {
    uint64_t offset, length;
    bool fits;
  } cases[] = {{0, 8, true}, {8, 0, true}, {4, 5, false}, {9, 0, false}, {1, UINT64_MAX, false},
               {UINT64_MAX, 2, false}};
  for (const auto& c : cases) {
    if (c.fits) {
      EXPECT_NO_THROW(body.Window(c.offset, c.length)) << c.offset << "+" << c.length;
    } else {
      EXPECT_THROW(body.Window(c.offset, c.length), EMetaFormat) << c.offset << "+" << c.length;
    }
  }
  EXPECT_EQ(body.WindowClamped(6, 100).Size(), 2u);
  // A clamped window that starts past the end is empty and does not throw.
  EXPECT_EQ(body.WindowClamped(UINT64_MAX, 5).Size(), 0u);

  TStream t(src);
  t.Seek(6);
  TStream taken = t.Take(4);
  EXPECT_EQ(taken.ReadUpTo(10), "body");
  EXPECT_EQ(t.Position(), 10u);
  EXPECT_EQ(t.Rest().ReadUpTo(100), "bodyTAIL");
  // Eight bytes remain between 10 and the end at 18, so nine is one too many.
  EXPECT_THROW(t.Take(9), EMetaFormat);
}

TEST(ByteSource, CheckedArithmetic) {
  uint64_t r = 0;
  EXPECT_TRUE(CheckedAdd(1, 2, r));
  EXPECT_EQ(r, 3u);
  EXPECT_FALSE(CheckedAdd(UINT64_MAX, 1, r));
  EXPECT_FALSE(CheckedMul(UINT64_MAX / 2, 3, r));
  EXPECT_THROW(AddOrThrow(UINT64_MAX, 1), EMetaFormat);
  // The product is 2^66, which would wrap to 0 in 64 bits and look like a harmless size.
  EXPECT_THROW(MulOrThrow(uint64_t{1} << 33, uint64_t{1} << 33), EMetaFormat);
  EXPECT_EQ(MulOrThrow(12, 4), 48u);
}

TEST(ByteSource, BudgetEndsALoopThatDoesNotAdvance) {
  TReadLimits limits;
  limits.MaxOperations = 1000;
  TMemorySource src("x", limits);
  TStream s(src);
  // A loop that keeps "reading" at the end without ever leaving: the budget stops it.
  auto spin = [&] {
    char c;
    // The first read returns the one byte and later ones return nothing. Those empty reads must be
    // charged too, as the loop has no other exit.
    for (;;) s.Read(&c, 1);
  };
  EXPECT_THROW(spin(), EMetaFormat);
  EXPECT_GT(src.OperationsUsed(), 1000u);
}

TEST(ByteSource, DepthGuardBoundsNesting) {
  TReadLimits limits;
  limits.MaxDepth = 3;
  TMemorySource src("", limits);
  // The recursion has no end of its own. Levels 0 to 2 take the three places and the guard at
  // level 3 throws.
  std::function<int(int)> nest = [&](int level) -> int {
    TDepthGuard guard(src);
    return nest(level + 1);
  };
  // No destructor runs for a guard whose constructor threw, so the failed one must not leave its
  // own level counted, or the three guards below would not fit.
  EXPECT_THROW(nest(0), EMetaFormat);
  // Guards released on unwinding: three levels fit again.
  TDepthGuard a(src), b(src), c(src);
  EXPECT_THROW(TDepthGuard d(src), EMetaFormat);
}

TEST(ByteSource, VisitedOffsetsEndLoopsAndAreCapped) {
  TVisitedOffsets seen(3);
  EXPECT_TRUE(seen.Insert(8));
  EXPECT_FALSE(seen.Insert(8));
  EXPECT_TRUE(seen.Insert(16));
  EXPECT_TRUE(seen.Insert(24));
  // The set is full now, yet a known offset still gives false; only a new one goes over the cap.
  EXPECT_FALSE(seen.Insert(24));
  EXPECT_THROW(seen.Insert(32), EMetaFormat);
}

TEST(FileSource, RandomReadsMatchTheFileAcrossBufferEdges) {
  test::TempDir dir;
  // Files larger and smaller than the read buffer (a small one gets a smaller buffer).
  for (size_t size : {size_t{200 * 1024 + 17}, size_t{5000}, size_t{3}}) {
    const std::string data = Pattern(size);
    test::WriteFile(dir / "f.bin", data);
    TFileSource src(dir / "f.bin");
    ASSERT_EQ(src.Size(), data.size());
    TStream s(src);
    // The fixed seed repeats the same offsets and lengths on every run, so a failure can be
    // reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
      // Offsets reach up to 9 bytes past the end, and every tenth read may be almost 70,000 bytes
      // long. The check below is needed because substr throws for a start beyond the size.
      uint64_t off = rng() % (data.size() + 10);
      size_t len = (i % 10 == 0) ? rng() % 70000 : rng() % 300;
      s.Seek(off);
      std::string got = s.ReadUpTo(len);
      std::string want = off < data.size() ? data.substr(off, len) : "";
      ASSERT_EQ(got, want) << "size " << size << " offset " << off << " length " << len;
    }
  }
}

TEST(FileSource, RefusesWhatIsNotARegularFile) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // Opening a FIFO for reading normally waits for a writer, so a plain open would hang the test
  // here.
  EXPECT_THROW(TFileSource(dir / "fifo"), EFileError);  // must not block either
  EXPECT_THROW(TFileSource(dir.Path()), EFileError);
  EXPECT_THROW(TFileSource(dir / "missing"), EFileError);
  EXPECT_THROW(TFileSource("/dev/null"), EFileError);
  ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
  test::WriteFile(dir / "target", "abc");
  TFileSource viaLink(dir / "link");  // a link to a regular file is read
  EXPECT_EQ(viaLink.Size(), 3u);
}

TEST(FileSource, ANameSeenAsRegularIsStillCheckedWhenOpened) {
  // The entry may have been replaced since the caller looked: what is opened decides.
  test::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const TFileSource::TKnownRegular known;
  EXPECT_THROW(TFileSource(dir / "fifo", known), EFileError);  // must not block either
  EXPECT_THROW(TFileSource(dir.Path(), known), EFileError);
  EXPECT_THROW(TFileSource(dir / "missing", known), EFileError);
  test::WriteFile(dir / "f.bin", "abcd");
  TFileSource src(dir / "f.bin", known);
  TStream s(src);
  EXPECT_EQ(s.ReadUpTo(10), "abcd");
}

TEST(FileSource, AFileThatShrinksWhileReadGivesShortReads) {
  test::TempDir dir;
  test::WriteFile(dir / "f.bin", Pattern(100000));
  TFileSource src(dir / "f.bin");
  // The file is cut after the source was opened but before anything was read through the stream,
  // so the size seen at opening no longer holds.
  ASSERT_EQ(::truncate((dir / "f.bin").c_str(), 10), 0);
  TStream s(src);
  EXPECT_EQ(s.ReadUpTo(50).size(), 10u);
  s.Seek(50000);
  // This offset lay inside the file when it was opened, so the missing bytes come to light only in
  // the read itself. The exact read throws, and the clamped one after it gives an empty string.
  EXPECT_THROW(s.ReadU32BE(), EMetaFormat);
  EXPECT_EQ(s.ReadUpTo(60000), "");
}

}  // namespace
}  // namespace vant
