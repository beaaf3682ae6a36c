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

// A signal the program was started with ignored was held back all the same, and waited
// there as if it had come to stop the run: the run stopped, and the signal then vanished.
TEST(ConsoleSignalsTest, SignalIgnoredAtStartNeitherWaitsNorStopsTheRun) {
  const sighandler_t previous = ::signal(SIGINT, SIG_IGN);
  ASSERT_NE(previous, SIG_ERR);
  {
    TFilePassSignalHold hold;
    hold.StageStarted(TRunStage::FilePass, 1);
    ASSERT_EQ(::raise(SIGINT), 0);
    EXPECT_TRUE(hold.Progress(TRunStage::FilePass, 0));
    hold.StageFinished(TRunStage::FilePass);
  }
  ::signal(SIGINT, previous);
  ResetTerminationForTesting();
}

}  // namespace
}  // namespace vant
