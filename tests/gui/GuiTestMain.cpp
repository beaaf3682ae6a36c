// The main of every GUI test binary: the program's application object exists before
// any test runs, on Qt's offscreen platform, and the home folders Qt and the program
// write to point at private temporary folders.
//
// Settings that would reach the outside world or ask the user are preset as a
// configured installation has them: English, no update check.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/widgets/common/VantApplication.h"
#include "support/TempDir.h"

// Memory the libraries under Qt keep until the process ends (font configuration,
// the session bus) is not a leak of ours; LeakSanitizer reads this at start.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace {

bool AsksForTheListOfTests(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // ctest asks every test program for its list of tests before a run, one program after
  // the other: the list needs no application, whose start costs a second and more.
  if (AsksForTheListOfTests(argc, argv)) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
  }
  // An explicit choice (QT_QPA_PLATFORM=xcb to watch a test) is kept.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  auto home = std::make_unique<vant::test::TempDir>();
  ::setenv("XDG_CONFIG_HOME", (*home / "config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (*home / "cache").c_str(), 1);
  // Qt wants its runtime folder private to the user.
  const std::string runtime = *home / "runtime";
  ::mkdir(runtime.c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

  vant::MutableConfig().Language = "en";
  vant::MutableConfig().CheckForUpdates = false;

  vant::TVantApplication::setApplicationName("Vantrel");
  vant::TVantApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  return result;
}
