// Test support: a tiny HTTP server on the loopback interface, so code that fetches
// over HTTP is tested without ever touching the network.
//
// Every connection gets one reply, made by the test's handler from the request's
// target ("/path?query"); the server remembers every target it was asked for.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vant::test {

class LoopbackHttpServer {
 public:
  // `reply` receives the request target and returns the whole raw reply (status
  // line, headers, body); see Ok() and Status() for the common ones.
  explicit LoopbackHttpServer(std::function<std::string(const std::string& target)> reply);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "http://127.0.0.1:<port>" followed by `path`.
  std::string Url(const std::string& path) const;
  // The targets asked for so far, in order.
  std::vector<std::string> Targets() const;

  static std::string Ok(const std::string& body);
  static std::string Status(int code, const std::string& reason, const std::string& headers = {});

 private:
  void Serve();

  std::function<std::string(const std::string&)> reply_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
  std::thread thread_;
};

// Unsets the proxy variables, which would send loopback requests elsewhere.
void ClearHttpProxies();

// "http://127.0.0.1:<port>/" of a port nothing listens on (it was free a moment ago):
// a connection to it is refused.
std::string ClosedPortUrl();

}  // namespace vant::test
