// The desktop program's runs over photos named by their place names, against a
// place-name service on the loopback interface: a failure the preview shows holds at
// Start, says why, and a slow service is waited for beside the window (its Cancel
// fails the photos), never with the window held.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/system/GeoCoding.h"
#include "gui/HeldHttpServer.h"
#include "gui/RunControlFixture.h"
#include "gui/core/GeoWait.h"
#include "gui/core/MainController.h"
#include "metadata/builders/GpsPhoto.h"
#include "support/LoopbackHttp.h"

namespace vant {
namespace {

using test::LoopbackHttpServer;

class RunControlGeo : public test::RunControlTest {
 protected:
  void SetUp() override {
    RunControlTest::SetUp();
    test::ClearHttpProxies();
    ResetGeoCoding();
    SetGeoWait(&controller_->GeoWaiter());
  }
  void TearDown() override {
    ResetGeoCoding();
    ::unsetenv(kGeoUrlEnvVar);
    RunControlTest::TearDown();
  }

  // Three photos at three places, added under the method "<Name>-<GPS City>-<GPS
  // Country>", with the service at `base`; adding them previews them.
  void AddPhotos(const std::string& base) {
    ::setenv(kGeoUrlEnvVar, base.c_str(), 1);
    test::WriteFile(home_ / "list.vant", test::NewNameMethodList("<Name>-<GPS City>-<GPS Country>"));
    controller_->LoadMethodsFile(home_ / "list.vant", false);
    folder_ = files_ / std::to_string(++folders_) + "/";
    std::vector<std::string> paths;
    for (uint32_t i = 1; i <= 3; ++i) {
      paths.push_back(folder_ + "gps" + std::to_string(i) + ".jpg");
      test::WriteFile(paths.back(), test::GpsPhoto(44 + i, 5));
    }
    controller_->AddToList(paths);
    control_->PreviewTimer().stop();
  }
  std::vector<std::string> ErrorTexts() const {
    std::vector<std::string> texts;
    const TBatchList& list = controller_->Items();
    for (size_t i = 0; i < list.Count(); ++i) texts.push_back(list[i]->GetErrorText());
    return texts;
  }
};

constexpr const char* kPlaces =
    "[{\"city\":\"Lyon\",\"country\":\"France\"},{\"city\":\"Turin\",\"country\":\"Italy\"},"
    "{\"city\":\"Bern\",\"country\":\"Switzerland\"}]";

TEST_F(RunControlGeo, AFailureThePreviewShowsHoldsAtStartAndSaysWhy) {
  LoopbackHttpServer server([](const std::string& target) {
    if (target.starts_with("/garbage/")) return LoopbackHttpServer::Ok("<html>busy</html>");
    return LoopbackHttpServer::Status(500, "Internal Server Error");
  });
  const struct {
    std::string base;
    std::string reason;
  } cases[] = {
      {server.Url("/garbage/"), "the reply is not a list of places"},
      {server.Url("/error/"), "HTTP status 500"},
      {test::ClosedPortUrl(), "the server could not be reached"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    TearDown();
    SetUp();
    windows_ = test::FakeBatchWindows();
    const size_t asked = server.Targets().size();
    AddPhotos(c.base);
    const std::string shown = "No result from geo server: " + c.reason;
    EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{shown, shown, shown}));
    EXPECT_EQ(control_->StatusTexts().Errors, "3 Errors");
    const std::set<std::string> before = OnDisk();

    // Start: the batch stops at the same three errors, and nothing is renamed.
    windows_.SkipErrors = false;
    control_->StartBatch();
    ASSERT_EQ(windows_.ErrorQuestions.size(), 1u);
    EXPECT_EQ(windows_.ErrorQuestions[0].Rows.size(), 3u);
    // The question lists each item with its reason, as the grid does.
    EXPECT_EQ(windows_.ErrorQuestions[0].Rows[0].second, "(119) " + shown);
    EXPECT_EQ(OnDisk(), before);
    EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{shown, shown, shown}));
    // The preview asked once; Start asked nothing more.
    if (c.base.starts_with(server.Url("/"))) {
      EXPECT_EQ(server.Targets().size(), asked + 1);
    }
  }
}

// The window keeps its turns while the service thinks: it answers only once the window
// has had some, which a look-up that held the window would never give it.
TEST_F(RunControlGeo, ASlowServiceIsWaitedForBesideTheWindow) {
  test::HeldHttpServer slow(LoopbackHttpServer::Ok(kPlaces));
  controller_->GeoWaiter().ShowAfterMs = 60000;
  AddPhotos(slow.Url("/slow/"));
  EXPECT_GE(slow.Turns(), 3);
  EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{"OK", "OK", "OK"}));
  ASSERT_EQ(controller_->Items().Count(), 3u);
  EXPECT_EQ(controller_->Items()[1]->NewName, "gps2-Turin-Italy.jpg");
  EXPECT_EQ(slow.Requests(), 1u);

  control_->StartBatch();
  EXPECT_EQ(OnDisk(),
            (std::set<std::string>{"gps1-Lyon-France.jpg", "gps2-Turin-Italy.jpg", "gps3-Bern-Switzerland.jpg"}));
  EXPECT_EQ(slow.Requests(), 1u);
}

TEST_F(RunControlGeo, CancellingTheWaitFailsThePhotosAndIsRememberedForAWhile) {
  test::HeldHttpServer silent(LoopbackHttpServer::Ok(kPlaces), 0);
  controller_->GeoWaiter().ShowAfterMs = 0;
  ui_.CancelWhen = [&silent] { return silent.Asked(); };
  AddPhotos(silent.Url("/silent/"));
  const std::string shown = "No result from geo server: the look-up was cancelled";
  EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{shown, shown, shown}));
  ASSERT_EQ(ui_.ProgressWindows.size(), 1u);
  EXPECT_EQ(ui_.ProgressWindows[0].Text, "Looking up place names...");
  EXPECT_FALSE(ui_.ProgressWindows[0].Open);
  silent.Release();
  ui_.CancelWhen = nullptr;  // nobody cancels from now on

  // The next preview (a keystroke) does not ask again, and Start stops at the errors.
  control_->RunBatch(true);
  EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{shown, shown, shown}));
  windows_.SkipErrors = false;
  control_->StartBatch();
  EXPECT_EQ(windows_.ErrorQuestions.size(), 1u);
  EXPECT_EQ(silent.Requests(), 1u);
  EXPECT_EQ(ui_.ProgressWindows.size(), 1u);

  // "Refresh" asks again.
  control_->RefreshItems();
  EXPECT_EQ(ErrorTexts(), (std::vector<std::string>{"OK", "OK", "OK"}));
  EXPECT_EQ(silent.Requests(), 2u);
}

}  // namespace
}  // namespace vant
