// ByteSource: the one way metadata readers touch bytes.
//
// Every reader parses files it does not trust. Instead of letting each reader do its
// own pointer and offset arithmetic, all reads go through two small types:
//
//   TByteSource  where the bytes come from: a regular file read through a buffer
//                (never memory-mapped, so a file that shrinks under us is only a short
//                read), or a block of memory. One source per file; it carries the
//                file's operation budget and nesting depth.
//   TStream      a window over a byte range of a source with its own position. A
//                reader that meets an embedded block hands its child a sub-window
//                instead of a copy. Windows are small values; copying one is cheap.
//
// Rules the types enforce so a malformed file yields fewer values, never a crash, a
// hang or an unbounded allocation:
//   - offsets and lengths are unsigned 64-bit and every sum is checked;
//   - a window never reaches outside its parent;
//   - plain reads are clamped to what is left; exact reads throw EMetaFormat when the
//     bytes are not there;
//   - an allocation is refused before it happens when it exceeds what is left in the
//     window or the source's allocation cap;
//   - every read, skip, seek and window costs one operation of the source's budget,
//     so a loop that does not advance ends with EMetaFormat instead of spinning;
//   - nesting is bounded by TDepthGuard.
// EMetaFormat (and any other exception) ends the reading of that one file; the
// reader keeps what it stored so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/Errors.h"

namespace vant {

// A file's bytes do not allow what the reader asked for (past the end, over a cap,
// over the operation budget, nested too deep, an offset that overflows).
class EMetaFormat : public EVantError {
 public:
  using EVantError::EVantError;
};

// Bounds that hold for one file.
struct TReadLimits {
  uint64_t MaxOperations = uint64_t{1} << 22;  // reads + skips + seeks + windows
  uint32_t MaxDepth = 32;                      // nested blocks (TDepthGuard)
  uint64_t MaxAlloc = uint64_t{64} << 20;      // largest single ReadBytes / text read
};

// Checked arithmetic for offsets and lengths taken from a file.
inline bool CheckedAdd(uint64_t a, uint64_t b, uint64_t& out) { return !__builtin_add_overflow(a, b, &out); }
inline bool CheckedMul(uint64_t a, uint64_t b, uint64_t& out) { return !__builtin_mul_overflow(a, b, &out); }
// Throw EMetaFormat on overflow.
uint64_t AddOrThrow(uint64_t a, uint64_t b);
uint64_t MulOrThrow(uint64_t a, uint64_t b);

class TByteSource {
 public:
  explicit TByteSource(TReadLimits limits) : limits_(limits) {}
  virtual ~TByteSource() = default;
  TByteSource(const TByteSource&) = delete;
  TByteSource& operator=(const TByteSource&) = delete;

  uint64_t Size() const { return size_; }
  const TReadLimits& Limits() const { return limits_; }

  // Copies up to `n` bytes at `offset` into `dst`; returns how many were copied (fewer
  // at the end of the data, 0 past it). Costs one operation.
  size_t ReadAt(uint64_t offset, void* dst, size_t n);

  // Spends `ops` operations of the budget; throws EMetaFormat when it is used up.
  void Charge(uint64_t ops = 1) {
    ops_ += ops;
    if (ops_ > limits_.MaxOperations) ThrowBudget();
  }
  uint64_t OperationsUsed() const { return ops_; }

 protected:
  virtual size_t DoReadAt(uint64_t offset, void* dst, size_t n) = 0;
  uint64_t size_ = 0;

 private:
  friend class TDepthGuard;
  [[noreturn]] void ThrowBudget() const;
  TReadLimits limits_;
  uint64_t ops_ = 0;
  uint32_t depth_ = 0;
};

// A regular file, opened read-only and read through a buffer.
class TFileSource final : public TByteSource {
 public:
  // Throws EFileError (naming the path) when the file does not open or is not a
  // regular file; FIFOs, devices and folders are refused before any read.
  explicit TFileSource(const std::string& path, TReadLimits limits = {});
  // The same for a name the caller has just looked up itself and found to be a
  // regular file: the look-up before opening is skipped, what was opened is still
  // checked (the entry may have been replaced in between).
  struct TKnownRegular {};
  TFileSource(const std::string& path, TKnownRegular, TReadLimits limits = {});
  ~TFileSource() override;

 protected:
  size_t DoReadAt(uint64_t offset, void* dst, size_t n) override;

 private:
  void Open(bool checkFirst);
  size_t Pread(uint64_t offset, void* dst, size_t n);
  std::string path_;
  int fd_ = -1;
  std::unique_ptr<unsigned char[]> buf_;
  size_t bufCap_ = 0;
  uint64_t bufStart_ = 0;
  size_t bufLen_ = 0;
};

// Bytes in memory: tests, and blocks a reader had to reassemble (e.g. from segments).
class TMemorySource final : public TByteSource {
 public:
  // Takes ownership of the bytes.
  explicit TMemorySource(std::string bytes, TReadLimits limits = {});

 protected:
  size_t DoReadAt(uint64_t offset, void* dst, size_t n) override;

 private:
  std::string bytes_;
};

// A 32-bit number stored big-endian at `p` (four readable bytes).
inline uint32_t LoadU32BE(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// A window [begin, begin + size) of a source with a position. Positions are relative
// to the window. The position may stand past the end (reads then return nothing).
// REQUIRES: the source outlives every window over it.
class TStream {
 public:
  // The whole source.
  explicit TStream(TByteSource& source);

  TByteSource& Source() const { return *src_; }
  uint64_t Size() const { return size_; }
  uint64_t Position() const { return pos_; }
  uint64_t Remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }
  bool IsEnd() const { return pos_ >= size_; }
  // Absolute offset of the window start in the source (for visited-offset sets).
  uint64_t Origin() const { return begin_; }

  void Seek(uint64_t pos);
  // Relative move; a move before the start throws EMetaFormat.
  void Skip(int64_t count);

  // Clamped: copies what is left, up to n bytes; returns the count.
  size_t Read(void* dst, size_t n);
  // Exact: throws EMetaFormat unless n bytes are there.
  void ReadExact(void* dst, size_t n);

  uint8_t ReadU8();
  uint16_t ReadU16LE();
  uint16_t ReadU16BE();
  uint32_t ReadU32LE();
  uint32_t ReadU32BE();
  uint64_t ReadU64LE();
  uint64_t ReadU64BE();
  uint16_t ReadU16(bool bigEndian) { return bigEndian ? ReadU16BE() : ReadU16LE(); }
  uint32_t ReadU32(bool bigEndian) { return bigEndian ? ReadU32BE() : ReadU32LE(); }

  // Exactly n bytes; throws EMetaFormat, before allocating, when n exceeds what is
  // left or the source's allocation cap.
  std::string ReadBytes(uint64_t n);
  // Up to n bytes (clamped to what is left); throws when n after clamping exceeds the
  // allocation cap.
  std::string ReadUpTo(uint64_t n);

  // A sub-window at `offset` (relative to this window) of `length` bytes, position 0.
  // Throws EMetaFormat when it does not fit inside this window.
  TStream Window(uint64_t offset, uint64_t length) const;
  // The same, cut to what fits (an offset past the end gives an empty window).
  TStream WindowClamped(uint64_t offset, uint64_t length) const;
  // A window of `length` bytes at the current position (exact), and moves past it.
  TStream Take(uint64_t length);
  // From the current position to the end of this window; the position is unchanged.
  TStream Rest() const { return WindowClamped(pos_, Remaining()); }

 private:
  TStream(TByteSource* src, uint64_t begin, uint64_t size) : src_(src), begin_(begin), size_(size) {}
  TByteSource* src_;
  uint64_t begin_ = 0;
  uint64_t size_ = 0;
  uint64_t pos_ = 0;
};

// Bounds recursion into nested blocks: one guard per level, throws EMetaFormat when the
// source's MaxDepth is exceeded.
class TDepthGuard {
 public:
  explicit TDepthGuard(TByteSource& source);
  explicit TDepthGuard(const TStream& stream) : TDepthGuard(stream.Source()) {}
  ~TDepthGuard() { --src_.depth_; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;

 private:
  TByteSource& src_;
};

// Offsets already followed in a chain of links (IFD chains, atom references): Insert
// returns false for an offset seen before, so a loop in the file ends the chain.
// Throws EMetaFormat past `maxEntries`.
class TVisitedOffsets {
 public:
  explicit TVisitedOffsets(size_t maxEntries = 4096) : max_(maxEntries) {}
  bool Insert(uint64_t offset);

 private:
  size_t max_;
  std::unordered_set<uint64_t> seen_;
};

}  // namespace vant
