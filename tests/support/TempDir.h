// Test support: a temporary folder removed with everything in it when the test ends,
// and small file helpers. Every test binary also redirects XDG_DATA_HOME to a private
// temporary folder before any test runs (TestEnvironment.cpp), so no test touches a
// real home folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vant::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, with a trailing "/".
  const std::string& Path() const { return path_; }
  // Path() + relative.
  std::string operator/(std::string_view relative) const { return path_ + std::string(relative); }

 private:
  std::string path_;
};

// Writes `content` to `path`, creating missing folders. Throws on failure.
void WriteFile(const std::string& path, std::string_view content);
// WriteFile, then marks the file executable (test programs such as a fake exiftool).
void WriteExecutable(const std::string& path, std::string_view content);
// The file's content; throws when it cannot be read.
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
// Names in a folder that do not begin with ".", sorted; empty when it cannot be read.
std::vector<std::string> VisibleNames(const std::string& folder);

}  // namespace vant::test
