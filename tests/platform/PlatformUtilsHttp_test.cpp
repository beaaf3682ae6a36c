// FetchUrlText against a tiny HTTP server on the loopback interface.
#include "platform/Http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace vant {
namespace {

class LoopbackServer {
 public:
  LoopbackServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 8);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  static std::string Reply(const std::string& request) {
    auto line = request.substr(0, request.find('\r'));
    if (line.starts_with("GET /ok ")) return "HTTP/1.1 200 OK\r\nContent-Length: 14\r\n\r\nhello [UPDATE]";
    if (line.starts_with("GET /moved ")) return "HTTP/1.1 302 Found\r\nLocation: /ok\r\nContent-Length: 0\r\n\r\n";
    if (line.starts_with("GET /elsewhere ")) {
      return "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\n\r\n";
    }
    if (line.starts_with("GET /huge ")) {
      return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kMaxHttpReply + 1) + "\r\n\r\n" +
             std::string(kMaxHttpReply + 1, 'h');
    }
    return "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found";
  }
  void Serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      std::string reply = Reply(request);
      for (size_t done = 0; done < reply.size();) {
        ssize_t n = ::send(c, reply.data() + done, reply.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      ::close(c);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class PlatformUtilsHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* var : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(var);
    }
  }
  LoopbackServer server_;
};

TEST_F(PlatformUtilsHttpTest, ReturnsTheBodyFollowingRedirects) {
  EXPECT_EQ(FetchUrlText(server_.Url("/ok")), "hello [UPDATE]");
  EXPECT_EQ(FetchUrlText(server_.Url("/moved")), "hello [UPDATE]");
}

TEST_F(PlatformUtilsHttpTest, EveryFailureIsAnEmptyText) {
  for (const std::string& url : {server_.Url("/missing"), server_.Url("/elsewhere"), server_.Url("/huge"),
                                 std::string("file:///etc/hostname"), std::string("not a url"),
                                 std::string("http://127.0.0.1:1/")}) {
    EXPECT_EQ(FetchUrlText(url), "") << url;
  }
}

TEST_F(PlatformUtilsHttpTest, WorksFromAnotherThread) {
  std::string body;
  std::thread worker([&] { body = FetchUrlText(server_.Url("/ok")); });
  worker.join();
  EXPECT_EQ(body, "hello [UPDATE]");
}

}  // namespace
}  // namespace vant
