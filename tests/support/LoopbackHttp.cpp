#include "support/LoopbackHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace vant::test {

LoopbackHttpServer::LoopbackHttpServer(std::function<std::string(const std::string&)> reply)
    : reply_(std::move(reply)) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays zero here, which makes the kernel pick a free one; getsockname then writes the
  // chosen port back into the struct.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::listen(fd_, 8) != 0) {
    if (fd_ >= 0) ::close(fd_);
    throw std::runtime_error("loopback server: cannot listen");
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stop_ = true;
  // Serve uses fd_ until it returns, so the join has to come before the close.
  thread_.join();
  ::close(fd_);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackHttpServer::Targets() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return targets_;
}

std::string LoopbackHttpServer::Ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Each line in `headers` must end in "\r\n", because Content-Length follows it directly.
std::string LoopbackHttpServer::Status(int code, const std::string& reason, const std::string& headers) {
  return "HTTP/1.1 " + std::to_string(code) + " " + reason + "\r\n" + headers + "Content-Length: 0\r\n\r\n";
}

void LoopbackHttpServer::Serve() {
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    // The timeout of 50 ms bounds how long an idle server takes to notice stop_.
    if (::poll(&p, 1, 50) <= 0) continue;
    int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    std::string request;
    char buf[4096];
    // The blank line may arrive split over several reads, so the whole text so far is searched.
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::read(c, buf, sizeof buf);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    // "GET <target> HTTP/1.1"
    const std::string line = request.substr(0, request.find('\r'));
    const size_t first = line.find(' ');
    const size_t last = line.rfind(' ');
    // For "GET /a?b HTTP/1.1" the spaces are at 3 and 8, which gives the 4 characters "/a?b". With
    // fewer than two spaces the target is empty, and it is still recorded and answered.
    const std::string target = first != std::string::npos && last > first ? line.substr(first + 1, last - first - 1) : "";
    {
      // Recording comes before the reply, so a client that has its answer finds its target in
      // Targets(). The lock ends before the handler runs, so the handler may call Targets()
      // itself.
      std::lock_guard<std::mutex> lock(mutex_);
      targets_.push_back(target);
    }
    const std::string reply = reply_(target);
    for (size_t done = 0; done < reply.size();) {
      // MSG_NOSIGNAL turns a client that hung up into an error return; otherwise SIGPIPE would end
      // the test process.
      ssize_t n = ::send(c, reply.data() + done, reply.size() - done, MSG_NOSIGNAL);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(c);
  }
}

void ClearHttpProxies() {
  for (const char* var : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    ::unsetenv(var);
  }
}

std::string ClosedPortUrl() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("loopback: no free port");
  }
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
}

}  // namespace vant::test
