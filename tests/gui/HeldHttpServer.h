// HeldHttpServer: a loopback HTTP server for tests of waits beside the window. It holds
// every request until the window has had a number of turns of its event loop while the
// request was held (a zero-time timer counts them), then answers: a wait that held the
// window would never get its answer (the server gives up after ten seconds and answers
// anyway, so such a test fails rather than hangs). With no number of turns it holds
// every request until Release or its end.
#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/LoopbackHttp.h"

namespace vant::test {

class HeldHttpServer {
 public:
  // `reply` is the whole raw reply (LoopbackHttpServer::Ok). `turns` 0: held until
  // Release.
  explicit HeldHttpServer(std::string reply, int turns = 3)
      : reply_(std::move(reply)), turnsToAnswer_(turns),
        server_([this](const std::string&) {
          held_ = true;
          for (int i = 0; i < 1000 && !release_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          held_ = false;
          return reply_;
        }) {
    ticker_.setInterval(0);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      if (!held_) return;
      if (++turns_ == turnsToAnswer_) release_ = true;
    });
    ticker_.start();
  }
  ~HeldHttpServer() { release_ = true; }
  HeldHttpServer(const HeldHttpServer&) = delete;
  HeldHttpServer& operator=(const HeldHttpServer&) = delete;

  std::string Url(const std::string& path) const { return server_.Url(path); }
  size_t Requests() const { return server_.Targets().size(); }
  // The turns the window had while a request was held.
  int Turns() const { return turns_; }
  // A request was held (or is).
  bool Asked() const { return Requests() > 0; }
  // Every request from now on is answered at once.
  void Release() { release_ = true; }

 private:
  const std::string reply_;
  const int turnsToAnswer_;
  std::atomic<bool> held_{false};
  std::atomic<bool> release_{false};
  int turns_ = 0;
  QTimer ticker_;
  LoopbackHttpServer server_;
};

}  // namespace vant::test
