// ZipBuilder: zip packages (Office, OpenDocument) written by libzip into a temporary
// file and returned as bytes, for the document readers' tests.
#pragma once

#include <zip.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace vant::test {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, content

// Entries are stored in the given order, deflated.
inline std::string ZipBytes(const ZipEntries& entries) {
  TempDir dir;
  const std::string path = dir / "package.zip";
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open failed");
  for (const auto& [name, content] : entries) {
    // The buffers live until zip_close, which is when libzip reads them.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      if (source) zip_source_free(source);
      zip_discard(archive);
      throw std::runtime_error("zip_file_add failed");
    }
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
  return ReadFile(path);
}

}  // namespace vant::test
