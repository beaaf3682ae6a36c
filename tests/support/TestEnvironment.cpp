// Redirects the per-user data and configuration folders of every test binary to
// private temporary folders before any test runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/TempDir.h"

namespace {

class DataHomeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<vant::test::TempDir>();
    config_ = std::make_unique<vant::test::TempDir>();
    ::setenv("XDG_DATA_HOME", home_->Path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config_->Path().c_str(), 1);
  }
  void TearDown() override {
    home_.reset();
    config_.reset();
  }

 private:
  std::unique_ptr<vant::test::TempDir> home_;
  std::unique_ptr<vant::test::TempDir> config_;
};

[[maybe_unused]] ::testing::Environment* const kDataHome =
    ::testing::AddGlobalTestEnvironment(new DataHomeEnvironment);

}  // namespace
