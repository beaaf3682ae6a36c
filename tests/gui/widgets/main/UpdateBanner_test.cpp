// The banner that tells of a new version, and the update check it owns.
#include "gui/widgets/main/UpdateBanner.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <functional>
#include <memory>

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/core/UpdateCheck.h"

namespace vant {
namespace {

using test::FindChild;

// A check whose answer comes later, as the background request's does; it records
// whether it still exists.
class LaterUpdateCheck : public IUpdateCheck {
 public:
  explicit LaterUpdateCheck(bool& alive) : alive_(alive) { alive_ = true; }
  ~LaterUpdateCheck() override { alive_ = false; }
  void Start(std::function<void(bool)> done) override { Done = std::move(done); }

  std::function<void(bool)> Done;

 private:
  bool& alive_;
};

class UpdateBannerTest : public test::MainWindowTest {};

TEST_F(UpdateBannerTest, AnAnswerArrivingLaterShowsTheBannerAndCloseHidesIt) {
  MutableConfig().CheckForUpdates = true;
  QWidget window;
  auto* banner = new TUpdateBanner(&window);
  EXPECT_EQ(banner->objectName(), QStringLiteral("pnlUpgrade"));
  bool alive = false;
  auto check = std::make_unique<LaterUpdateCheck>(alive);
  LaterUpdateCheck& asked = *check;
  banner->SetUpdateCheck(std::move(check));
  window.show();
  EXPECT_TRUE(banner->isHidden());
  banner->StartCheck();
  ASSERT_TRUE(asked.Done);
  EXPECT_TRUE(banner->isHidden());
  asked.Done(false);
  EXPECT_TRUE(banner->isHidden());
  asked.Done(true);
  EXPECT_TRUE(banner->Shown());
  EXPECT_TRUE(banner->isVisible());

  emit FindChild<QLabel>(*banner, "lblUpdateCloseBtn")->linkActivated(QStringLiteral("close"));
  EXPECT_FALSE(banner->Shown());
  EXPECT_TRUE(banner->isHidden());

  // The check goes with the banner, so no answer can reach a banner that is gone.
  delete banner;
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace vant
