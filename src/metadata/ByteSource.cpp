#include "metadata/ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FileSystem.h"

namespace vant {

namespace {

// Large enough for the header blocks most readers want (a JPEG's APP segments, an
// MP4's first atoms) in one system call; small enough to cost nothing per item.
constexpr size_t kFileBufferSize = 32 * 1024;

[[noreturn]] void Fail(const char* what) { throw EMetaFormat(what); }

}  // namespace

uint64_t AddOrThrow(uint64_t a, uint64_t b) {
  uint64_t r;
  if (!CheckedAdd(a, b, r)) Fail("Offset overflow");
  return r;
}

uint64_t MulOrThrow(uint64_t a, uint64_t b) {
  uint64_t r;
  if (!CheckedMul(a, b, r)) Fail("Size overflow");
  return r;
}

// ---- TByteSource ----

size_t TByteSource::ReadAt(uint64_t offset, void* dst, size_t n) {
  Charge();
  if (n == 0 || offset >= size_) return 0;
  n = static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
  return DoReadAt(offset, dst, n);
}

void TByteSource::ThrowBudget() const { Fail("Read operation budget exhausted"); }

// ---- TFileSource ----

TFileSource::TFileSource(const std::string& path, TReadLimits limits) : TByteSource(limits), path_(path) {
  Open(true);
}

TFileSource::TFileSource(const std::string& path, TKnownRegular, TReadLimits limits)
    : TByteSource(limits), path_(path) {
  Open(false);
}

void TFileSource::Open(bool checkFirst) {
  // Refuse anything but a regular file before opening it: opening a FIFO or a device
  // can block or have side effects. O_NONBLOCK covers the race where the entry is
  // replaced between the look-up and the open; fstat then decides on what was really
  // opened.
  struct stat st {};
  if (checkFirst) {
    if (::stat(path_.c_str(), &st) != 0) throw EFileError(path_, errno);
    if (!S_ISREG(st.st_mode)) throw EFileError(path_, "Not a regular file");
  }
  fd_ = OpenForReading(path_.c_str());
  if (fd_ < 0) throw EFileError(path_, errno);
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = errno;
    ::close(fd_);
    fd_ = -1;
    if (!S_ISREG(st.st_mode)) throw EFileError(path_, "Not a regular file");
    throw EFileError(path_, err);
  }
  size_ = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

TFileSource::~TFileSource() {
  if (fd_ >= 0) ::close(fd_);
}

size_t TFileSource::Pread(uint64_t offset, void* dst, size_t n) {
  auto* out = static_cast<unsigned char*>(dst);
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw EFileError(path_, errno);
    }
    if (r == 0) break;  // the file shrank: a short read, not an error
    done += static_cast<size_t>(r);
  }
  return done;
}

size_t TFileSource::DoReadAt(uint64_t offset, void* dst, size_t n) {
  // Served from the buffer when it holds the whole range.
  if (bufLen_ > 0 && offset >= bufStart_ && offset - bufStart_ <= bufLen_ &&
      n <= bufLen_ - (offset - bufStart_)) {
    std::memcpy(dst, buf_.get() + (offset - bufStart_), n);
    return n;
  }
  // Large reads bypass the buffer; they would only evict it.
  if (n >= kFileBufferSize / 2) return Pread(offset, dst, n);
  if (!buf_) {
    // A small file needs no more buffer than its size (ReadAt never asks past it).
    bufCap_ = static_cast<size_t>(std::min<uint64_t>(kFileBufferSize, size_));
    buf_ = std::make_unique_for_overwrite<unsigned char[]>(bufCap_);
  }
  bufStart_ = offset;
  // Never asks past the end: a short read there costs a second call that finds nothing.
  const uint64_t left = size_ - std::min(offset, size_);
  bufLen_ = Pread(offset, buf_.get(), static_cast<size_t>(std::min<uint64_t>(bufCap_, left)));
  size_t got = std::min(n, bufLen_);
  std::memcpy(dst, buf_.get(), got);
  return got;
}

// ---- TMemorySource ----

TMemorySource::TMemorySource(std::string bytes, TReadLimits limits)
    : TByteSource(limits), bytes_(std::move(bytes)) {
  size_ = bytes_.size();
}

size_t TMemorySource::DoReadAt(uint64_t offset, void* dst, size_t n) {
  std::memcpy(dst, bytes_.data() + offset, n);
  return n;
}

// ---- TStream ----

TStream::TStream(TByteSource& source) : src_(&source), begin_(0), size_(source.Size()) {}

void TStream::Seek(uint64_t pos) {
  src_->Charge();
  pos_ = pos;
}

void TStream::Skip(int64_t count) {
  src_->Charge();
  if (count >= 0) {
    pos_ = AddOrThrow(pos_, static_cast<uint64_t>(count));
  } else {
    uint64_t back = static_cast<uint64_t>(-(count + 1)) + 1;  // no overflow at INT64_MIN
    if (back > pos_) Fail("Seek before the start of the data");
    pos_ -= back;
  }
}

size_t TStream::Read(void* dst, size_t n) {
  uint64_t left = Remaining();
  if (n > left) n = static_cast<size_t>(left);
  if (n == 0) {
    src_->Charge();
    return 0;
  }
  size_t got = src_->ReadAt(begin_ + pos_, dst, n);
  pos_ += got;
  return got;
}

void TStream::ReadExact(void* dst, size_t n) {
  if (n > Remaining()) Fail("Unexpected end of data");
  if (Read(dst, n) != n) Fail("Unexpected end of data");
}

uint8_t TStream::ReadU8() {
  unsigned char b;
  ReadExact(&b, 1);
  return b;
}

uint16_t TStream::ReadU16LE() {
  unsigned char b[2];
  ReadExact(b, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint16_t TStream::ReadU16BE() {
  unsigned char b[2];
  ReadExact(b, 2);
  return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

uint32_t TStream::ReadU32LE() {
  unsigned char b[4];
  ReadExact(b, 4);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

uint32_t TStream::ReadU32BE() {
  unsigned char b[4];
  ReadExact(b, 4);
  return LoadU32BE(b);
}

uint64_t TStream::ReadU64LE() {
  uint64_t lo = ReadU32LE();
  return lo | (uint64_t{ReadU32LE()} << 32);
}

uint64_t TStream::ReadU64BE() {
  uint64_t hi = ReadU32BE();
  return (hi << 32) | ReadU32BE();
}

std::string TStream::ReadBytes(uint64_t n) {
  if (n > Remaining()) Fail("Unexpected end of data");
  if (n > src_->Limits().MaxAlloc) Fail("Block too large");
  std::string out(static_cast<size_t>(n), '\0');
  if (n > 0) ReadExact(out.data(), out.size());
  return out;
}

std::string TStream::ReadUpTo(uint64_t n) {
  n = std::min(n, Remaining());
  if (n > src_->Limits().MaxAlloc) Fail("Block too large");
  std::string out(static_cast<size_t>(n), '\0');
  out.resize(Read(out.data(), out.size()));
  return out;
}

TStream TStream::Window(uint64_t offset, uint64_t length) const {
  src_->Charge();
  uint64_t end;
  if (!CheckedAdd(offset, length, end) || end > size_) Fail("Block outside its container");
  return TStream(src_, begin_ + offset, length);
}

TStream TStream::WindowClamped(uint64_t offset, uint64_t length) const {
  src_->Charge();
  if (offset >= size_) return TStream(src_, begin_ + size_, 0);
  return TStream(src_, begin_ + offset, std::min(length, size_ - offset));
}

TStream TStream::Take(uint64_t length) {
  TStream w = Window(pos_ <= size_ ? pos_ : size_, length);
  pos_ += length;
  return w;
}

// ---- TDepthGuard / TVisitedOffsets ----

TDepthGuard::TDepthGuard(TByteSource& source) : src_(source) {
  if (src_.depth_ >= src_.limits_.MaxDepth) Fail("Blocks nested too deeply");
  ++src_.depth_;
}

bool TVisitedOffsets::Insert(uint64_t offset) {
  if (seen_.size() >= max_ && !seen_.count(offset)) Fail("Too many linked blocks");
  return seen_.insert(offset).second;
}

}  // namespace vant
