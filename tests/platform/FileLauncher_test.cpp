#include "platform/FileLauncher.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace vant {
namespace {

using namespace std::chrono_literals;
using test::TempDir;
using test::WriteExecutable;

// Every bound below is generous: a test fails on a wrong result, never on speed.
constexpr std::chrono::milliseconds kLong = 60s;

std::vector<std::string> SplitNul(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\0') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// True when the process no longer runs (gone, or a zombie waiting for its parent).
bool Gone(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

long FirstNumber(const std::string& text) {
  long n = -1;
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

TEST(FileLauncherTest, PassesArgumentsVerbatimAndCapturesBothStreams) {
  TempDir dir;
  std::string prog = dir / "args.sh";
  // Arguments NUL-separated on stdout; standard input, process group and exit code
  // reported on stderr.
  WriteExecutable(prog,
                  "#!/bin/sh\n"
                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done\n"
                  "if read -r line; then echo stdin-had-data >&2; else echo stdin-empty >&2; fi\n"
                  "echo \"pid=$$ pgrp=$(cut -d' ' -f5 /proc/$$/stat)\" >&2\n"
                  "exit 3\n");
  const std::vector<std::string> args = {"plain", "two words", "q\"uote's", "$HOME", "*", "", "-x", "line\nbreak"};
  TProcessResult r;
  TProcessTimeout p;
  EXPECT_FALSE(p.RunWithTimeout(prog, args, kLong, r));
  EXPECT_TRUE(r.Started);
  EXPECT_FALSE(r.TimedOut);
  EXPECT_EQ(r.ExitStatus, 3);
  EXPECT_EQ(SplitNul(r.Output), args);
  EXPECT_NE(r.ErrorOutput.find("stdin-empty"), std::string::npos) << r.ErrorOutput;
  // Own process group: the group id is the child's own pid.
  size_t pidAt = r.ErrorOutput.find("pid=");
  size_t grpAt = r.ErrorOutput.find("pgrp=");
  ASSERT_NE(pidAt, std::string::npos);
  ASSERT_NE(grpAt, std::string::npos);
  EXPECT_EQ(FirstNumber(r.ErrorOutput.substr(pidAt + 4)), FirstNumber(r.ErrorOutput.substr(grpAt + 5)));
}

TEST(FileLauncherTest, FailuresRaiseUnlessAskedNotTo) {
  TempDir dir;
  std::string failing = dir / "fail.sh";
  WriteExecutable(failing, "#!/bin/sh\necho partial\nexit 1\n");
  std::string missing = dir / "no-such-program";
  struct Case {
    std::string program;
    bool started;
  };
  for (const Case& c : {Case{failing, true}, Case{missing, false}}) {
    SCOPED_TRACE(c.program);
    try {
      TFileLauncher::RunHidden(c.program, {}, kLong, false);
      ADD_FAILURE() << "no exception";
    } catch (const EFileLauncherException& e) {
      EXPECT_EQ(std::string(e.what()), "Failed to open: " + c.program);
    }
    TProcessResult r;
    std::string out = TFileLauncher::RunHidden(c.program, {}, kLong, true, &r);
    EXPECT_EQ(r.Started, c.started);
    EXPECT_EQ(out, c.started ? "partial\n" : "");
  }
  EXPECT_THROW(TFileLauncher::LaunchArgs(failing, {}), EFileLauncherException);
  EXPECT_NO_THROW(TFileLauncher::Launch("true", "ignored"));
}

TEST(FileLauncherTest, DrainsTenMegabytesOnBothPipes) {
  // Standard error is filled first: a reader that waited on standard output alone
  // would block for ever while the child blocks on a full error pipe.
  TempDir dir;
  std::string prog = dir / "flood.sh";
  WriteExecutable(prog,
                  "#!/bin/sh\n"
                  "head -c 10485760 /dev/zero | tr '\\0' e >&2\n"
                  "head -c 10485760 /dev/zero | tr '\\0' o\n");
  TProcessResult r;
  TFileLauncher::RunHidden(prog, {}, kLong, false, &r);
  EXPECT_TRUE(r.Succeeded());
  EXPECT_EQ(r.Output.size(), 10485760u);
  EXPECT_EQ(r.ErrorOutput.size(), 10485760u);
  EXPECT_EQ(r.Output.find_first_not_of('o'), std::string::npos);
  EXPECT_EQ(r.ErrorOutput.find_first_not_of('e'), std::string::npos);
}

TEST(FileLauncherTest, TimeOutStopsTheWholeGroup) {
  // The second script ignores SIGTERM, so only the SIGKILL that follows ends it.
  TempDir dir;
  for (std::string_view trap : {"", "trap '' TERM\n"}) {
    SCOPED_TRACE(trap);
    std::string prog = dir / "slow.sh";
    WriteExecutable(prog, "#!/bin/sh\n" + std::string(trap) +
                              "sleep 120 &\n"
                              "echo $!\n"
                              "echo started >&2\n"
                              "while :; do sleep 1; done\n");
    TProcessResult r;
    TProcessTimeout p;
    EXPECT_FALSE(p.RunWithTimeout(prog, {}, 500ms, r));
    EXPECT_TRUE(r.Started);
    EXPECT_TRUE(r.TimedOut);
    EXPECT_TRUE(p.TimedOut);
    EXPECT_EQ(r.ExitStatus, 255);
    // What came before the time-out is kept.
    EXPECT_EQ(r.ErrorOutput, "started\n");
    long helper = FirstNumber(r.Output);
    ASSERT_GT(helper, 0) << r.Output;
    // The helper was in the group; give the kernel a moment to finish it.
    for (int i = 0; i < 200 && !Gone(helper); ++i) ::usleep(10000);
    EXPECT_TRUE(Gone(helper)) << helper;
    EXPECT_THROW(TFileLauncher::RunHidden(prog, {}, 200ms, false), EFileLauncherException);
  }
}

TEST(FileLauncherTest, KeepWaitingIsAskedWhileTheChildRunsAndFalseStopsTheGroup) {
  // The caller's wait is asked again and again while the script runs (its own events
  // go on meanwhile); once it has seen the first line it says stop: the group ends,
  // what was printed is kept, and the run counts as cancelled, not timed out.
  TempDir dir;
  std::string prog = dir / "hang.sh";
  WriteExecutable(prog, "#!/bin/sh\nsleep 120 &\necho $!\nwhile :; do sleep 1; done\n");
  TProcessResult r;
  TProcessTimeout p;
  int asked = 0;
  p.KeepWaiting = [&] {
    ++asked;
    return r.Output.empty();
  };
  EXPECT_FALSE(p.RunWithTimeout(prog, {}, kLong, r));
  EXPECT_TRUE(r.Started);
  EXPECT_TRUE(r.Cancelled);
  EXPECT_FALSE(r.TimedOut);
  EXPECT_EQ(r.ExitStatus, 255);
  EXPECT_GE(asked, 1);
  const long helper = FirstNumber(r.Output);
  ASSERT_GT(helper, 0) << r.Output;
  for (int i = 0; i < 200 && !Gone(helper); ++i) ::usleep(10000);
  EXPECT_TRUE(Gone(helper)) << helper;
}

TEST(FileLauncherTest, DoesNotWaitForAHelperThatHoldsThePipe) {
  // The program ends at once but leaves a helper holding both pipes for 20 seconds.
  // Waiting for end-of-file would time the run out (and catch "late").
  TempDir dir;
  std::string prog = dir / "leave.sh";
  WriteExecutable(prog,
                  "#!/bin/sh\n"
                  "echo early\n"
                  "(sleep 20; echo late) &\n"
                  "exit 0\n");
  TProcessResult r;
  TProcessTimeout p;
  EXPECT_TRUE(p.RunWithTimeout(prog, {}, 15s, r));
  EXPECT_FALSE(r.TimedOut);
  EXPECT_EQ(r.Output, "early\n");
}

TEST(FileLauncherTest, ChildDoesNotInheritOurBlockedOrIgnoredSignals) {
  // The console blocks SIGTERM around its file pass and ignores SIGPIPE; a child must
  // start with neither, or a time-out could not stop it and a closed pipe would not
  // end it.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  ASSERT_EQ(sigprocmask(SIG_BLOCK, &block, &old), 0);
  auto oldPipe = ::signal(SIGPIPE, SIG_IGN);
  TProcessResult r;
  TFileLauncher::RunHidden("grep", {"-E", "^Sig(Blk|Ign):", "/proc/self/status"}, kLong, true, &r);
  ::signal(SIGPIPE, oldPipe);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  ASSERT_TRUE(r.Succeeded()) << r.ErrorOutput;
  for (std::string key : {"SigBlk:", "SigIgn:"}) {
    size_t at = r.Output.find(key);
    ASSERT_NE(at, std::string::npos) << r.Output;
    unsigned long long mask = 0;
    std::string hex = r.Output.substr(at + key.size());
    hex.erase(0, hex.find_first_not_of(" \t"));
    std::from_chars(hex.data(), hex.data() + hex.size(), mask, 16);
    EXPECT_EQ(mask & (1ull << (SIGTERM - 1)), 0u) << key;
    EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << key;
  }
}

}  // namespace
}  // namespace vant
