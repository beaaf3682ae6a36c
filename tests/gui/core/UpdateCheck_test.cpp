// The update check against a loopback HTTP server: the request, the manual check's
// answers, the state file and the background check's start decision and completion.
#include "gui/core/UpdateCheck.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>

#include "core/items/settings/Version.h"
#include "gui/FakeUi.h"
#include "gui/HeldHttpServer.h"
#include "gui/ProcessUntil.h"
#include "platform/IniFile.h"
#include "platform/TextDecode.h"
#include "support/LoopbackHttp.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::LoopbackHttpServer;

using test::ProcessUntil;

// Points the updater at a loopback server through VANTREL_UPDATE_URL and gives each test its own
// folder, state file path and clock. The order of the members matters: server_ answers from
// reply_, and state_ is built from dir_.
class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ClearHttpProxies();
    ::setenv("VANTREL_UPDATE_URL", server_.Url("/vt").c_str(), 1);
  }
  // The environment belongs to the whole process, so a later test would otherwise inherit the
  // address of a server that is gone.
  void TearDown() override { ::unsetenv("VANTREL_UPDATE_URL"); }

  // Read anew for each request, so a test changes the server's answer by assigning here. It is
  // declared before server_ and therefore outlives it.
  std::string reply_ = LoopbackHttpServer::Ok("no");
  LoopbackHttpServer server_{[this](const std::string&) { return reply_; }};
  test::TempDir dir_;
  std::string state_ = dir_ / "update";
  // Passed in wherever the time matters, so the real date plays no part; tests move it forward by
  // adding milliseconds.
  TDateTime now_ = EncodeDateTime(2026, 3, 10, 12, 0, 0);

  // A known update found by version 4.03 an hour ago.
  TUpdateState SampleState() const {
    // 4030000 differs from the 4040000 that the request sends, so a round trip that put in the
    // running version instead of the stored one would show.
    return TUpdateState{true, 4030000, now_ - kMsPerHour, "0123456789abcdef0123456789abcdef"};
  }
};

TEST_F(UpdateCheckTest, TheRequestCarriesVersionAndClientAndTheReplyDecides) {
  // The marker counts anywhere in the body. An empty body in a successful reply is still an
  // answer, namely no update, while an error status or bytes that are not HTTP count as a failure.
  const struct {
    std::string Reply;
    TUpdateAnswer Answer;
  } cases[] = {
      {LoopbackHttpServer::Ok("status: [UPDATE] 4.05"), TUpdateAnswer::UpdateAvailable},
      {LoopbackHttpServer::Ok("[update]"), TUpdateAnswer::NoUpdate},  // the marker is case-sensitive
      {LoopbackHttpServer::Ok(""), TUpdateAnswer::NoUpdate},
      {LoopbackHttpServer::Status(500, "Internal Server Error"), TUpdateAnswer::Failed},
      {"garbage", TUpdateAnswer::Failed},
  };
  for (const auto& c : cases) {
    reply_ = c.Reply;
    EXPECT_EQ(TUpdater("0a1b c&d").CheckForUpdate(), c.Answer) << c.Reply;
  }
  // Calling front() on an empty list is undefined, so the test has to stop here if no request
  // arrived.
  ASSERT_FALSE(server_.Targets().empty());
  // The client id "0a1b c&d" must arrive percent-encoded. A raw ampersand would end the cli value
  // at the "c" and start another parameter.
  EXPECT_EQ(server_.Targets().front(), "/vt/softwareupdate.php?obj=16&ver=4040000&cli=0a1b%20c%26d");
}

TEST_F(UpdateCheckTest, TheManualCheckAnswersWithAMessage) {
  {
    reply_ = LoopbackHttpServer::Ok("nothing new");
    test::FakeUi ui;
    RunManualUpdateCheck(ui);
    EXPECT_EQ(ui.OnlyMessage(), "There are no new version of Vantrel at this time.");
    EXPECT_EQ(ui.Messages.front().Kind, TMessageKind::Information);
  }
  for (TAnswer answer : {TAnswer::Yes, TAnswer::No}) {
    reply_ = LoopbackHttpServer::Ok("[UPDATE]");
    test::FakeUi ui;
    // Queued before the call, because the question is asked and answered before
    // RunManualUpdateCheck returns.
    ui.Answers.push_back(answer);
    RunManualUpdateCheck(ui);
    ASSERT_EQ(ui.Questions.size(), 1u);
    EXPECT_EQ(ui.Questions[0], "A new version of Vantrel is available.\n\nWould you like to download the new version?");
    EXPECT_EQ(ui.OpenedUrls, answer == TAnswer::Yes ? std::vector<std::string>{UpdateDownloadUrl()}
                                                    : std::vector<std::string>{});
  }
  {
    reply_ = LoopbackHttpServer::Status(503, "Service Unavailable");
    test::FakeUi ui;
    RunManualUpdateCheck(ui);
    EXPECT_EQ(ui.OnlyMessage(), "Error\n\nCould not check for updates.");
    EXPECT_EQ(ui.Messages.front().Kind, TMessageKind::Error);
  }
  // The manual check sends no client id and keeps away from the state file.
  for (const std::string& target : server_.Targets()) EXPECT_TRUE(target.ends_with("&cli=")) << target;
  EXPECT_FALSE(test::Exists(state_));
}

// The user waits for the manual check beside the window: it paints and its timers run
// while the endpoint thinks (here it answers only once the window had turns, which a
// check that held the window would never give it), and the adding window's Cancel
// ends the wait at once, without an answer nobody gave.
TEST_F(UpdateCheckTest, TheManualCheckWaitsBesideTheWindowAndItsCancelEndsIt) {
  {
    test::HeldHttpServer slow(LoopbackHttpServer::Ok("[UPDATE]"));
    ::setenv("VANTREL_UPDATE_URL", slow.Url("/vt").c_str(), 1);
    test::FakeUi ui;
    ui.Answers.push_back(TAnswer::No);
    // The last argument puts off the progress window; with a delay this long the reply comes first
    // and no window is recorded.
    RunManualUpdateCheck(ui, DefaultUpdateFetcher(), 60000);
    EXPECT_GE(slow.Turns(), 3);
    EXPECT_EQ(ui.Questions.size(), 1u);
    EXPECT_TRUE(ui.ProgressWindows.empty());
  }
  {
    test::HeldHttpServer silent(LoopbackHttpServer::Ok("[UPDATE]"), 0);
    ::setenv("VANTREL_UPDATE_URL", silent.Url("/vt").c_str(), 1);
    test::FakeUi ui;
    // Cancel waits until the request has reached the server, so it ends a wait that is really
    // under way and not one that never began.
    ui.CancelWhen = [&silent] { return silent.Asked(); };
    RunManualUpdateCheck(ui);  // the adding window after its usual delay
    EXPECT_TRUE(silent.Asked());
    ASSERT_EQ(ui.ProgressWindows.size(), 1u);
    EXPECT_EQ(ui.ProgressWindows[0].Text, "Checking for a new version...");
    // The record of the window stays in the list after it closes, so its Open flag is what shows
    // that the cancelled check took it down.
    EXPECT_FALSE(ui.ProgressWindows[0].Open);
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_TRUE(ui.Questions.empty());
  }
}

// The state file is UTF-16 with a byte-order mark; one an earlier build wrote in UTF-8
// reads alike.
TEST_F(UpdateCheckTest, TheStateFileIsWrittenInUtf16AndReadInEither) {
  const TUpdateState state = SampleState();
  WriteUpdateState(state_, state);
  const std::string bytes = test::ReadFile(state_);
  ASSERT_GE(bytes.size(), 4u);
  // The length 4 is needed because the text holds a zero byte: FF FE is the little-endian mark and
  // 5B 00 is the bracket. Without the length the string would end after the bracket.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE[\0", 4));
  EXPECT_EQ(DecodeTextBytes(bytes),
            "[update]\nhas_update=1\ncurrentversion=4030000\ntime=2026-03-10 11:00:00\n"
            "client=0123456789abcdef0123456789abcdef\n");
  // Puts the same text back as UTF-8 without a mark, so only the encoding differs between the two
  // reads.
  test::WriteFile(state_, DecodeTextBytes(bytes));
  const TUpdateState utf8 = ReadUpdateState(state_, now_);
  EXPECT_TRUE(utf8.HasUpdate);
  EXPECT_EQ(utf8.CurrentVersion, 4030000);
  EXPECT_EQ(utf8.Time, state.Time);
  EXPECT_EQ(utf8.Client, state.Client);
}

TEST_F(UpdateCheckTest, TheStateFileRoundTrips) {
  const TUpdateState state = SampleState();
  WriteUpdateState(state_, state);
  const TUpdateState read = ReadUpdateState(state_, now_);
  EXPECT_TRUE(read.HasUpdate);
  EXPECT_EQ(read.CurrentVersion, 4030000);
  EXPECT_EQ(read.Time, state.Time);
  EXPECT_EQ(read.Client, state.Client);
  // The raw keys are looked at too, since a writer and a reader that shared one mistake would
  // still agree with each other.
  const TIniFile ini = TIniFile::Load(state_);
  EXPECT_EQ(ini.ReadString("update", "time"), "2026-03-10 11:00:00");
  EXPECT_EQ(ini.ReadString("update", "has_update"), "1");
}

TEST_F(UpdateCheckTest, UnreadableOrFutureTimesCountAsLongAgo) {
  const TUpdateState missing = ReadUpdateState(dir_ / "absent", now_);
  EXPECT_FALSE(missing.HasUpdate);
  // Without a file the version counts as the running one, so it is the missing date, not a version
  // change, that leads to a check.
  EXPECT_EQ(missing.CurrentVersion, kProgramVersion);
  EXPECT_EQ(missing.Time, kNoDate);
  EXPECT_EQ(missing.Client, "");
  // The clock stands at noon on 10 March. 11:00 the next day is 23 hours ahead and is kept;
  // 12:00:01 is one second past a full day and is dropped. 30 February does not roll over into
  // March but counts as no date.
  const struct {
    const char* Time;
    TDateTime Expected;
  } cases[] = {
      {"2026-03-11 11:00:00", EncodeDateTime(2026, 3, 11, 11, 0, 0)},  // less than a day ahead: kept
      {"2026-03-11 12:00:01", kNoDate},                                  // more than a day ahead
      {"2026-02-30 10:00:00", kNoDate},
      {"yesterday", kNoDate},
  };
  for (const auto& c : cases) {
    test::WriteFile(state_, std::string("[update]\ntime=") + c.Time + "\n");
    EXPECT_EQ(ReadUpdateState(state_, now_).Time, c.Expected) << c.Time;
  }
}

TEST_F(UpdateCheckTest, TheStartDecisionFollowsAgeVersionAndAnswer) {
  // A stored answer is used only if it is fresh and comes from the running version; only then does
  // HasUpdate choose between the banner and nothing. An hour-old answer from 4030000 is checked
  // again whatever it said.
  const struct {
    bool HasUpdate;
    int64_t Version;
    TDateTime Age;
    TUpdateStart Expected;
  } cases[] = {
      {true, kProgramVersion, kMsPerHour, TUpdateStart::ShowBanner},
      {false, kProgramVersion, kMsPerHour, TUpdateStart::Nothing},
      {true, kProgramVersion, 2 * kMsPerDay, TUpdateStart::Check},
      {false, kProgramVersion, 2 * kMsPerDay, TUpdateStart::Check},
      {false, 4030000, kMsPerHour, TUpdateStart::Check},
      {true, 4030000, kMsPerHour, TUpdateStart::Check},
  };
  for (const auto& c : cases) {
    TUpdateState state;
    state.HasUpdate = c.HasUpdate;
    state.CurrentVersion = c.Version;
    state.Time = now_ - c.Age;
    EXPECT_EQ(DecideUpdateStart(state, now_), c.Expected) << c.HasUpdate << " " << c.Version << " " << c.Age;
  }
  EXPECT_EQ(DecideUpdateStart(TUpdateState{}, now_), TUpdateStart::Check);  // never checked
}

// One program start: the background check over the state file, with the clock at now_.
struct StartResult {
  // One entry for each call of the completion, so an empty list means it was not called, which is
  // not the same as a single false.
  std::vector<bool> Done;
  size_t Requests = 0;
};

class BackgroundUpdateTest : public UpdateCheckTest {
 protected:
  // Runs one check to its end and reports its callbacks and requests. The inner block destroys the
  // check before the requests are counted and before result, which the callback writes to, is
  // returned.
  StartResult StartOnce() {
    StartResult result;
    // The server's list grows over the whole test, so only the difference belongs to this start.
    const size_t before = server_.Targets().size();
    {
      TBackgroundUpdateCheck check(DefaultUpdateFetcher(), [this] { return state_; }, [this] { return now_; });
      check.Start([&](bool available) { result.Done.push_back(available); });
      // Turns the event loop until the check is over; a start that needs no request ends the wait
      // as well.
      EXPECT_TRUE(ProcessUntil([&] { return !check.Running(); }));
    }
    result.Requests = server_.Targets().size() - before;
    return result;
  }
  // Writes a state that already has a 32-character client id, so these starts are not first
  // starts.
  void Store(bool hasUpdate, int64_t version, TDateTime time) {
    WriteUpdateState(state_, TUpdateState{hasUpdate, version, time, "ffffffffffffffffffffffffffffffff"});
  }
};

TEST_F(BackgroundUpdateTest, AFirstStartMakesAClientIdThatStays) {
  reply_ = LoopbackHttpServer::Ok("[UPDATE]");
  const StartResult first = StartOnce();
  EXPECT_EQ(first.Requests, 1u);
  EXPECT_EQ(first.Done, std::vector<bool>{true});
  const TUpdateState state = ReadUpdateState(state_, now_);
  EXPECT_EQ(state.Client.size(), 32u);
  EXPECT_EQ(state.Client.find_first_not_of("0123456789abcdef"), std::string::npos) << state.Client;
  // The id sent must be the id stored, or the next start would appear as another client.
  EXPECT_TRUE(server_.Targets().back().ends_with("&cli=" + state.Client));
  EXPECT_TRUE(state.HasUpdate);
  EXPECT_EQ(state.Time, now_);
  EXPECT_EQ(state.CurrentVersion, kProgramVersion);

  // Two days later the next check asks again, with the same id.
  now_ += 2 * kMsPerDay;
  reply_ = LoopbackHttpServer::Ok("none");
  const StartResult second = StartOnce();
  EXPECT_EQ(second.Requests, 1u);
  EXPECT_EQ(second.Done, std::vector<bool>{false});
  EXPECT_EQ(ReadUpdateState(state_, now_).Client, state.Client);
  EXPECT_FALSE(ReadUpdateState(state_, now_).HasUpdate);
}

TEST_F(BackgroundUpdateTest, AStoredAnswerOfLessThanADayIsUsedWithoutARequest) {
  Store(true, kProgramVersion, now_ - kMsPerHour);
  StartResult known = StartOnce();
  EXPECT_EQ(known.Requests, 0u);
  EXPECT_EQ(known.Done, std::vector<bool>{true});

  Store(false, kProgramVersion, now_ - kMsPerHour);
  StartResult none = StartOnce();
  EXPECT_EQ(none.Requests, 0u);
  // A fresh stored "no" ends without a callback, whereas a check that ran and found nothing calls
  // back with false.
  EXPECT_TRUE(none.Done.empty());

  reply_ = LoopbackHttpServer::Ok("[UPDATE]");
  Store(false, 4030000, now_ - kMsPerHour);
  StartResult otherVersion = StartOnce();
  EXPECT_EQ(otherVersion.Requests, 1u);
  EXPECT_EQ(otherVersion.Done, std::vector<bool>{true});
  // The new answer is stored under the running version, so the next start can use it without
  // asking again.
  EXPECT_EQ(ReadUpdateState(state_, now_).CurrentVersion, kProgramVersion);
}

TEST_F(BackgroundUpdateTest, AFailedCheckWaitsADay) {
  Store(true, kProgramVersion, now_ - 2 * kMsPerDay);
  reply_ = LoopbackHttpServer::Status(500, "Internal Server Error");
  const StartResult failed = StartOnce();
  EXPECT_EQ(failed.Requests, 1u);
  EXPECT_EQ(failed.Done, std::vector<bool>{false});
  // The failure replaces the earlier "yes", so no banner rests on an answer that could not be
  // confirmed.
  EXPECT_FALSE(ReadUpdateState(state_, now_).HasUpdate);
  // The time of the failed attempt is stored like that of a good one, and this is what holds off
  // the next request.
  EXPECT_EQ(ReadUpdateState(state_, now_).Time, now_);

  // This start comes 23 hours 59 minutes after the failure and sends nothing. Two minutes more
  // make it 24 hours and one minute, and a request goes out. The quiet start between them must not
  // renew the stored time, or the last one would find it two minutes old.
  now_ += kMsPerDay - kMsPerMinute;
  EXPECT_EQ(StartOnce().Requests, 0u);
  now_ += 2 * kMsPerMinute;
  EXPECT_EQ(StartOnce().Requests, 1u);
}

TEST_F(BackgroundUpdateTest, ClosingCancelsARunningRequestAndWaitsForIt) {
  // Atomic because the fetcher sets them on another thread while the test's thread reads them.
  std::atomic<bool> entered{false};
  std::atomic<bool> sawCancel{false};
  // Stands in for a request that ends only by being cancelled. Run on the caller's thread it would
  // never let Start return.
  const TUrlFetcher blocking = [&](const std::string&, const std::atomic<bool>& cancel) {
    entered = true;
    while (!cancel) std::this_thread::yield();
    sawCancel = true;
    return std::optional<std::string>();
  };
  bool called = false;
  {
    TBackgroundUpdateCheck check(blocking, [this] { return state_; }, [this] { return now_; });
    check.Start([&](bool) { called = true; });
    // The check may be destroyed only once the fetcher is inside its loop; otherwise sawCancel
    // could stay false because the fetcher never ran.
    EXPECT_TRUE(ProcessUntil([&] { return entered.load(); }));
    EXPECT_TRUE(check.Running());
  }
  // Read straight after the check's destruction, so it holds only if the destructor both sets the
  // cancel flag and waits for the fetcher. The fetcher also uses locals of this test, which must
  // outlive it.
  EXPECT_TRUE(sawCancel);
  // Delivers whatever completion might still be queued, so that the next line proves more than
  // that the event loop had no turn.
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace vant
