// Shared by the method tests: a work list of items whose new names start as given, and
// a fixture that resets the settings and the batch values around each test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/tags/BatchValues.h"
#include "core/methods/BatchMethod.h"

namespace vant::test {

// Items in "/data/" named as given (files unless said), in one work list that is also
// the batch's item list, so counting tags count over it.
class TItems {
 public:
  TItems(std::initializer_list<std::string_view> names, bool isFile = true)
      : TItems(std::vector<std::string_view>(names), isFile) {}
  explicit TItems(const std::vector<std::string_view>& names, bool isFile = true) {
    for (std::string_view name : names) {
      owned_.push_back(std::make_unique<TRenInfo>("/data/" + std::string(name), isFile));
      owned_.back()->NewName = std::string(name);
      owned_.back()->NewPath = "/data/";
      list_.push_back(owned_.back().get());
    }
    SetBatchValues(list_, static_cast<uint32_t>(list_.size()), 0);
  }
  ~TItems() { ResetBatchValues(); }
  TItems(const TItems&) = delete;
  TItems& operator=(const TItems&) = delete;

  const TWorkList& List() const { return list_; }
  TRenInfo& operator[](size_t i) { return *owned_[i]; }
  std::vector<std::string> NewNames() const {
    std::vector<std::string> names;
    for (const auto* item : list_) names.push_back(item->NewName);
    return names;
  }

 private:
  std::vector<std::unique_ptr<TRenInfo>> owned_;
  TWorkList list_;
};

class MethodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    ResetBatchValues();
  }
  void TearDown() override { ResetBatchValues(); }
};

constexpr TApplyTo kName = TApplyTo::Name;
constexpr TApplyTo kExt = TApplyTo::Extension;
constexpr TApplyTo kWhole = TApplyTo::NameAndExtension;

// Runs the method over one file item named `name`: its new name must become `expected`
// with status 100.
inline void ExpectRenames(TBatchMethod& method, std::string_view name, std::string_view expected) {
  TItems items{name};
  method.Execute(items.List(), true);
  EXPECT_EQ(items[0].NewName, expected) << name;
  EXPECT_EQ(items[0].ErrorCode, 100) << name;
}

// Each name a method is created by in method-list files (its identifier, the older
// class name, the caption) gives that method from the process-wide table.
inline void ExpectCreatedByEveryName(std::string_view identifier, std::string_view legacyName,
                                     std::string_view caption) {
  for (std::string_view name : {identifier, legacyName, caption}) {
    std::unique_ptr<TBatchMethod> method = BatchMethods().Create(name);
    ASSERT_NE(method, nullptr) << name;
    EXPECT_EQ(method->GetMethodName(), identifier);
    EXPECT_EQ(method->GetCaption(), caption);
  }
}

// The keys of a saved JSON object, in order.
inline std::vector<std::string> KeysOf(const TJson& obj) {
  std::vector<std::string> keys;
  for (auto it = obj.begin(); it != obj.end(); ++it) keys.push_back(it.key());
  return keys;
}

}  // namespace vant::test
