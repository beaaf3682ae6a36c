// SharedTempSocketFolder: the hand-over socket's folder as it is without
// XDG_RUNTIME_DIR, under a temporary folder of the test's own (TMPDIR) that stands
// for the shared one. Restores both variables when it goes.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace vant::test {

class SharedTempSocketFolder {
 public:
  SharedTempSocketFolder() : runtime_(Get("XDG_RUNTIME_DIR")), tmp_(Get("TMPDIR")) {
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", shared_.Path().c_str(), 1);
  }
  ~SharedTempSocketFolder() {
    Put("XDG_RUNTIME_DIR", runtime_);
    Put("TMPDIR", tmp_);
  }
  SharedTempSocketFolder(const SharedTempSocketFolder&) = delete;
  SharedTempSocketFolder& operator=(const SharedTempSocketFolder&) = delete;

  // "<shared>/vantrel-<uid>", the folder the program owns there.
  std::string Parent() const { return shared_ / ("vantrel-" + std::to_string(::getuid())); }
  std::string Folder() const { return Parent() + "/vantrel"; }

 private:
  static std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void Put(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  std::optional<std::string> runtime_;
  std::optional<std::string> tmp_;
  TempDir shared_;
};

}  // namespace vant::test
