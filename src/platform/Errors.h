// Errors: the one exception base of the engine.
//
// Per-item problems are status codes on the item, never exceptions. Invalid input
// and broken files raise an EVantError (or a class derived from it) whose message is
// the exact text the user sees; file-related errors carry the path they concern.
#pragma once

#include <stdexcept>
#include <string>

namespace vant {

class EVantError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failed system call on a file: the message names the path and the system's reason.
class EFileError : public EVantError {
 public:
  EFileError(const std::string& path, int err);
  EFileError(const std::string& path, const std::string& reason);
  const std::string& Path() const { return path_; }
  int Errno() const { return errno_; }

 private:
  std::string path_;
  int errno_ = 0;
};

// errno translated in one place: "No such file or directory" etc., independent of locale.
std::string ErrnoText(int err);

}  // namespace vant
