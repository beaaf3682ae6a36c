// MainTestSupport: a fresh data folder and configuration for each main-window test,
// set as a configured installation has them ("language" "en", no update check), with
// exiftool pointed at a missing program so no test waits for it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/settings/VersionConvert.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/BatchMethodPersist.h"
#include "core/methods/NameCollisionRules.h"
#include "metadata/ExifToolUtil.h"
#include "support/TempDir.h"

namespace vant::test {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
    ForgetDataFolder();
    TVersionConvert::ResetForTesting();
    ResetConfig();
    MutableConfig().Language = "en";
    MutableConfig().CheckForUpdates = false;
    SetExifToolProgram(home_ / "no-exiftool");
  }
  void TearDown() override {
    SetExifToolProgram("");
    ResetConfig();
    ForgetDataFolder();
    TVersionConvert::ResetForTesting();
  }

  // A method list holding one Replace of `search`, written to `path`.
  static void WriteMethodList(const std::string& path, const std::string& search) {
    TBatchMethods methods;
    methods.push_back(TBatchMethodPersist::CreateMethodByName("replace"));
    TJson options = methods.back()->SaveToJSON();
    options["replace"] = search;
    methods.back()->LoadFromJSON(options);
    TNameCollisionRuleFail rule;
    TBatchMethodPersist::SaveMethodFile(path, methods, rule, TBatchMode::Rename, "", true);
  }

  TempDir home_;
  TempDir files_;
};

}  // namespace vant::test
