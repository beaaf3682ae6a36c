/*
 * Packs a list of names into one request, collects such a request from chunks of any size, splits
 * it into names again and sorts those that exist into files and folders. A request is a 4-byte
 * length, lowest byte first, then the payload: names each ended by a carriage return, then one
 * NUL.
 */
#include "gui/core/CopyData.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

std::vector<std::string> ParseCopyDataNames(std::string_view payload) {
  const size_t nul = payload.find('\0');
  std::string_view text = payload.substr(0, nul);
  std::vector<std::string> names;
  size_t start = 0;
  // Only a carriage return completes a name, and empty ones are skipped: "a\r\rb" gives just "a".
  for (size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', start)) {
    if (cr > start) names.emplace_back(text.substr(start, cr - start));
    start = cr + 1;
  }
  return names;
}

std::string BuildCopyDataRequest(const std::vector<std::string>& names) {
  std::string payload;
  for (const std::string& name : names) {
    payload += name;
    payload += '\r';
  }
  payload += '\0';
  // The length counts the NUL: "a" and "bc" make 6 bytes of payload, so the header is 06 00 00 00.
  const auto n = static_cast<uint32_t>(payload.size());
  std::string request;
  for (int i = 0; i < 4; ++i) request += static_cast<char>((n >> (8 * i)) & 0xFF);
  return request + payload;
}

TCopyDataReader::TState TCopyDataReader::Feed(std::string_view bytes) {
  if (state_ != TState::NeedMore) return state_;
  if (!length_) {
    const size_t take = std::min(bytes.size(), 4 - header_.size());
    header_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (header_.size() < 4) return state_;
    uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(header_[i]);
    length_ = n;
    // Refused before any payload is stored; later calls return the same state.
    if (n > kCopyDataMaxPayload) return state_ = TState::TooLarge;
  }
  // Bytes beyond the stated length are dropped, and a length of 0 completes at once.
  const size_t take = std::min<size_t>(bytes.size(), *length_ - payload_.size());
  payload_.append(bytes.substr(0, take));
  if (payload_.size() == *length_) state_ = TState::Complete;
  return state_;
}

namespace {

bool FoldedLess(const std::string& a, const std::string& b) {
  const std::string fa = utf8::Fold(a);
  const std::string fb = utf8::Fold(b);
  // Names equal without case fall back to byte order, so "A" comes before "a".
  if (fa != fb) return fa < fb;
  return a < b;
}

}  // namespace

TExistingPaths SortExistingPaths(const std::vector<std::string>& names, std::string_view base, bool sort) {
  TExistingPaths result;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    std::string path = MakeAbsolutePath(name, base);
    struct stat st;
    // A link counts as what it points to; one that points nowhere is skipped here.
    if (::stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      result.Folders.push_back(ExcludeTrailingSlash(path));
    } else if (S_ISREG(st.st_mode)) {
      result.Files.push_back(ExcludeTrailingSlash(path));
    }
  }
  if (sort) {
    std::stable_sort(result.Files.begin(), result.Files.end(), FoldedLess);
    std::stable_sort(result.Folders.begin(), result.Folders.end(), FoldedLess);
  }
  return result;
}

}  // namespace vant
