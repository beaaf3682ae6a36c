// FetchUrlText against a tiny HTTP server on the loopback interface.
#include "platform/Http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "support/LoopbackHttp.h"

namespace vant {
namespace {

// Chooses the complete raw response from the request path. A path not listed here, such as
// "/missing", falls through to the 404, whose Content-Length of 9 is the exact length of "not
// found".
std::string Reply(const std::string& target) {
  using test::LoopbackHttpServer;
  if (target == "/ok") return LoopbackHttpServer::Ok("hello [UPDATE]");
  if (target == "/empty") return LoopbackHttpServer::Ok("");
  if (target == "/moved") return LoopbackHttpServer::Status(302, "Found", "Location: /ok\r\n");
  // The redirect leaves HTTP for a local file; the client must refuse it, not return the file's
  // content.
  if (target == "/elsewhere") return LoopbackHttpServer::Status(302, "Found", "Location: file:///etc/hostname\r\n");
  // One byte over the limit is the smallest body that has to be refused.
  if (target == "/huge") return LoopbackHttpServer::Ok(std::string(kMaxHttpReply + 1, 'h'));
  // Redirects to itself, so the request ends only if the client limits how many redirects it
  // follows.
  if (target == "/loop") return LoopbackHttpServer::Status(302, "Found", "Location: /loop\r\n");
  return "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found";
}

class PlatformUtilsHttpTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ClearHttpProxies(); }
  // GoogleTest builds a new fixture for each test, so every test has its own server.
  test::LoopbackHttpServer server_{Reply};
};

TEST_F(PlatformUtilsHttpTest, ReturnsTheBodyFollowingRedirects) {
  EXPECT_EQ(FetchUrlText(server_.Url("/ok")), "hello [UPDATE]");
  EXPECT_EQ(FetchUrlText(server_.Url("/moved")), "hello [UPDATE]");
}

TEST_F(PlatformUtilsHttpTest, EveryFailureIsAnEmptyText) {
  // The cases cover an error status, a refused redirect, an oversized body, a scheme other than
  // HTTP, a malformed URL and a port where no listener is expected.
  for (const std::string& url : {server_.Url("/missing"), server_.Url("/elsewhere"), server_.Url("/huge"),
                                 std::string("file:///etc/hostname"), std::string("not a url"),
                                 std::string("http://127.0.0.1:1/")}) {
    EXPECT_EQ(FetchUrlText(url), "") << url;
  }
}

TEST_F(PlatformUtilsHttpTest, TheTryFormTellsAnEmptyBodyFromAFailure) {
  // An optional holding "" is a success and differs from nullopt, a distinction FetchUrlText
  // cannot express.
  EXPECT_EQ(TryFetchUrlText(server_.Url("/empty")), std::optional<std::string>(""));
  EXPECT_EQ(TryFetchUrlText(server_.Url("/ok")), std::optional<std::string>("hello [UPDATE]"));
  for (const char* path : {"/missing", "/loop", "/huge"}) {
    EXPECT_EQ(TryFetchUrlText(server_.Url(path)), std::nullopt) << path;
  }
  THttpLimits small;
  // The body "hello [UPDATE]" has 14 bytes, so a limit of 5 turns a good reply into a failure.
  small.MaxReplyBytes = 5;
  EXPECT_EQ(TryFetchUrlText(server_.Url("/ok"), small), std::nullopt);
}

TEST_F(PlatformUtilsHttpTest, ACancelEndsTheRequestAsAFailure) {
  std::atomic<bool> cancel{true};
  THttpLimits limits;
  // The limits hold a pointer to the flag, so the flag must outlive the request. Clearing it later
  // lets the same limits object be used again.
  limits.Cancel = &cancel;
  EXPECT_EQ(TryFetchUrlText(server_.Url("/ok"), limits), std::nullopt);
  cancel = false;
  EXPECT_EQ(TryFetchUrlText(server_.Url("/ok"), limits), std::optional<std::string>("hello [UPDATE]"));
}

TEST_F(PlatformUtilsHttpTest, FetchUrlTellsWhyThereIsNoBody) {
  THttpLimits small;
  small.MaxReplyBytes = 5;
  std::atomic<bool> cancel{true};
  THttpLimits cancelled;
  cancelled.Cancel = &cancel;
  const struct {
    std::string url;
    THttpLimits limits;
    THttpFailure failure;
    // Status is nonzero only when the HTTP status itself is the failure; even a successful fetch
    // reports 0.
    long status;
  } cases[] = {
      {server_.Url("/ok"), {}, THttpFailure::None, 0},
      {server_.Url("/missing"), {}, THttpFailure::HttpStatus, 404},
      {test::ClosedPortUrl(), {}, THttpFailure::Unreachable, 0},
      {server_.Url("/ok"), small, THttpFailure::TooLarge, 0},
      {server_.Url("/ok"), cancelled, THttpFailure::Cancelled, 0},
      {"file:///etc/hostname", {}, THttpFailure::Unavailable, 0},
      {server_.Url("/loop"), {}, THttpFailure::Other, 0},
  };
  for (const auto& c : cases) {
    const THttpReply reply = FetchUrl(c.url, c.limits);
    EXPECT_EQ(reply.Failure, c.failure) << c.url;
    EXPECT_EQ(reply.Status, c.status) << c.url;
    EXPECT_EQ(reply.Body.has_value(), c.failure == THttpFailure::None) << c.url;
    // Detail carries text just for the failure kind Other, which has no more exact value to
    // explain it; in the other cases it must be empty.
    EXPECT_EQ(reply.Detail.empty(), c.failure != THttpFailure::Other) << c.url;
  }
}

TEST_F(PlatformUtilsHttpTest, WorksFromAnotherThread) {
  std::string body;
  std::thread worker([&] { body = FetchUrlText(server_.Url("/ok")); });
  // The join must come before body is read: it orders the worker's write before the comparison, so
  // no lock is needed.
  worker.join();
  EXPECT_EQ(body, "hello [UPDATE]");
}

}  // namespace
}  // namespace vant
