// Place-name look-up against a fake service and a loopback one: request batching and
// addresses, replies that fail their items for good (119, 120) and requests that got no
// reply (remembered for a while), the failure every later run reads again, the wait
// beside a program's window, and the failure limit.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/system/GeoCoding.h"
#include "core/items/tags/BatchValues.h"
#include "core/items/tags/TagParser.h"
#include "support/LoopbackHttp.h"

namespace vant {
namespace {

using test::LoopbackHttpServer;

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

THttpReply Body(std::string body) {
  THttpReply reply;
  reply.Body = std::move(body);
  return reply;
}

THttpReply Failure(THttpFailure failure, long status = 0) {
  THttpReply reply;
  reply.Failure = failure;
  reply.Status = status;
  return reply;
}

class GeoCodingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    ResetBatchValues();
    ResetGeoCoding();
    LoadDefaultStatusTexts();
    setenv(kGeoUrlEnvVar, kBase, 1);
    SetGeoClock([this] { return now_; });
    SetGeoFetcher([this](const std::string& url, const THttpLimits&) {
      urls_.push_back(url);
      return reply_ ? reply_(url, urls_.size() - 1) : Body(GoodReply(url, urls_.size() - 1));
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
  // A new run over the items, as the runner starts one: statuses reset, the look-up
  // installed.
  void NewRun() {
    TBatchItemList list;
    for (auto& item : items_) {
      item->SetErrorCode(scOk);
      item->Callbacks = &callbacks_;
      list.push_back(item.get());
    }
    SetBatchValues(std::move(list), static_cast<uint32_t>(items_.size()), 0);
  }
  // Every item's city as a tag reads it in the current run.
  std::vector<std::string> Cities() {
    const std::string prepared = PrepareTags("<GPS City>");
    std::vector<std::string> cities;
    for (size_t i = 0; i < items_.size(); ++i) cities.push_back(ReplaceTags(prepared, static_cast<int>(i), *items_[i]));
    return cities;
  }
  void ExpectEveryItem(int status, const std::string& message, bool fetched, const std::string& label) {
    for (auto& item : items_) {
      EXPECT_EQ(item->ErrorCode, status) << label;
      EXPECT_EQ(item->ErrorMessage, message) << label;
      EXPECT_EQ(item->GpsLocationFetched, fetched) << label;
      EXPECT_EQ(item->ExtraOrEmpty().GpsCity, "") << label;
    }
  }

  std::vector<std::unique_ptr<TRenInfo>> items_;
  std::vector<std::string> urls_;
  std::function<THttpReply(const std::string&, size_t)> reply_;
  int64_t now_ = 1'000'000;
  const TRenInfo::TCallbacks callbacks_{FetchGpsLocationsFor, nullptr};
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

TEST_F(GeoCodingTest, BadRepliesFailTheirItemsForGood) {
  const struct {
    std::string_view reply;
    int status;
    std::string message;
    int failures;
  } cases[] = {
      {"[{\"city\":\"A\"}]", 120, "1 places for 2 positions", 0},  // one element for two keys
      {"[{},{},{}]", 120, "3 places for 2 positions", 0},
      {"not json", 119, "the reply is not a list of places", 1},
      {"{\"city\":\"A\"}", 119, "the reply is not a list of places", 1},       // not an array
      {"[{\"city\":\"A\"}, 5]", 119, "the reply is not a list of places", 1},  // an element that is no object
      {"[{\"city\":\"A\"}, {\"city\":7}]", 119, "the reply is not a list of places", 1},    // a name that is no text
      {"[{\"city\":\"A\"}, {\"city\":\"B\"", 119, "the reply is not a list of places", 1},  // cut short
  };
  for (const auto& k : cases) {
    ResetGeoCoding();
    SetGeoFetcher([&](const std::string& url, const THttpLimits&) {
      urls_.push_back(url);
      return Body(std::string(k.reply));
    });
    urls_.clear();
    MakeItems(2);
    FetchGpsLocations();
    ExpectEveryItem(k.status, k.message, true, std::string(k.reply));
    EXPECT_EQ(GeoFailureCount(), k.failures) << k.reply;
    // Never asked for again, in this run or any later one.
    NewRun();
    EXPECT_EQ(Cities(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(urls_.size(), 1u) << k.reply;
  }

  // Missing and null members are empty names, not errors.
  ResetGeoCoding();
  SetGeoFetcher([](const std::string&, const THttpLimits&) { return Body("[{\"city\":null,\"country\":\"X\"},{}]"); });
  MakeItems(2);
  FetchGpsLocations();
  EXPECT_EQ(items_[0]->Extra().GpsCountry, "X");
  EXPECT_EQ(items_[0]->ErrorCode, 100);
  EXPECT_TRUE(items_[1]->GpsLocationFetched);
}

// What the preview showed stays: a run that reads the names of an item whose look-up
// failed gets that failure again, and asks nothing.
TEST_F(GeoCodingTest, AnItemWhoseLookUpFailedFailsInEveryLaterRun) {
  reply_ = [](const std::string&, size_t) { return Body("garbage"); };
  MakeItems(3);
  EXPECT_EQ(Cities(), (std::vector<std::string>{"", "", ""}));
  ExpectEveryItem(119, "the reply is not a list of places", true, "the run that looked up");
  for (int run = 0; run < 2; ++run) {
    NewRun();
    ExpectEveryItem(100, "", true, "a new run starts clean");
    EXPECT_EQ(Cities(), (std::vector<std::string>{"", "", ""}));
    ExpectEveryItem(119, "the reply is not a list of places", true, "a later run");
  }
  EXPECT_EQ(urls_.size(), 1u);
  // A run that reads no place name is not failed by them.
  NewRun();
  EXPECT_EQ(ReplaceTags(PrepareTags("<GPS Lat>"), 0, *items_[0]), "10.0000");
  EXPECT_EQ(items_[0]->ErrorCode, 100);
}

// No reply at all: every item that needs a name says why, the rest of the run asks
// nothing more, and the failure holds (without a request) until kGeoRetryAfter passed.
TEST_F(GeoCodingTest, ARequestThatGotNoReplyFailsItsItemsAndIsRememberedForAWhile) {
  THttpReply cut = Failure(THttpFailure::Other);
  cut.Detail = "Failure when receiving data from the peer";
  const struct {
    THttpReply reply;
    std::string message;
  } cases[] = {
      {Failure(THttpFailure::HttpStatus, 500), "HTTP status 500"},
      {Failure(THttpFailure::Unreachable), "the server could not be reached"},
      {Failure(THttpFailure::TimedOut), "no answer within 20 s"},
      {Failure(THttpFailure::TooLarge), "the reply is larger than 1 MiB"},
      {Failure(THttpFailure::Cancelled), "the look-up was cancelled"},
      {Failure(THttpFailure::Unavailable), "the request could not be made"},
      {Body(""), "the reply is empty"},
      {cut, "Failure when receiving data from the peer"},
  };
  for (const auto& k : cases) {
    ResetGeoCoding();
    SetGeoClock([this] { return now_; });
    SetGeoFetcher([&](const std::string& url, const THttpLimits&) {
      urls_.push_back(url);
      return reply_ ? reply_(url, urls_.size() - 1) : k.reply;
    });
    urls_.clear();
    reply_ = nullptr;
    MakeItems(150);
    EXPECT_EQ(Cities(), std::vector<std::string>(150, ""));
    EXPECT_EQ(urls_.size(), 1u) << k.message;  // not three
    ExpectEveryItem(119, k.message, false, k.message);
    EXPECT_EQ(GeoFailureCount(), 0);

    // The next run, a moment later, fails alike without asking.
    now_ += kGeoRetryAfter.count() - 1;
    NewRun();
    EXPECT_EQ(Cities(), std::vector<std::string>(150, ""));
    EXPECT_EQ(urls_.size(), 1u) << k.message;
    ExpectEveryItem(119, k.message, false, k.message);

    // Once the while has passed, the service is asked again; its answer clears the failure.
    now_ += 1;
    reply_ = [](const std::string& url, size_t request) { return Body(GoodReply(url, request)); };
    NewRun();
    EXPECT_EQ(Cities()[149], "C3.9");
    EXPECT_EQ(urls_.size(), 4u) << k.message;
    for (auto& item : items_) {
      EXPECT_EQ(item->ErrorCode, 100) << k.message;
      EXPECT_EQ(item->ExtraOrEmpty().GpsLookupStatus, 0) << k.message;
    }
  }
}

TEST_F(GeoCodingTest, ForgettingTheFailureAsksAgainAtOnce) {
  reply_ = [](const std::string&, size_t) { return Failure(THttpFailure::Unreachable); };
  MakeItems(2);
  Cities();
  reply_ = nullptr;
  NewRun();
  Cities();
  EXPECT_EQ(urls_.size(), 1u);
  ForgetGeoFailure();
  NewRun();
  EXPECT_EQ(Cities(), (std::vector<std::string>{"C1.0", "C1.1"}));
  EXPECT_EQ(items_[0]->ErrorCode, 100);
}

// The real download against a loopback server: each way a service can fail reaches
// the items' message.
TEST_F(GeoCodingTest, AServiceThatFailsSaysHow) {
  test::ClearHttpProxies();
  SetGeoFetcher(nullptr);
  std::atomic<bool> stop{false};
  LoopbackHttpServer server([&stop](const std::string& target) {
    if (target.starts_with("/garbage/")) return LoopbackHttpServer::Ok("<html>busy</html>");
    if (target.starts_with("/error/")) return LoopbackHttpServer::Status(500, "Internal Server Error");
    if (target.starts_with("/huge/")) return LoopbackHttpServer::Ok(std::string(4096, ' ') + "[{},{}]");
    if (target.starts_with("/slow/")) {
      // Answers after the request's time-out (or when the test ends).
      for (int i = 0; i < 400 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return LoopbackHttpServer::Ok("[{\"city\":\"Lyon\"},{\"city\":\"Nice\"}]");
  });
  THttpLimits limits;
  limits.ConnectTimeoutSeconds = 1;
  limits.TotalTimeoutSeconds = 1;
  limits.MaxReplyBytes = 1024;
  const struct {
    std::string base;
    int status;
    std::string message;
  } cases[] = {
      {server.Url("/garbage/"), 119, "the reply is not a list of places"},
      {server.Url("/error/"), 119, "HTTP status 500"},
      {test::ClosedPortUrl(), 119, "the server could not be reached"},
      {server.Url("/slow/"), 119, "no answer within 1 s"},
      {server.Url("/huge/"), 119, "the reply is larger than 1 KiB"},
      {server.Url("/good/"), 100, ""},
  };
  for (const auto& k : cases) {
    ResetGeoCoding();
    SetGeoLimits(limits);
    setenv(kGeoUrlEnvVar, k.base.c_str(), 1);
    MakeItems(2);
    const std::vector<std::string> cities = Cities();
    for (auto& item : items_) {
      EXPECT_EQ(item->ErrorCode, k.status) << k.base;
      EXPECT_EQ(item->ErrorMessage, k.message) << k.base;
    }
    const std::vector<std::string> expected =
        k.status == 100 ? std::vector<std::string>{"Lyon", "Nice"} : std::vector<std::string>{"", ""};
    EXPECT_EQ(cities, expected) << k.base;
    // The slow answer is not waited for: the server is free for the next case.
    if (k.base == server.Url("/slow/")) stop = true;
  }
}

TEST_F(GeoCodingTest, TenFailedRepliesStopTheService) {
  reply_ = [](const std::string&, size_t) { return Body("<html>busy</html>"); };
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
  ExpectEveryItem(119, "ten replies could not be read; the server is not asked again", true, "after ten");
}

TEST_F(GeoCodingTest, WithoutAServiceEveryItemThatNeedsANameSaysSo) {
  unsetenv(kGeoUrlEnvVar);
  MakeItems(3);
  EXPECT_EQ(ReplaceTags(PrepareTags("<GPS City>"), 0, *items_[0]), "");
  EXPECT_TRUE(urls_.empty());
  ExpectEveryItem(119, "no geo server is set (VANTREL_GEO_URL)", false, "no service");
}

TEST_F(GeoCodingTest, TheFirstPlaceNameFetchesTheWholeBatch) {
  MakeItems(4);
  std::string prepared = PrepareTags("<GPS City>_<GPS Country Short>");
  std::vector<std::string> names;
  for (size_t i = 0; i < items_.size(); ++i) names.push_back(ReplaceTags(prepared, static_cast<int>(i), *items_[i]));
  EXPECT_EQ(urls_.size(), 1u);
  EXPECT_EQ(names, (std::vector<std::string>{"C0.0_LD", "C0.1_LD", "C0.2_LD", "C0.3_LD"}));
}

// A program's wait: turns while the request runs on its worker, one end per request,
// and a cancel that fails the items at once (the worker ends by itself).
class CountingWait : public IGeoWait {
 public:
  std::atomic<int> Turns{0};
  int Ends = 0;
  int CancelAtTurn = 0;  // 0: never
  bool KeepWaiting() override { return ++Turns != CancelAtTurn; }
  void Ended() override { ++Ends; }
};

TEST_F(GeoCodingTest, ARequestBesideAWaitGivesItTurnsAndItsCancelFailsTheItems) {
  std::atomic<bool> release{false};
  std::atomic<bool> cancelSeen{false};
  SetGeoFetcher([&](const std::string& url, const THttpLimits& limits) {
    // Stands for a slow server: answers when released, gives up when cancelled.
    while (!release && !(limits.Cancel && *limits.Cancel)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!release) {
      cancelSeen = true;
      return Failure(THttpFailure::Cancelled);
    }
    return Body(GoodReply(url, 0));
  });
  CountingWait wait;
  SetGeoWait(&wait);
  MakeItems(2);
  wait.CancelAtTurn = 3;
  EXPECT_EQ(Cities(), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(wait.Turns, 3);
  EXPECT_EQ(wait.Ends, 1);
  ExpectEveryItem(119, "the look-up was cancelled", false, "cancelled");
  ResetGeoCoding();  // joins the worker left to end alone
  EXPECT_TRUE(cancelSeen);

  // Answered while the wait goes on.
  SetGeoFetcher([&](const std::string& url, const THttpLimits&) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return Body(GoodReply(url, 0));
  });
  CountingWait patient;
  SetGeoWait(&patient);
  std::thread releaser([&] {
    while (patient.Turns < 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    release = true;
  });
  MakeItems(2);
  EXPECT_EQ(Cities(), (std::vector<std::string>{"C0.0", "C0.1"}));
  releaser.join();
  EXPECT_GE(patient.Turns, 5);
  EXPECT_EQ(patient.Ends, 1);
  for (auto& item : items_) EXPECT_EQ(item->ErrorCode, 100);
}

}  // namespace
}  // namespace vant
