// GeoCoding: place names (city, state, country) for the GPS positions of a batch.
//
// The place-name getters of an item fire its OnFetchGps callback (TRenInfo::TCallbacks) the first time a name
// is read during a run; the runner installs FetchGpsLocationsFor there. One call looks up
// every pending item of BatchItemList() (a position and no place names yet) at once, in
// requests of at most kGeoChunkSize positions.
//
// No look-up ends in empty names with status OK: every item it could not name gets a
// status that says why, in its message (the HTTP status, an unreachable or silent
// server, a reply too large or unreadable, a cancel), and keeps that failure
// (TRenInfo::TExtra::GpsLookupStatus) so every later run that reads its names fails
// the same way (TRenInfo::EnsureGpsLocation):
// - a reply that was read but is wrong (not a list of places: 119; another number of
//   places than positions: 120) fails its items for good: they are marked fetched and
//   never asked for again. Replies that cannot be read count for the whole process;
//   after ten, the service is not asked again;
// - a request that got no reply (no service set in VANTREL_GEO_URL, an unreachable or
//   silent server, an HTTP error status, a reply too large or empty, a cancel) leaves
//   its items pending with status 119 and is remembered for kGeoRetryAfter: until then
//   every look-up fails at once with the same reason instead of asking again (a preview
//   at every keystroke must not wait for a dead server each time), afterwards the
//   service is asked again. ForgetGeoFailure asks again at once.
//
// A request is bounded (kGeoConnectTimeoutSeconds, kGeoTotalTimeoutSeconds,
// kMaxGeoReply). Without an installed IGeoWait (the console program) it blocks its
// caller; with one (the desktop program) it runs on a worker while the waiter keeps the
// window painting, and the waiter's cancel gives it up.
//
// Main thread only, but for the request itself on its worker.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Http.h"

namespace vant {

class TRenInfo;

constexpr size_t kGeoChunkSize = 70;
constexpr const char* kGeoUrlEnvVar = "VANTREL_GEO_URL";
// The user waits for a request: it is bounded as the update check is. 70 places are a
// few kilobytes of reply.
constexpr long kGeoConnectTimeoutSeconds = 10;
constexpr long kGeoTotalTimeoutSeconds = 20;
constexpr size_t kMaxGeoReply = 1u << 20;
// How long a request that got no reply is remembered.
constexpr std::chrono::milliseconds kGeoRetryAfter = std::chrono::minutes(2);

// Looks up the place names of every pending item of BatchItemList().
void FetchGpsLocations();

// The callback form the runner installs on every item of a run.
inline void FetchGpsLocationsFor(TRenInfo&) { FetchGpsLocations(); }

// Address of one request: `baseUrl` (a "/" is added when missing) + "geo?" + the
// population filter when `populationMin` is above 1000 + "xy=" + the keys joined by ";".
std::string BuildGeoRequestUrl(const std::string& baseUrl, int32_t populationMin, const std::string& keys);

// Failed requests counted in this process (replies that could not be read).
int32_t GeoFailureCount();

// A request that got no reply is forgotten: the next look-up asks the service again.
void ForgetGeoFailure();

// What a program does while a request runs beside it.
class IGeoWait {
 public:
  virtual ~IGeoWait() = default;
  // About every 20 ms while a request runs. False gives the request up: its items fail
  // as cancelled (the worker is left to end alone).
  virtual bool KeepWaiting() = 0;
  // The request ended, however it ended; closes every series of KeepWaiting calls.
  virtual void Ended() = 0;
};
// `wait` (borrowed; nullptr: none, requests block their caller) serves every later request.
void SetGeoWait(IGeoWait* wait);
IGeoWait* GeoWait();

// ---- Seams for tests ----

// Performs one GET within `limits` (on the worker when a wait is installed). The
// default is FetchUrl.
using TGeoFetcher = std::function<THttpReply(const std::string& url, const THttpLimits& limits)>;
void SetGeoFetcher(TGeoFetcher fetcher);
// The bounds of every request (the defaults above).
void SetGeoLimits(const THttpLimits& limits);
// A steady clock in milliseconds that tells when a remembered failure ends.
void SetGeoClock(std::function<int64_t()> clock);
// Back to the process-start state: the real fetcher, bounds and clock, no failures, no wait.
void ResetGeoCoding();

}  // namespace vant
