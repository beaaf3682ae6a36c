// UpdateCheck: asking the maker's update endpoint whether a newer version exists.
//
// Three pieces, all without widgets:
//   - the request (TUpdater): one GET of "softwareupdate.php" with the program's
//     version and the client id; a reply holding "[UPDATE]" means yes. It goes
//     through a TUrlFetcher, the seam tests replace (a loopback server or a function),
//     so no test ever reaches the network;
//   - the state file "update" in the data folder (TUpdateState): the last answer,
//     the version and time that gave it, and this installation's client id, so a
//     known update is shown again at the next start without asking, and the
//     endpoint is asked at most about once a day;
//   - the daily background check (TBackgroundUpdateCheck, the program's IUpdateCheck):
//     the start decision, one worker thread that performs only the request, and the
//     completion on the main thread that stores the answer. The manual check
//     (RunManualUpdateCheck) asks on a worker while the user waits beside the window
//     (busy cursor, then the adding window with Cancel) and answers with a message; it
//     neither reads nor writes the file.
//
// The endpoint's base address is the maker's web site, or VANTREL_UPDATE_URL when
// that is set (tests point it at a loopback server).
#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "gui/core/WindowWait.h"
#include "platform/DateTime.h"

namespace vant {

class IUi;

// A GET of `url`: the body, or nothing on any failure. `cancel` is set when the
// caller no longer waits (the program is closing); a fetcher should then give up soon.
using TUrlFetcher = std::function<std::optional<std::string>(const std::string& url, const std::atomic<bool>& cancel)>;

// The real fetcher: libcurl with the update check's bounds (short time-outs, a small
// reply cap, few redirects).
TUrlFetcher DefaultUpdateFetcher();

// The endpoint's base address with a trailing "/".
std::string UpdateEndpointBase();
// base + "softwareupdate.php?obj=16&ver=<version>&cli=<client>" (client percent-encoded).
std::string UpdateRequestUrl(const std::string& clientId);
// The page a user downloads the new version from.
std::string UpdateDownloadUrl();

enum class TUpdateAnswer { NoUpdate, UpdateAvailable, Failed };

// The request. The client id is empty for the manual check.
class TUpdater {
 public:
  explicit TUpdater(std::string clientId, TUrlFetcher fetch = DefaultUpdateFetcher());
  // Never throws: an error while building or sending the request is Failed.
  TUpdateAnswer CheckForUpdate(const std::atomic<bool>& cancel) const;
  TUpdateAnswer CheckForUpdate() const;

 private:
  std::string clientId_;
  TUrlFetcher fetch_;
};

// The "update" file, section "update".
struct TUpdateState {
  bool HasUpdate = false;             // "has_update"
  int64_t CurrentVersion = 0;         // "currentversion"; the running version when absent
  TDateTime Time = kNoDate;           // "time", local, "yyyy-mm-dd hh:nn:ss"; 0 = long ago
  std::string Client;                 // "client"
};

// The file is UTF-16 (little-endian, with a byte-order mark) as the program has always
// written it; one in UTF-8 (as an earlier build of this program wrote it) reads alike.
// A missing or unreadable file gives the defaults. A time that cannot be read, or one
// more than a day after `now` (a clock set back, a hand-edited file), counts as 0, so
// a check runs.
TUpdateState ReadUpdateState(const std::string& path, TDateTime now);
// Atomic; throws EFileError when the file cannot be written.
void WriteUpdateState(const std::string& path, const TUpdateState& state);

// A new client id: the 32 hexadecimal digits of a random UUID.
std::string NewClientId();

enum class TUpdateStart { Nothing, ShowBanner, Check };
// What a start does with the stored state: show the known update (checked by this
// version less than a day ago), nothing (no update, checked by this version less
// than a day ago), or a check.
TUpdateStart DecideUpdateStart(const TUpdateState& state, TDateTime now);

// What the update banner asks (UpdateBannerLogic.h); tests install their own.
class IUpdateCheck {
 public:
  virtual ~IUpdateCheck() = default;
  // Starts a check when one is due. `done(updateAvailable)` runs on the main thread,
  // at once when the stored state already answers, or not at all when no check runs.
  virtual void Start(std::function<void(bool updateAvailable)> done) = 0;
};

// The background check of one program start. Lives on the main thread; at most one
// check runs. Its destructor cancels a running request and waits for the worker.
class TBackgroundUpdateCheck : public IUpdateCheck {
 public:
  // `statePath` gives the state file's path when asked (it follows a change of the
  // data location); `clock` gives the local time.
  explicit TBackgroundUpdateCheck(TUrlFetcher fetch = DefaultUpdateFetcher(),
                                  std::function<std::string()> statePath = {},
                                  std::function<TDateTime()> clock = Now);
  ~TBackgroundUpdateCheck() override;
  TBackgroundUpdateCheck(const TBackgroundUpdateCheck&) = delete;
  TBackgroundUpdateCheck& operator=(const TBackgroundUpdateCheck&) = delete;

  // Reads the state (making and saving a client id when there is none) and decides.
  // `done(true)` runs at once when the stored state shows a known update; after a
  // check, `done(updateAvailable)` runs on the main thread once the answer is stored.
  // Without a check to make `done` is not called. A second call does nothing.
  void Start(std::function<void(bool updateAvailable)> done) override;
  bool Running() const { return worker_.joinable() && !finished_; }

 private:
  void Complete(TUpdateAnswer answer, const std::function<void(bool)>& done);

  TUrlFetcher fetch_;
  std::function<std::string()> statePath_;
  std::function<TDateTime()> clock_;
  bool started_ = false;
  bool finished_ = false;
  std::atomic<bool> cancel_{false};
  QObject mainThread_;  // completions are queued to it; gone before they can run late
  std::thread worker_;
};

// "Check for new version...": asks once (without client id) and tells the user the
// answer; Yes to "download?" opens the download page. A failed request says so ("Could
// not check for updates."): "no new version" would be an answer nobody gave.
// The request runs on a worker; meanwhile the window paints, user input is held, the
// cursor is busy, and once the wait passes `showAfterMs` the adding window ("Checking
// for a new version...") offers Cancel, which ends the wait without a message.
void RunManualUpdateCheck(IUi& ui, const TUrlFetcher& fetch = DefaultUpdateFetcher(),
                          int showAfterMs = TWindowWait::kShowAfterMs);

}  // namespace vant
