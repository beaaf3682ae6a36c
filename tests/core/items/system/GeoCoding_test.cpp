// Place-name look-up against a fake service: request batching and addresses, reply
// handling with statuses 119 and 120, failed downloads, and the failure limit.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/system/GeoCoding.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"

namespace vant {
namespace {

constexpr const char* kBase = "http://geo.test/api/";

// Number of ";"-separated keys after "xy=".
size_t KeyCount(const std::string& url) {
  size_t xy = url.find("xy=");
  if (xy == std::string::npos || xy + 3 == url.size()) return 0;
  size_t n = 1;
  for (size_t i = xy + 3; i < url.size(); ++i) n += url[i] == ';';
  return n;
}

// A well-formed reply for every key: city "C<request>.<position>".
std::string GoodReply(const std::string& url, size_t request) {
  std::string json = "[";
  for (size_t i = 0; i < KeyCount(url); ++i) {
    if (i > 0) json += ",";
    json += "{\"city\":\"C" + std::to_string(request) + "." + std::to_string(i) +
            "\",\"state\":\"S\",\"state_short\":\"SS\",\"country\":\"Land\",\"country_short\":\"LD\"}";
  }
  return json + "]";
}

class GeoCodingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    ResetBatchValues();
    ResetGeoCoding();
    setenv(kGeoUrlEnvVar, kBase, 1);
    SetGeoFetcher([this](const std::string& url) {
      urls_.push_back(url);
      return reply_ ? reply_(url, urls_.size() - 1) : GoodReply(url, urls_.size() - 1);
    });
  }
  void TearDown() override {
    ResetGeoCoding();
    unsetenv(kGeoUrlEnvVar);
    ResetBatchValues();
    ResetConfig();
  }

  // `n` items with distinct positions; every item also a member of a new run.
  void MakeItems(size_t n) {
    items_.clear();
    for (size_t i = 0; i < n; ++i) {
      auto item = std::make_unique<TRenInfo>("/tmp/vant-geo/f" + std::to_string(i) + ".jpg", true);
      item->GpsExists = true;
      item->Extra().GpsLatitudeDegrees = 10 + static_cast<double>(i) / 100;
      item->Extra().GpsLatitudeDirection = "N";
      item->Extra().GpsLongitudeDegrees = 20;
      item->Extra().GpsLongitudeDirection = "E";
      items_.push_back(std::move(item));
    }
    NewRun();
  }
  void NewRun() {
    TBatchItemList list;
    for (auto& item : items_) list.push_back(item.get());
    SetBatchValues(std::move(list), static_cast<uint32_t>(items_.size()), 0);
  }

  std::vector<std::unique_ptr<TRenInfo>> items_;
  std::vector<std::string> urls_;
  std::function<std::string(const std::string&, size_t)> reply_;
};

TEST_F(GeoCodingTest, PendingItemsGoInRequestsOfAtMost70) {
  MakeItems(153);
  items_[5]->GpsExists = false;             // no position
  items_[6]->GpsLocationFetched = true;     // already looked up
  items_[7]->Extra().GpsCity = "Kept";
  items_[7]->GpsLocationFetched = true;
  items_[8]->Extra().GpsLatitudeDegrees = 55.6761;  // equal positions each get an entry
  items_[9]->Extra().GpsLatitudeDegrees = 55.6761;
  items_[10]->Extra().GpsLatitudeDegrees = 33.8688;
  items_[10]->Extra().GpsLatitudeDirection = "S";
  items_[10]->Extra().GpsLongitudeDegrees = 151.2093;
  items_[10]->Extra().GpsLongitudeDirection = "W";
  FetchGpsLocations();

  ASSERT_EQ(urls_.size(), 3u);
  EXPECT_EQ(KeyCount(urls_[0]), 70u);
  EXPECT_EQ(KeyCount(urls_[1]), 70u);
  EXPECT_EQ(KeyCount(urls_[2]), 10u);
  EXPECT_EQ(urls_[0].rfind("http://geo.test/api/geo?xy=10.0000,20.0000;10.0100,20.0000;", 0), 0u) << urls_[0];
  EXPECT_NE(urls_[0].find(";55.6761,20.0000;55.6761,20.0000;-33.8688,-151.2093;"), std::string::npos);

  // Replies fill the items in request order.
  EXPECT_EQ(items_[0]->Extra().GpsCity, "C0.0");
  EXPECT_EQ(items_[4]->Extra().GpsCity, "C0.4");
  EXPECT_EQ(items_[8]->Extra().GpsCity, "C0.5");
  EXPECT_EQ(items_[72]->Extra().GpsCity, "C0.69");
  EXPECT_EQ(items_[73]->Extra().GpsCity, "C1.0");
  EXPECT_EQ(items_[152]->Extra().GpsCity, "C2.9");
  EXPECT_EQ(items_[152]->Extra().GpsState, "S");
  EXPECT_EQ(items_[152]->Extra().GpsStateShort, "SS");
  EXPECT_EQ(items_[152]->Extra().GpsCountry, "Land");
  EXPECT_EQ(items_[152]->Extra().GpsCountryShort, "LD");
  EXPECT_EQ(items_[5]->Extra().GpsCity, "");
  EXPECT_EQ(items_[7]->Extra().GpsCity, "Kept");
  for (auto& item : items_) {
    EXPECT_EQ(item->ErrorCode, 100);
    if (item->GpsExists) {
      EXPECT_TRUE(item->GpsLocationFetched);
    }
  }
  // Nothing is pending any more: no further request.
  FetchGpsLocations();
  EXPECT_EQ(urls_.size(), 3u);
}

TEST_F(GeoCodingTest, RequestAddress) {
  EXPECT_EQ(BuildGeoRequestUrl("http://h/x", 1000, "1.0000,2.0000"), "http://h/x/geo?xy=1.0000,2.0000");
  EXPECT_EQ(BuildGeoRequestUrl("https://h/", 5000, "1.0000,2.0000;3.0000,4.0000"),
            "https://h/geo?population=4999&xy=1.0000,2.0000;3.0000,4.0000");
  EXPECT_EQ(BuildGeoRequestUrl("https://h/", 1001, "k"), "https://h/geo?population=1000&xy=k");

  MakeItems(1);
  MutableConfig().GpsPopulationMin = 5000;
  FetchGpsLocations();
  ASSERT_EQ(urls_.size(), 1u);
  EXPECT_EQ(urls_[0], "http://geo.test/api/geo?population=4999&xy=10.0000,20.0000");
}

TEST_F(GeoCodingTest, BadReplies) {
  const struct {
    std::string_view reply;
    int status;
    int failures;
  } cases[] = {
      {"[{\"city\":\"A\"}]", 120, 0},                  // one element for two keys
      {"[{},{},{}]", 120, 0},
      {"not json", 119, 1},
      {"{\"city\":\"A\"}", 119, 1},                    // not an array
      {"[{\"city\":\"A\"}, 5]", 119, 1},               // an element that is no object
      {"[{\"city\":\"A\"}, {\"city\":7}]", 119, 1},    // a name that is no text
      {"[{\"city\":\"A\"}, {\"city\":\"B\"", 119, 1},  // cut short
  };
  for (const auto& k : cases) {
    ResetGeoCoding();
    SetGeoFetcher([&](const std::string&) { return std::string(k.reply); });
    MakeItems(2);
    FetchGpsLocations();
    for (auto& item : items_) {
      EXPECT_EQ(item->ErrorCode, k.status) << k.reply;
      EXPECT_TRUE(item->GpsLocationFetched) << k.reply;
      EXPECT_EQ(item->Extra().GpsCity, "") << k.reply;
    }
    EXPECT_EQ(GeoFailureCount(), k.failures) << k.reply;
  }

  // Missing and null members are empty names, not errors.
  ResetGeoCoding();
  SetGeoFetcher([](const std::string&) { return std::string("[{\"city\":null,\"country\":\"X\"},{}]"); });
  MakeItems(2);
  FetchGpsLocations();
  EXPECT_EQ(items_[0]->Extra().GpsCountry, "X");
  EXPECT_EQ(items_[0]->ErrorCode, 100);
  EXPECT_TRUE(items_[1]->GpsLocationFetched);
}

TEST_F(GeoCodingTest, AFailedDownloadStopsTheRunsRequests) {
  reply_ = [](const std::string&, size_t) { return std::string(); };
  MakeItems(150);
  FetchGpsLocations();
  EXPECT_EQ(urls_.size(), 1u);  // not three
  for (auto& item : items_) {
    EXPECT_FALSE(item->GpsLocationFetched);
    EXPECT_EQ(item->ErrorCode, 100);
  }
  EXPECT_EQ(GeoFailureCount(), 0);
  // Every further read in the run asks nothing.
  for (int i = 0; i < 5; ++i) FetchGpsLocations();
  EXPECT_EQ(urls_.size(), 1u);
  // The next run asks again and gets its answer.
  reply_ = nullptr;
  NewRun();
  FetchGpsLocations();
  EXPECT_EQ(urls_.size(), 4u);
  EXPECT_EQ(items_[149]->Extra().GpsCountry, "Land");
}

TEST_F(GeoCodingTest, TenFailedRepliesStopTheService) {
  reply_ = [](const std::string&, size_t) { return std::string("<html>busy</html>"); };
  for (int run = 0; run < 10; ++run) {
    MakeItems(1);
    FetchGpsLocations();
  }
  EXPECT_EQ(urls_.size(), 10u);
  EXPECT_EQ(GeoFailureCount(), 10);
  reply_ = nullptr;
  MakeItems(3);
  FetchGpsLocations();
  EXPECT_EQ(urls_.size(), 10u);
  for (auto& item : items_) {
    EXPECT_EQ(item->ErrorCode, 119);
    EXPECT_TRUE(item->GpsLocationFetched);
  }
}

TEST_F(GeoCodingTest, WithoutAServiceNothingIsAsked) {
  unsetenv(kGeoUrlEnvVar);
  MakeItems(3);
  const TRenInfo::TCallbacks callbacks{FetchGpsLocationsFor, nullptr};
  for (auto& item : items_) item->Callbacks = &callbacks;
  EXPECT_EQ(ReplaceTags(PrepareTags("<GPS City>"), 0, *items_[0]), "");
  EXPECT_TRUE(urls_.empty());
  for (auto& item : items_) {
    EXPECT_TRUE(item->GpsLocationFetched);
    EXPECT_EQ(item->ErrorCode, 100);
  }
}

TEST_F(GeoCodingTest, TheFirstPlaceNameFetchesTheWholeBatch) {
  MakeItems(4);
  const TRenInfo::TCallbacks callbacks{FetchGpsLocationsFor, nullptr};
  for (auto& item : items_) item->Callbacks = &callbacks;
  std::string prepared = PrepareTags("<GPS City>_<GPS Country Short>");
  std::vector<std::string> names;
  for (size_t i = 0; i < items_.size(); ++i) names.push_back(ReplaceTags(prepared, static_cast<int>(i), *items_[i]));
  EXPECT_EQ(urls_.size(), 1u);
  EXPECT_EQ(names, (std::vector<std::string>{"C0.0_LD", "C0.1_LD", "C0.2_LD", "C0.3_LD"}));
}

}  // namespace
}  // namespace vant
