// ZipPackage: the zip archives that Office and OpenDocument files are, read through
// the file's own byte source.
//
// libzip reads the archive through a source callback over a TStream, so a package is
// read with the same limits as every other file (regular files only, buffered reads,
// the operation budget) and a test can hand it bytes from memory. Parts are capped in
// uncompressed size, both as the archive reports it and as the bytes actually arrive,
// so a small archive cannot inflate into an unbounded allocation.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "metadata/ByteSource.h"

struct zip;

namespace vant {

// Largest part (entry) of a package that is read.
constexpr uint64_t kMaxZipPartBytes = 16u << 20;

class TZipPackage {
 public:
  // Opens the archive held by `stream` (its whole window). Throws EMetaFormat when it
  // is not a zip archive libzip can open, or what the stream threw while libzip read.
  // REQUIRES: the stream's source outlives the package.
  explicit TZipPackage(const TStream& stream);
  ~TZipPackage();
  TZipPackage(const TZipPackage&) = delete;
  TZipPackage& operator=(const TZipPackage&) = delete;

  // The entries named exactly as one of `names`, in the order the archive holds them:
  // (index, name).
  std::vector<std::pair<uint64_t, std::string>> FindEntries(std::initializer_list<std::string_view> names);

  // An entry's uncompressed bytes; nullopt when it is larger than kMaxZipPartBytes or
  // does not decompress (encrypted, damaged). Rethrows what the stream threw.
  std::optional<std::string> ReadEntry(uint64_t index);

  struct TState;  // the callback's view of the stream

 private:
  void RethrowStreamError();
  std::unique_ptr<TState> state_;
  struct zip* archive_ = nullptr;
};

// The XML parts of a package: each entry named as one of `names`, in archive order,
// is parsed and handed to `read` with its name. A part over the size cap, one that
// does not decompress and one that is not well-formed XML is passed over; the
// others are still read. Throws what TZipPackage throws.
void ForEachXmlPart(const TStream& stream, std::initializer_list<std::string_view> names,
                    const std::function<void(std::string_view name, const pugi::xml_document& doc)>& read);

}  // namespace vant
