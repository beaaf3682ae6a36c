// GeoCoding: the batch look-up of place names and its reply handling.
//
// A reply is checked completely before any item is touched: either every item of the
// chunk gets its names, or every item gets one status. Names go into file names, so
// only JSON strings (or null, as empty) are taken; anything else is a bad reply.
#include "core/items/system/GeoCoding.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/items/tags/BatchValues.h"
#include "platform/JsonText.h"

namespace vant {

namespace {

THttpLimits DefaultLimits() {
  THttpLimits limits;
  limits.ConnectTimeoutSeconds = kGeoConnectTimeoutSeconds;
  limits.TotalTimeoutSeconds = kGeoTotalTimeoutSeconds;
  limits.MaxReplyBytes = kMaxGeoReply;
  return limits;
}

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// One request beside the window: the worker writes Reply, then Done.
struct TRequest {
  std::mutex Lock;
  std::condition_variable Wake;
  bool Done = false;
  THttpReply Reply;
  std::atomic<bool> Cancel{false};

  bool WaitFor(std::chrono::milliseconds period) {
    std::unique_lock lock(Lock);
    return Wake.wait_for(lock, period, [this] { return Done; });
  }
  bool IsDone() {
    std::lock_guard lock(Lock);
    return Done;
  }
};

// Workers of cancelled requests: they end by themselves soon (their cancel is set) and
// are joined by the next request, or when the process ends.
struct TOrphans {
  std::vector<std::pair<std::thread, std::shared_ptr<TRequest>>> Workers;
  void JoinFinished(bool all) {
    std::erase_if(Workers, [all](auto& worker) {
      if (!all && !worker.second->IsDone()) return false;
      worker.first.join();
      return true;
    });
  }
  ~TOrphans() { JoinFinished(true); }
};

struct TGeoState {
  TGeoFetcher Fetcher;
  THttpLimits Limits = DefaultLimits();
  std::function<int64_t()> Clock;
  IGeoWait* Wait = nullptr;
  int32_t FailureCount = 0;
  // The last request that got no reply, until it is forgotten or kGeoRetryAfter passed.
  std::optional<std::string> Failure;
  int64_t FailedAt = 0;
  // The run whose pending items were given that failure already.
  std::optional<uint64_t> FailedRun;
  // The run whose pending items were told that no service is set.
  std::optional<uint64_t> NoServiceRun;
  // A request is under way (a nested look-up, from what the wait lets run, does nothing).
  bool Asking = false;
};

TGeoState& GeoState() {
  static TGeoState state;
  return state;
}

TOrphans& Orphans() {
  static TOrphans orphans;
  return orphans;
}

int64_t ClockMs() {
  const TGeoState& state = GeoState();
  return state.Clock ? state.Clock() : SteadyMs();
}

std::string SizeText(size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return fmt::format("{} MiB", bytes >> 20);
  if (bytes >= 1024 && bytes % 1024 == 0) return fmt::format("{} KiB", bytes >> 10);
  return fmt::format("{} bytes", bytes);
}

// The reason a request got no reply, as the items' message shows it.
std::string FailureText(const THttpReply& reply, const THttpLimits& limits) {
  switch (reply.Failure) {
    case THttpFailure::None: return "the reply is empty";
    case THttpFailure::Unavailable: return "the request could not be made";
    case THttpFailure::Unreachable: return "the server could not be reached";
    case THttpFailure::TimedOut: return fmt::format("no answer within {} s", limits.TotalTimeoutSeconds);
    case THttpFailure::HttpStatus: return fmt::format("HTTP status {}", reply.Status);
    case THttpFailure::TooLarge: return "the reply is larger than " + SizeText(limits.MaxReplyBytes);
    case THttpFailure::Cancelled: return "the look-up was cancelled";
    case THttpFailure::Other: return reply.Detail.empty() ? std::string("the request failed") : reply.Detail;
  }
  return "the request failed";
}

THttpReply Get(const std::string& url, const THttpLimits& limits) {
  const TGeoFetcher& fetcher = GeoState().Fetcher;
  return fetcher ? fetcher(url, limits) : FetchUrl(url, limits);
}

// One GET: on the caller's thread without a wait, else on a worker while the wait
// keeps the program answering.
THttpReply Download(const std::string& url) {
  TGeoState& state = GeoState();
  const THttpLimits limits = state.Limits;
  if (state.Wait == nullptr) return Get(url, limits);
  Orphans().JoinFinished(false);
  auto request = std::make_shared<TRequest>();
  // The worker gets its own copy of the fetcher: the state may change while it runs.
  std::thread worker([request, url, limits, fetcher = state.Fetcher] {
    THttpLimits cancellable = limits;
    cancellable.Cancel = &request->Cancel;
    THttpReply reply = fetcher ? fetcher(url, cancellable) : FetchUrl(url, cancellable);
    {
      std::lock_guard lock(request->Lock);
      request->Reply = std::move(reply);
      request->Done = true;
    }
    request->Wake.notify_all();
  });
  IGeoWait& wait = *state.Wait;
  struct TEnded {
    IGeoWait& Wait;
    ~TEnded() { Wait.Ended(); }
  } ended{wait};
  while (!request->WaitFor(std::chrono::milliseconds(20))) {
    if (!wait.KeepWaiting()) {
      request->Cancel = true;
      Orphans().Workers.emplace_back(std::move(worker), request);
      THttpReply cancelled;
      cancelled.Failure = THttpFailure::Cancelled;
      return cancelled;
    }
  }
  worker.join();
  return std::move(request->Reply);
}

// The failure a look-up ends with on an item, kept for the runs after it.
void Fail(TRenInfo& item, int status, const std::string& message) {
  item.SetErrorCode(status);
  item.ErrorMessage = message;
  TRenInfo::TExtra& extra = item.Extra();
  extra.GpsLookupStatus = status;
  extra.GpsLookupMessage = message;
}

// A reply that was read but is wrong: the item is not asked for again.
void MarkFailed(TRenInfo& item, int status, const std::string& message) {
  Fail(item, status, message);
  item.GpsLocationFetched = true;
}

bool FailureRemembered() {
  TGeoState& state = GeoState();
  if (state.Failure && ClockMs() - state.FailedAt >= kGeoRetryAfter.count()) {
    state.Failure.reset();
    state.FailedRun.reset();
  }
  return state.Failure.has_value();
}

void RememberFailure(std::string message) {
  TGeoState& state = GeoState();
  state.Failure = std::move(message);
  state.FailedAt = ClockMs();
  state.FailedRun = BatchRunId();
}

struct TPending {
  std::string Key;  // "lat,lng"
  TRenInfo* Item;
};

// One look-up over a batch (the list as it is when the look-up starts).
class TGPSCacher {
 public:
  TGPSCacher(const TBatchItemList& items, std::string baseUrl) : items_(items), baseUrl_(std::move(baseUrl)) {}

  void FetchLocations() {
    std::vector<TPending> pending = CollectPendingItems();
    for (size_t start = 0; start < pending.size(); start += kGeoChunkSize) {
      const size_t end = std::min(pending.size(), start + kGeoChunkSize);
      if (!RequestLocations(baseUrl_, &pending[start], end - start)) {
        // No reply: the rest of the run is not asked either, it fails alike.
        for (size_t i = end; i < pending.size(); ++i) Fail(*pending[i].Item, scNoGeoResult, *GeoState().Failure);
        return;
      }
    }
  }

  // Every pending item fails with the remembered failure, without a request.
  void FailPendingItems(const std::string& message) {
    for (TRenInfo* item : items_) {
      if (IsPending(item)) Fail(*item, scNoGeoResult, message);
    }
  }

 private:
  static bool IsPending(TRenInfo* item) {
    if (item == nullptr) return false;
    item->EnsureGpsParsed();
    return item->GpsExists && !item->GpsLocationFetched;
  }

  std::vector<TPending> CollectPendingItems() {
    std::vector<TPending> pending;
    for (TRenInfo* item : items_) {
      if (!IsPending(item)) continue;
      if (GeoState().FailureCount > 9) {
        MarkFailed(*item, scNoGeoResult, "ten replies could not be read; the server is not asked again");
        continue;
      }
      pending.push_back({item->GetLatitudeStr() + "," + item->GetLongitudeStr(), item});
    }
    return pending;
  }

  // False when the request got no reply (then remembered, and its items failed).
  static bool RequestLocations(const std::string& baseUrl, TPending* chunk, size_t count) {
    std::string keys;
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) keys.push_back(';');
      keys += chunk[i].Key;
    }
    const THttpReply reply = Download(BuildGeoRequestUrl(baseUrl, Config.GpsPopulationMin, keys));
    if (!reply.Body || reply.Body->empty()) {
      RememberFailure(FailureText(reply, GeoState().Limits));
      for (size_t i = 0; i < count; ++i) Fail(*chunk[i].Item, scNoGeoResult, *GeoState().Failure);
      return false;
    }
    nlohmann::json json = ParseJsonTextOrDiscard<nlohmann::json>(*reply.Body);
    if (!IsReadableReply(json)) {
      ++GeoState().FailureCount;
      for (size_t i = 0; i < count; ++i) MarkFailed(*chunk[i].Item, scNoGeoResult, "the reply is not a list of places");
      return true;
    }
    if (json.size() != count) {
      const std::string message = fmt::format("{} places for {} positions", json.size(), count);
      for (size_t i = 0; i < count; ++i) MarkFailed(*chunk[i].Item, scInvalidGeoResult, message);
      return true;
    }
    for (size_t i = 0; i < count; ++i) ApplyLocation(*chunk[i].Item, json[i]);
    return true;
  }

  static bool IsReadableReply(const nlohmann::json& json) {
    if (!json.is_array()) return false;  // parse failures are "discarded" values
    for (const nlohmann::json& element : json) {
      if (!element.is_object()) return false;
      for (const auto& [name, value] : element.items())
        if (!value.is_string() && !value.is_null()) return false;
    }
    return true;
  }

  static std::string Member(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
  }

  static void ApplyLocation(TRenInfo& item, const nlohmann::json& object) {
    TRenInfo::TExtra& extra = item.Extra();
    extra.GpsCity = Member(object, "city");
    extra.GpsState = Member(object, "state");
    extra.GpsStateShort = Member(object, "state_short");
    extra.GpsCountry = Member(object, "country");
    extra.GpsCountryShort = Member(object, "country_short");
    // A failure of an earlier request is over; the status of this run stays as it is
    // (the failure's status was set in an earlier run, or by this look-up's own
    // failed chunk, which this item is not in).
    extra.GpsLookupStatus = 0;
    extra.GpsLookupMessage.clear();
    item.GpsLocationFetched = true;
  }

  const TBatchItemList& items_;
  std::string baseUrl_;
};

}  // namespace

void FetchGpsLocations() {
  TGeoState& state = GeoState();
  if (state.Asking) return;
  const char* base = std::getenv(kGeoUrlEnvVar);
  TGPSCacher cacher(BatchItemList(), base != nullptr ? base : "");
  // Each failure below is given to the run's pending items once: every later read of
  // a name in the run finds its item failed already, and asks nothing.
  if (base == nullptr || *base == '\0') {
    if (state.NoServiceRun == BatchRunId()) return;
    state.NoServiceRun = BatchRunId();
    cacher.FailPendingItems("no geo server is set (" + std::string(kGeoUrlEnvVar) + ")");
    return;
  }
  if (FailureRemembered()) {
    if (state.FailedRun == BatchRunId()) return;
    state.FailedRun = BatchRunId();
    cacher.FailPendingItems(*state.Failure);
    return;
  }
  state.Asking = true;
  struct TDone {
    ~TDone() { GeoState().Asking = false; }
  } done;
  cacher.FetchLocations();
}

std::string BuildGeoRequestUrl(const std::string& baseUrl, int32_t populationMin, const std::string& keys) {
  std::string url = baseUrl;
  if (url.empty() || url.back() != '/') url.push_back('/');
  url += "geo?";
  if (populationMin > 1000) url += "population=" + std::to_string(populationMin - 1) + "&";
  url += "xy=";
  url += keys;
  return url;
}

int32_t GeoFailureCount() { return GeoState().FailureCount; }

void ForgetGeoFailure() {
  GeoState().Failure.reset();
  GeoState().FailedRun.reset();
}

void SetGeoWait(IGeoWait* wait) { GeoState().Wait = wait; }

IGeoWait* GeoWait() { return GeoState().Wait; }

void SetGeoFetcher(TGeoFetcher fetcher) { GeoState().Fetcher = std::move(fetcher); }

void SetGeoLimits(const THttpLimits& limits) { GeoState().Limits = limits; }

void SetGeoClock(std::function<int64_t()> clock) { GeoState().Clock = std::move(clock); }

void ResetGeoCoding() {
  Orphans().JoinFinished(true);
  GeoState() = TGeoState{};
}

}  // namespace vant
