// End to end: vantc names photos by their place names from a place-name service on the
// loopback interface, and a service that fails never gives empty names reported as OK:
// every photo says why it failed, and keeps its name.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "console/VantcLists.h"
#include "metadata/builders/GpsPhoto.h"
#include "support/LoopbackHttp.h"
#include "support/TempDir.h"
#include "support/VantcRun.h"

namespace vant {
namespace {

using test::LoopbackHttpServer;

// One entry for each photo the fixture writes, in the same order: Lyon belongs to gps1, Turin to
// gps2 and Bern to gps3. The slow-service test expects exactly this pairing, so a reordered entry
// changes the expected names.
constexpr const char* kPlaces =
    "[{\"city\":\"Lyon\",\"country\":\"France\"},{\"city\":\"Turin\",\"country\":\"Italy\"},"
    "{\"city\":\"Bern\",\"country\":\"Switzerland\"}]";

// The first path segment picks the behaviour, so one server plays every kind of service. A test
// chooses it through the base URL, to which vantc adds its own "geo?xy=..." part; a path with no
// listed prefix gets the places at once.
std::string ServiceReply(const std::string& target) {
  if (target.starts_with("/garbage/")) return LoopbackHttpServer::Ok("<html>busy</html>");
  if (target.starts_with("/error/")) return LoopbackHttpServer::Status(500, "Internal Server Error");
  // 1,048,576 + 1 bytes: one byte past the 1 MiB that the expected reason names.
  if (target.starts_with("/huge/")) return LoopbackHttpServer::Ok(std::string((1u << 20) + 1, ' '));
  // A slow service that answers well within the time-out: the run waits for it.
  if (target.starts_with("/slow/")) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  return LoopbackHttpServer::Ok(kPlaces);
}

class GeoCodingE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ClearHttpProxies();
    test::WriteFile(data_ + ".keep", "");
    test::WriteFile(dir_ / "list.vant", test::NewNameMethodList("<Name>-<GPS City>-<GPS Country>"));
    // Latitude and longitude in whole degrees; {45, 4} comes back as "45.0000,4.0000" in the
    // request checked below.
    const int positions[][2] = {{45, 4}, {45, 7}, {46, 7}};
    for (int i = 0; i < 3; ++i) {
      test::WriteFile(work_ + "gps" + std::to_string(i + 1) + ".jpg",
                      test::GpsPhoto(static_cast<uint32_t>(positions[i][0]), static_cast<uint32_t>(positions[i][1])));
    }
  }
  // The variable belongs to the whole test process, so a value left set would reach later tests.
  void TearDown() override { ::unsetenv("VANTREL_GEO_URL"); }

  // The list lies outside work_, so it is neither part of the batch nor among the names checked
  // afterwards.
  test::TVantcResult Run() { return test::RunVantc({"-e", dir_ / "list.vant", "-p", work_}, work_, data_); }
  std::vector<std::string> Results(const std::string& out) const {
    std::vector<std::string> results;
    for (const std::string& line : test::SplitLines(out)) {
      if (line.starts_with("Result: ")) results.push_back(line);
    }
    return results;
  }

  test::TempDir dir_;
  std::string work_ = dir_ / "work/";
  std::string data_ = dir_ / "data/";
  LoopbackHttpServer server_{ServiceReply};
};

TEST_F(GeoCodingE2E, AFailingServiceFailsEveryPhotoWithItsReasonAndRenamesNone) {
  const struct {
    std::string base;  // "" : no service set
    std::string reason;
  } cases[] = {
      {server_.Url("/garbage/"), "the reply is not a list of places"},
      {server_.Url("/error/"), "HTTP status 500"},
      {test::ClosedPortUrl(), "the server could not be reached"},
      {server_.Url("/huge/"), "the reply is larger than 1 MiB"},
      {"", "no geo server is set (VANTREL_GEO_URL)"},
  };
  for (const auto& c : cases) {
    if (c.base.empty()) {
      ::unsetenv("VANTREL_GEO_URL");
    } else {
      ::setenv("VANTREL_GEO_URL", c.base.c_str(), 1);
    }
    const test::TVantcResult run = Run();
    EXPECT_EQ(run.Code, 3) << c.base << "\n" << run.Out << run.Err;
    const std::vector<std::string> results = Results(run.Out);
    // Stops the test here on a wrong count, because the loop below indexes three results.
    ASSERT_EQ(results.size(), 3u) << run.Out;
    for (int i = 1; i <= 3; ++i) {
      const std::string name = "gps" + std::to_string(i);
      // The line still shows the name the mask would give: with city and country empty,
      // "<Name>-<GPS City>-<GPS Country>" turns gps1 into "gps1--".
      EXPECT_EQ(results[i - 1], "Result: No result from geo server: " + c.reason + ", \"" + work_ + name +
                                    ".jpg\" -> \"" + work_ + name + "--.jpg\"");
    }
    EXPECT_NE(run.Out.find("Failed: 3"), std::string::npos) << run.Out;
    // Unchanged names also let the next case start from the same three files.
    EXPECT_EQ(test::VisibleNames(work_), (std::vector<std::string>{"gps1.jpg", "gps2.jpg", "gps3.jpg"}));
  }
}

TEST_F(GeoCodingE2E, ASlowServiceIsWaitedForAndNamesThePhotosInOneRequest) {
  ::setenv("VANTREL_GEO_URL", server_.Url("/slow/").c_str(), 1);
  const test::TVantcResult run = Run();
  EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
  EXPECT_EQ(test::VisibleNames(work_),
            (std::vector<std::string>{"gps1-Lyon-France.jpg", "gps2-Turin-Italy.jpg", "gps3-Bern-Switzerland.jpg"}));
  // One request must carry all three positions, joined by semicolons in photo order.
  ASSERT_EQ(server_.Targets().size(), 1u);
  EXPECT_EQ(server_.Targets()[0], "/slow/geo?xy=45.0000,4.0000;45.0000,7.0000;46.0000,7.0000");
}

}  // namespace
}  // namespace vant
