// GeoCoding: place names (city, state, country) for the GPS positions of a batch.
//
// The place-name getters of an item fire its OnFetchGps callback (TRenInfo::TCallbacks) the first time a name
// is read during a run; the runner installs FetchGpsLocations there. One call looks up
// every pending item of BatchItemList() (a position and no place names yet) at once, in
// requests of at most kGeoChunkSize positions, and leaves each item either filled or
// marked fetched with status 119 or 120, so later reads never ask again.
//
// The service's base address comes from the environment (VANTREL_GEO_URL); without one
// nothing is asked and the names stay empty. A failed download leaves its items pending
// (a later run asks again), but stops all further requests of the same run, so an
// offline preview costs one time-out, not one per item. Replies that cannot be read
// count as failures for the whole process; after ten, the service is not asked again.
//
// Main thread only; the request blocks until the download ends (bounded time-outs).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vant {

class TRenInfo;

constexpr size_t kGeoChunkSize = 70;
constexpr const char* kGeoUrlEnvVar = "VANTREL_GEO_URL";

// Looks up the place names of every pending item of BatchItemList().
void FetchGpsLocations();

// The callback form the runner installs on every item of a run.
inline void FetchGpsLocationsFor(TRenInfo&) { FetchGpsLocations(); }

// Address of one request: `baseUrl` (a "/" is added when missing) + "geo?" + the
// population filter when `populationMin` is above 1000 + "xy=" + the keys joined by ";".
std::string BuildGeoRequestUrl(const std::string& baseUrl, int32_t populationMin, const std::string& keys);

// Failed requests counted in this process (replies that could not be read).
int32_t GeoFailureCount();

// ---- Seams for tests ----

// Downloads a URL; "" on failure. The default is FetchUrlText.
using TGeoFetcher = std::function<std::string(const std::string& url)>;
void SetGeoFetcher(TGeoFetcher fetcher);
// Back to the process-start state: the real fetcher, no failures, no failed run.
void ResetGeoCoding();

}  // namespace vant
