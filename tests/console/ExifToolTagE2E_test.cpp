// End to end: "<ExifTool:...>" in vantc. The console never asks exiftool for its
// extension lists, so no file is ever read through it: the tag is empty while
// exiftool is installed, and fails the item (116) when the program is missing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "support/VantcRun.h"
#include "metadata/ExifToolFake.h"
#include "platform/Paths.h"
#include "support/TempDir.h"

namespace vant {
namespace {

// Sets PATH for the test's lifetime (vantc inherits it).
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& path) {
    if (const char* old = std::getenv("PATH")) old_ = old;
    ::setenv("PATH", path.c_str(), 1);
  }
  ~ScopedPath() {
    if (old_) {
      ::setenv("PATH", old_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }

 private:
  std::optional<std::string> old_;
};

std::string NewNameList(const std::string& mask) {
  return "{\n  \"batchmode\": \"rename\",\n  \"namecollision.rule\": \"fail\",\n"
         "  \"methods\": [{\"methodname\": \"newname\", \"active\": true, \"mask\": \"" +
         mask + "\", \"tagpage\": 0, \"applyto\": \"name\"}]\n}\n";
}

TEST(ExifToolTagE2ETest, ConsoleNeverRunsExifTool) {
  test::ExifToolFake fake;  // found on PATH; records any call
  fake.SetCapabilities("12.57\nSupported file extensions:\n  JPG PDF\nWritable file extensions:\n  JPG\n");
  struct Case {
    bool installed;
    int code;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {true, 0, {"a_.jpg", "doc_.pdf", "list.vant"}},
      {false, 3, {"a.jpg", "doc.pdf", "list.vant"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installed);
    test::TempDir dir;
    const std::string work = dir / "work/";
    const std::string data = dir / "data/";
    test::WriteFile(data + ".keep", "");
    test::WriteFile(work + "a.jpg", "not really a photo");
    test::WriteFile(work + "doc.pdf", "%PDF-1.4 not really a document");
    test::WriteFile(work + "list.vant", NewNameList("<Name>_<ExifTool:FileType>"));
    ScopedPath path(c.installed ? ExtractFilePath(fake.Program()) : dir / "empty-bin");
    const auto r = test::RunVantc({"-e", "list.vant", "-f", "a.jpg;doc.pdf"}, work, data);
    EXPECT_EQ(r.Code, c.code) << r.Out << r.Err;
    EXPECT_EQ(test::VisibleNames(work), c.names) << r.Out << r.Err;
    EXPECT_EQ(fake.Calls(), 0);
    // Why the values are empty is said once; a missing exiftool is named in the status.
    const std::string note = "<ExifTool:...> values stay empty in vantc: it does not run exiftool";
    const size_t first = r.Err.find(note);
    EXPECT_NE(first, std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find(note, first + 1), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out.find("ExifTool not found") != std::string::npos, !c.installed) << r.Out;
  }
}

}  // namespace
}  // namespace vant
