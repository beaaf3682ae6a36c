// A fixture for tests that read real files into items and expand tags over them, as
// when files are added to the list: settings at their defaults, and "." as the decimal
// separator of the user's format and of the EXIF reader's numbers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "core/items/text/DateFormat.h"
#include "metadata/Exif.h"
#include "support/TempDir.h"

namespace vant::test {

class LoadedItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    ResetBatchValues();
    SetUserFormatSettings(FormatSettingsFromLocale("C"));
    SetExifDecimalSeparator(".");
  }
  void TearDown() override {
    ResetBatchValues();
    ResetUserFormatSettings();
    ResetConfig();
    SetExifDecimalSeparator(".");
  }

  // An item over a file of these bytes, loaded as when it is added.
  std::unique_ptr<TRenInfo> Loaded(const std::string& name, const std::string& bytes) {
    WriteFile(dir_ / name, bytes);
    auto item = std::make_unique<TRenInfo>(dir_ / name, true);
    item->LoadFileInfo();
    return item;
  }
  std::string Expand(TRenInfo& item, std::string_view pattern) {
    SetBatchValues({&item}, 1, 0);
    return ReplaceTags(PrepareTags(pattern), 0, item);
  }

  TempDir dir_;
};

}  // namespace vant::test
