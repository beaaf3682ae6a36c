#include "console/ConsoleSignals.h"

#include <signal.h>

#include <gtest/gtest.h>

namespace vant {
namespace {

bool TermBlocked() {
  sigset_t current;
  ::pthread_sigmask(SIG_BLOCK, nullptr, &current);
  return sigismember(&current, SIGTERM) == 1 && sigismember(&current, SIGINT) == 1 &&
         sigismember(&current, SIGHUP) == 1;
}

// vantc holds the termination signals for a real run's file pass only, and lets them go
// when the pass ends or the observer goes (a run that ended by an exception).
TEST(ConsoleSignalsTest, FilePassHoldCoversTheFilePassOnly) {
  ASSERT_FALSE(TermBlocked());
  {
    TFilePassSignalHold hold;
    for (TRunStage stage : {TRunStage::Loading, TRunStage::Analysis, TRunStage::Preview}) {
      hold.StageStarted(stage, 1);
      EXPECT_FALSE(TermBlocked()) << static_cast<int>(stage);
      hold.StageFinished(stage);
    }
    hold.StageStarted(TRunStage::FilePass, 1);
    EXPECT_TRUE(TermBlocked());
    hold.StageFinished(TRunStage::FilePass);
    EXPECT_FALSE(TermBlocked());
    hold.StageStarted(TRunStage::FilePass, 1);
    EXPECT_TRUE(TermBlocked());
  }
  EXPECT_FALSE(TermBlocked());
}

}  // namespace
}  // namespace vant
