/*
 * Asks a server whether a newer version exists, either in the background at most about once a day
 * or when the user requests it. In both cases TUpdater makes the request on a worker thread and
 * boils the reply down to one of three answers. The background check first consults a small state
 * file to see whether a request is due; its answer is queued to the main thread, which joins the
 * worker, saves the new state and then reports. The manual check leaves that file alone and keeps
 * the window alive while it waits.
 */
#include "gui/core/UpdateCheck.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QUuid>

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Version.h"
#include "core/items/system/Lang.h"
#include "gui/core/ProgramInfo.h"
#include "gui/core/Ui.h"
#include "platform/Http.h"
#include "platform/IniFile.h"

namespace vant {

namespace {

constexpr std::string_view kSection = "update";
constexpr std::string_view kUpdateMarker = "[UPDATE]";
// The query's fixed product number.
constexpr int kProductNumber = 16;

// The user may wait for the manual check, and the window waits for the background
// one when it closes: both are bounded well below the general HTTP limits. The reply
// is a short text.
constexpr long kUpdateConnectTimeoutSeconds = 10;
constexpr long kUpdateTotalTimeoutSeconds = 20;
constexpr size_t kMaxUpdateReply = 64u << 10;
// How often the window gets a turn while the user waits for the manual check.
constexpr std::chrono::milliseconds kManualCheckTurn{20};

// Works on bytes, so a UTF-8 character becomes several escapes. A space, 0x20, gives the digits 2
// and 0, hence "%20". The loop variable is unsigned because isalnum() and the index into kHex must
// not get a negative value.
std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string ToDecimal(int64_t value) {
  // The longest int64_t takes 20 characters with its sign, so the conversion cannot run out of
  // room and ec needs no look.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, end);
}

}  // namespace

TUrlFetcher DefaultUpdateFetcher() {
  return [](const std::string& url, const std::atomic<bool>& cancel) {
    THttpLimits limits;
    limits.ConnectTimeoutSeconds = kUpdateConnectTimeoutSeconds;
    limits.TotalTimeoutSeconds = kUpdateTotalTimeoutSeconds;
    limits.MaxReplyBytes = kMaxUpdateReply;
    // Only the address is kept, so the caller's flag has to live until the fetch returns.
    limits.Cancel = &cancel;
    return TryFetchUrlText(url, limits);
  };
}

std::string UpdateEndpointBase() {
  const char* custom = std::getenv("VANTREL_UPDATE_URL");
  // A variable that is set but empty counts as not set.
  std::string base = custom && *custom ? std::string(custom) : std::string(MakerWebsiteUrl());
  if (!base.ends_with('/')) base += '/';
  return base;
}

std::string UpdateRequestUrl(const std::string& clientId) {
  return UpdateEndpointBase() + "softwareupdate.php?obj=" + ToDecimal(kProductNumber) +
         "&ver=" + ToDecimal(kProgramVersion) + "&cli=" + PercentEncode(clientId);
}

// Takes no notice of VANTREL_UPDATE_URL, which redirects the check alone. No slash is added, so
// MakerWebsiteUrl() has to end with one.
std::string UpdateDownloadUrl() { return std::string(MakerWebsiteUrl()) + "download/"; }

TUpdater::TUpdater(std::string clientId, TUrlFetcher fetch)
    : clientId_(std::move(clientId)), fetch_(std::move(fetch)) {}

// The marker may stand anywhere in the reply; a reply without it, even an empty one, means no
// update. Exceptions become Failed because this runs on worker threads, where one that escaped
// would end the program.
TUpdateAnswer TUpdater::CheckForUpdate(const std::atomic<bool>& cancel) const {
  try {
    const std::optional<std::string> reply = fetch_(UpdateRequestUrl(clientId_), cancel);
    if (!reply) return TUpdateAnswer::Failed;
    return reply->find(kUpdateMarker) != std::string::npos ? TUpdateAnswer::UpdateAvailable
                                                           : TUpdateAnswer::NoUpdate;
  } catch (...) {
    return TUpdateAnswer::Failed;
  }
}

TUpdateAnswer TUpdater::CheckForUpdate() const {
  const std::atomic<bool> never{false};
  return CheckForUpdate(never);
}

TUpdateState ReadUpdateState(const std::string& path, TDateTime now) {
  TUpdateState state;
  state.CurrentVersion = kProgramVersion;
  TIniFile ini;
  try {
    ini = TIniFile::Load(path);
  } catch (...) {
    // A file that cannot be loaded is no error: the caller gets a state without a client id, set
    // to the running version.
    return state;
  }
  state.HasUpdate = ini.ReadInteger(kSection, "has_update", 0) != 0;
  state.CurrentVersion = ini.ReadInteger(kSection, "currentversion", kProgramVersion);
  try {
    state.Time = IsoTextToDateTime(ini.ReadString(kSection, "time"));
  } catch (...) {
    state.Time = kNoDate;
  }
  // A time far ahead, as after the clock was set back, would pass for a recent check until that
  // date came. One 12 hours ahead is kept, one 3 days ahead is dropped.
  if (state.Time > now + kMsPerDay) state.Time = kNoDate;
  state.Client = ini.ReadString(kSection, "client");
  return state;
}

void WriteUpdateState(const std::string& path, const TUpdateState& state) {
  // Starts from an empty file, so anything else the old one held is gone after the save.
  TIniFile ini;
  ini.WriteInteger(kSection, "has_update", state.HasUpdate ? 1 : 0);
  ini.WriteInteger(kSection, "currentversion", state.CurrentVersion);
  ini.WriteString(kSection, "time", state.Time == kNoDate ? std::string() : DateTimeToIsoText(state.Time));
  ini.WriteString(kSection, "client", state.Client);
  ini.Save(path, TIniEncoding::Utf16LE);
}

// The Id128 form is 32 hex digits without braces or dashes, so PercentEncode() leaves it unchanged
// in the URL.
std::string NewClientId() { return QUuid::createUuid().toString(QUuid::Id128).toStdString(); }

// A stored result counts only for the version that wrote it, so the first start after an upgrade
// checks again. With the same version, a result 3 hours old shows the banner or does nothing,
// depending on HasUpdate; one 25 hours old leads to a new check.
TUpdateStart DecideUpdateStart(const TUpdateState& state, TDateTime now) {
  const bool sameVersion = state.CurrentVersion == kProgramVersion;
  const TDateTime dayAgo = now - kMsPerDay;
  if (state.HasUpdate && sameVersion && state.Time > dayAgo) return TUpdateStart::ShowBanner;
  if (state.Time >= dayAgo && sameVersion) return TUpdateStart::Nothing;
  return TUpdateStart::Check;
}

TBackgroundUpdateCheck::TBackgroundUpdateCheck(TUrlFetcher fetch, std::function<std::string()> statePath,
                                               std::function<TDateTime()> clock)
    : fetch_(std::move(fetch)), statePath_(std::move(statePath)), clock_(std::move(clock)) {
  if (!statePath_) statePath_ = [] { return GetAppPath(apUpdate); };
}

TBackgroundUpdateCheck::~TBackgroundUpdateCheck() {
  // Set before the join, so a running request can stop early instead of holding up the close until
  // its time limit.
  cancel_ = true;
  if (worker_.joinable()) worker_.join();
}

void TBackgroundUpdateCheck::Start(std::function<void(bool)> done) {
  // One check per object: a second call returns without ever calling its `done`.
  if (started_) return;
  started_ = true;
  TUpdateState state;
  try {
    const std::string path = statePath_();
    state = ReadUpdateState(path, clock_());
    if (state.Client.empty()) {
      state.Client = NewClientId();
      // Saved before the request, so later checks send the same id even if this one fails.
      WriteUpdateState(path, state);
    }
  } catch (...) {
    // Errors while writing the state are not the user's concern; the check goes on
    // with what was read.
  }
  switch (DecideUpdateStart(state, clock_())) {
    case TUpdateStart::ShowBanner:
      done(true);
      return;
    case TUpdateStart::Nothing:
      // `done` is not called at all in this case.
      return;
    case TUpdateStart::Check:
      break;
  }
  // The worker sees only its own copies (the client id, the fetcher) and the cancel
  // flag; it touches neither the configuration nor any window.
  worker_ = std::thread([this, updater = TUpdater(state.Client, fetch_), done = std::move(done)] {
    const TUpdateAnswer answer = updater.CheckForUpdate(cancel_);
    // Queued to mainThread_, so Complete() runs in that object's thread; Qt drops the call if the
    // object is destroyed first.
    QMetaObject::invokeMethod(
        &mainThread_, [this, answer, done] { Complete(answer, done); }, Qt::QueuedConnection);
  });
}

void TBackgroundUpdateCheck::Complete(TUpdateAnswer answer, const std::function<void(bool)>& done) {
  // Queuing this call was the worker's last step, so the join hardly waits.
  if (worker_.joinable()) worker_.join();
  finished_ = true;
  const bool available = answer == TUpdateAnswer::UpdateAvailable;
  // A failure counts as "no newer version": the next automatic check waits a day.
  try {
    const std::string path = statePath_();
    const TDateTime now = clock_();
    // Read again so that the client id in the file survives the rewrite.
    TUpdateState state = ReadUpdateState(path, now);
    state.Time = now;
    state.CurrentVersion = kProgramVersion;
    state.HasUpdate = available;
    WriteUpdateState(path, state);
  } catch (...) {
  }
  // Outside the try block, so the caller hears the answer even when the state could not be saved.
  done(available);
}

void RunManualUpdateCheck(IUi& ui, const TUrlFetcher& fetch, int showAfterMs) {
  // The worker sees its own copy of the request and this state, which it outlives:
  // it is joined below however the wait ended.
  struct TState {
    std::atomic<bool> Cancel{false};
    TWorkDone Done;
    TUpdateAnswer Answer = TUpdateAnswer::Failed;
  } shared;
  TState* const state = &shared;
  std::thread worker([state, updater = TUpdater(std::string(), fetch)] {
    state->Answer = updater.CheckForUpdate(state->Cancel);
    // Set after Answer is written. Answer is read only after the join, so it needs no atomic.
    state->Done.Set();
  });
  bool answered = false;
  {
    // Override cursors need a QGuiApplication; under a plain QCoreApplication the cast gives null
    // and the cursor is left alone.
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor) QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    TWindowWait wait(ui, "txtcheckingnewversion");
    wait.ShowAfterMs = showAfterMs;
    answered = WaitBeside(
        state->Done, [&wait] { return wait.Turn(0, 0); }, kManualCheckTurn);
    wait.End();
    if (!answered) {
      // Cancelled: the request ends at its next look at the flag (within a second);
      // the window keeps painting until then.
      state->Cancel = true;
      WaitBeside(
          state->Done,
          [] {
            // User input is held back, so nothing new can be started from the window while the
            // cancelled request winds down.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
          },
          kManualCheckTurn);
    }
    if (cursor) QGuiApplication::restoreOverrideCursor();
  }
  // `shared` lives on this stack frame, so the worker has to end before the function returns.
  worker.join();
  // After a cancel the user is told nothing, even if an answer came in meanwhile.
  if (!answered) return;
  switch (state->Answer) {
    case TUpdateAnswer::NoUpdate:
      ui.ShowMessage(TMessageKind::Information, TLang::Text("msg_info_nonewversion"));
      break;
    case TUpdateAnswer::UpdateAvailable:
      if (ui.Ask(TLang::Text("msg_info_newversion"), TQuestionButtons::YesNo) == TAnswer::Yes) {
        ui.OpenUrl(UpdateDownloadUrl());
      }
      break;
    case TUpdateAnswer::Failed:
      ui.ShowMessage(TMessageKind::Error, TLang::Text("msg_error_checkupdates"));
      break;
  }
}

}  // namespace vant
