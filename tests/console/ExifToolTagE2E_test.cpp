// End to end: "<ExifTool:...>" in vantc. The console never asks exiftool for its
// extension lists, so no file is ever read through it: the tag is empty, with one
// warning, whether exiftool is installed or not.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "metadata/ExifToolFake.h"
#include "platform/Paths.h"
#include "support/TempDir.h"
#include "support/VantcRun.h"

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

// A missing exiftool used to fail every item that named an exiftool value ("ExifTool
// not found"), while an installed one, never run either, left the value empty: vantc
// gave two results for one batch. Now both give the empty value and the warning.
TEST(ExifToolTagE2ETest, ConsoleNeverRunsExifToolAndGivesOneResultWithOrWithoutIt) {
  test::ExifToolFake fake;  // found on PATH; records any call
  fake.SetCapabilities("12.57\nSupported file extensions:\n  JPG PDF\nWritable file extensions:\n  JPG\n");
  for (const bool installed : {true, false}) {
    SCOPED_TRACE(installed);
    test::TempDir dir;
    const std::string work = dir / "work/";
    const std::string data = dir / "data/";
    test::WriteFile(data + ".keep", "");
    test::WriteFile(work + "a.jpg", "not really a photo");
    test::WriteFile(work + "doc.pdf", "%PDF-1.4 not really a document");
    test::WriteFile(work + "list.vant", NewNameList("<Name>_<ExifTool:FileType>"));
    ScopedPath path(installed ? ExtractFilePath(fake.Program()) : dir / "empty-bin");
    const auto r = test::RunVantc({"-e", "list.vant", "-f", "a.jpg;doc.pdf"}, work, data);
    EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
    EXPECT_EQ(test::VisibleNames(work), (std::vector<std::string>{"a_.jpg", "doc_.pdf", "list.vant"}))
        << r.Out << r.Err;
    EXPECT_EQ(fake.Calls(), 0);
    // Why the values are empty is said once, and it is the only thing said.
    const std::string note =
        "Warning: <ExifTool:...> values stay empty in vantc: it does not run exiftool (the desktop program does)\n";
    EXPECT_EQ(r.Err, note);
    EXPECT_EQ(r.Out.find("ExifTool not found"), std::string::npos) << r.Out;
  }
}

}  // namespace
}  // namespace vant
