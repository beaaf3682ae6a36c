// GeoCoding: the batch look-up of place names and its reply handling.
//
// A reply is checked completely before any item is touched: either every item of the
// chunk gets its names, or every item gets one status. Names go into file names, so
// only JSON strings (or null, as empty) are taken; anything else is a bad reply.
#include "core/items/system/GeoCoding.h"

#include <cstdlib>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/items/tags/BatchValues.h"
#include "platform/Http.h"
#include "platform/JsonText.h"

namespace vant {

namespace {

struct TGeoState {
  TGeoFetcher Fetcher;
  int32_t FailureCount = 0;
  // The run in which a download failed; no further request is sent in it.
  uint64_t FailedRun = 0;
  bool HasFailedRun = false;
};

TGeoState& GeoState() {
  static TGeoState state;
  return state;
}

std::string Fetch(const std::string& url) {
  const TGeoFetcher& fetcher = GeoState().Fetcher;
  return fetcher ? fetcher(url) : FetchUrlText(url);
}

struct TPending {
  std::string Key;  // "lat,lng"
  TRenInfo* Item;
};

void MarkFailed(TRenInfo& item, int status) {
  item.SetErrorCode(status);
  item.GpsLocationFetched = true;
}

// One look-up over a batch (the list as it is when the look-up starts).
class TGPSCacher {
 public:
  explicit TGPSCacher(const TBatchItemList& items) : items_(items) {}

  void FetchLocations() {
    std::vector<TPending> pending = CollectPendingItems();
    for (size_t start = 0; start < pending.size(); start += kGeoChunkSize) {
      // A failed download stops the run's requests: the rest stays pending.
      if (DownloadFailedThisRun()) return;
      size_t end = std::min(pending.size(), start + kGeoChunkSize);
      RequestLocations(&pending[start], end - start);
    }
  }

 private:
  static bool DownloadFailedThisRun() { return GeoState().HasFailedRun && GeoState().FailedRun == BatchRunId(); }

  std::vector<TPending> CollectPendingItems() {
    std::vector<TPending> pending;
    for (TRenInfo* item : items_) {
      if (item == nullptr) continue;
      item->EnsureGpsParsed();
      if (!item->GpsExists || item->GpsLocationFetched) continue;
      if (GeoState().FailureCount > 9) {
        MarkFailed(*item, scNoGeoResult);
        continue;
      }
      pending.push_back({item->GetLatitudeStr() + "," + item->GetLongitudeStr(), item});
    }
    return pending;
  }

  static void RequestLocations(TPending* chunk, size_t count) {
    const char* base = std::getenv(kGeoUrlEnvVar);
    if (base == nullptr || *base == '\0') {
      // No service: the names stay empty and nobody asks again for these items.
      for (size_t i = 0; i < count; ++i) chunk[i].Item->GpsLocationFetched = true;
      return;
    }
    std::string keys;
    for (size_t i = 0; i < count; ++i) {
      if (i > 0) keys.push_back(';');
      keys += chunk[i].Key;
    }
    std::string reply = Fetch(BuildGeoRequestUrl(base, Config.GpsPopulationMin, keys));
    if (reply.empty()) {
      GeoState().HasFailedRun = true;
      GeoState().FailedRun = BatchRunId();
      return;
    }
    nlohmann::json json = ParseJsonTextOrDiscard<nlohmann::json>(reply);
    if (!IsReadableReply(json)) {
      ++GeoState().FailureCount;
      for (size_t i = 0; i < count; ++i) MarkFailed(*chunk[i].Item, scNoGeoResult);
      return;
    }
    if (json.size() != count) {
      for (size_t i = 0; i < count; ++i) MarkFailed(*chunk[i].Item, scInvalidGeoResult);
      return;
    }
    for (size_t i = 0; i < count; ++i) ApplyLocation(*chunk[i].Item, json[i]);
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
    item.GpsLocationFetched = true;
  }

  const TBatchItemList& items_;
};

}  // namespace

void FetchGpsLocations() {
  const TGeoState& state = GeoState();
  if (state.HasFailedRun && state.FailedRun == BatchRunId()) return;
  TGPSCacher cacher(BatchItemList());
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

void SetGeoFetcher(TGeoFetcher fetcher) { GeoState().Fetcher = std::move(fetcher); }

void ResetGeoCoding() { GeoState() = TGeoState{}; }

}  // namespace vant
