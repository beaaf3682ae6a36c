#include "platform/FolderLookup.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <string_view>

namespace vant {

namespace {

thread_local TFolderLookupScope* current = nullptr;

}  // namespace

TFolderLookupScope::TFolderLookupScope() : previous_(current) { current = this; }

TFolderLookupScope::~TFolderLookupScope() {
  if (fd_ >= 0) ::close(fd_);
  current = previous_;
}

TLookupPath::TLookupPath(const std::string& path) : Dir(AT_FDCWD), Name(path.c_str()) {
  TFolderLookupScope* scope = current;
  if (scope == nullptr || path.size() >= PATH_MAX) return;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash + 1 >= path.size()) return;
  const std::string_view name = std::string_view(path).substr(slash + 1);
  if (name == "." || name == "..") return;
  const std::string_view folder = std::string_view(path).substr(0, slash + 1);
  if (folder != scope->folder_) {
    if (scope->fd_ >= 0) ::close(scope->fd_);
    scope->folder_.assign(folder);
    // A folder that cannot be opened (one a run is yet to create) is remembered as such,
    // so its entries are looked up by path without trying again each time.
    scope->fd_ = ::open(scope->folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (scope->fd_ < 0) return;
  Dir = scope->fd_;
  Name = path.c_str() + slash + 1;
}

}  // namespace vant
