/*
 * Computes MD5 and SHA-1 digests of files and in-memory texts as hexadecimal text. The public
 * functions differ just in the algorithm and letter case they pass on. Both paths make a context
 * with NewContext, feed it bytes and end in Finish; a failure at any step throws, so no partial
 * digest is returned.
 */
#include "platform/Digest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"

namespace vant {
namespace {

enum class THexCase { Lower, Upper };

std::string ToHex(const unsigned char* bytes, unsigned len, THexCase hexCase) {
  const char* digits = hexCase == THexCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string out(static_cast<size_t>(len) * 2, '0');
  for (unsigned i = 0; i < len; ++i) {
    // The high half of the byte comes first: 0xAF becomes "af" or "AF".
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 0x0F];
  }
  return out;
}

struct TMdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using TMdCtx = std::unique_ptr<EVP_MD_CTX, TMdCtxFree>;

TMdCtx NewContext(const EVP_MD* md) {
  TMdCtx ctx(EVP_MD_CTX_new());
  // The context is already owned here, so it is freed when initialisation fails and this throws.
  if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) throw EVantError("Digest initialisation failed");
  return ctx;
}

std::string Finish(EVP_MD_CTX* ctx, THexCase hexCase) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  // This closes the calculation; the context takes no more data unless it is initialised again.
  // len receives the digest's real size, which may be below the buffer's.
  if (EVP_DigestFinal_ex(ctx, out, &len) != 1) throw EVantError("Digest computation failed");
  return ToHex(out, len, hexCase);
}

std::string DigestFile(const std::string& path, const EVP_MD* md, THexCase hexCase) {
  // O_NONBLOCK keeps the open itself from hanging on a FIFO; the type check follows.
  TUniqueFd fd(OpenForReading(path.c_str()), CurrentFileSystem());
  if (fd.Get() < 0) throw EFileError(path, errno);
  struct stat st {};
  // The type is taken from the open descriptor, not the path, so the file checked is the one that
  // is read even if the path is replaced meanwhile.
  if (::fstat(fd.Get(), &st) != 0) throw EFileError(path, errno);
  if (!S_ISREG(st.st_mode)) throw EFileError(path, "Not a regular file");
  // Just a read-ahead hint to the kernel; the digest does not depend on it, so its result is
  // ignored.
  posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);

  TMdCtx ctx = NewContext(md);
  std::vector<unsigned char> buf(size_t{1} << 16);
  for (;;) {
    ssize_t n = ::read(fd.Get(), buf.data(), buf.size());
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before any data arrived, so it is tried again.
      if (errno == EINTR) continue;
      throw EFileError(path, errno);
    }
    // A read may return less than the buffer holds, so exactly n bytes are added; the rest may be
    // left from an earlier block.
    if (EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<size_t>(n)) != 1)
      throw EVantError("Digest computation failed");
  }
  return Finish(ctx.get(), hexCase);
}

std::string DigestText(std::string_view data, const EVP_MD* md, THexCase hexCase) {
  TMdCtx ctx = NewContext(md);
  if (EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1) throw EVantError("Digest computation failed");
  return Finish(ctx.get(), hexCase);
}

}  // namespace

std::string FileMd5Hex(const std::string& path) { return DigestFile(path, EVP_md5(), THexCase::Lower); }
std::string FileSha1Hex(const std::string& path) { return DigestFile(path, EVP_sha1(), THexCase::Upper); }
std::string Md5Hex(std::string_view data) { return DigestText(data, EVP_md5(), THexCase::Lower); }
std::string Sha1Hex(std::string_view data) { return DigestText(data, EVP_sha1(), THexCase::Upper); }

}  // namespace vant
