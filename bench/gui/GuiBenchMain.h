// GuiBenchMain: the main of a desktop-program benchmark: Qt's offscreen platform
// (unless QT_QPA_PLATFORM says otherwise), a throw-away data folder so nothing of a
// real home is read or written, English texts, no update check and room for 200,000 items,
// and the program's one heap for all threads.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/core/HeapArenas.h"

namespace vant::bench {

// `name` names the data folder under /tmp. Returns the program's exit code.
inline int RunGuiBenchmarks(int argc, char** argv, const std::string& name) {
  // The heap as the desktop program sets it up.
  UseOneHeapForAllThreads();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string dataHome = "/tmp/" + name + "-home-XXXXXX";
  if (!::mkdtemp(dataHome.data())) return 1;
  ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  QApplication app(argc, argv);
  MutableConfig().Language = "en";
  MutableConfig().CheckForUpdates = false;
  // The default limit (25,000) would refuse the larger lists.
  MutableConfig().ListLimit = 200000;
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  ::benchmark::Shutdown();
  std::system(("rm -rf '" + dataHome + "'").c_str());
  return 0;
}

}  // namespace vant::bench
