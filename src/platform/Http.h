// Http: one blocking HTTP(S) GET into memory, for the reverse geocoding and the
// update check.
//
// The body stays in memory (no temporary file). Connections and whole transfers are
// bounded in time, replies in size, TLS certificates are verified, and only http and
// https are spoken, redirects included. Safe to call from a worker thread: it touches
// no shared state of the program.
#pragma once

#include <string>

namespace vant {

// The body of a GET of `url`; "" on any failure (no connection, time-out, an HTTP
// status of 400 or above, a reply larger than kMaxHttpReply). Never throws.
std::string FetchUrlText(const std::string& url);

constexpr long kHttpConnectTimeoutSeconds = 15;
constexpr long kHttpTotalTimeoutSeconds = 60;
constexpr size_t kMaxHttpReply = 16u << 20;

// libcurl's process-wide set-up. Runs once, at program start (before main, while
// there is a single thread); calling it again does nothing.
void InitHttp();

}  // namespace vant
