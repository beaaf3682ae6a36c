// Http: one blocking HTTP(S) GET into memory, for the reverse geocoding and the
// update check.
//
// The body stays in memory (no temporary file). Connections and whole transfers are
// bounded in time, replies in size, TLS certificates are verified, and only http and
// https are spoken, redirects included. Safe to call from a worker thread: it touches
// no shared state of the program.
#pragma once

#include <atomic>
#include <optional>
#include <string>

namespace vant {

constexpr long kHttpConnectTimeoutSeconds = 15;
constexpr long kHttpTotalTimeoutSeconds = 60;
constexpr size_t kMaxHttpReply = 16u << 20;

// Bounds of one request. `Cancel`, when given, is polled while the transfer runs
// (about once a second and on every block received); setting it ends the request
// as a failure, so a thread waiting for a worker does not wait a whole time-out.
struct THttpLimits {
  long ConnectTimeoutSeconds = kHttpConnectTimeoutSeconds;
  long TotalTimeoutSeconds = kHttpTotalTimeoutSeconds;
  size_t MaxReplyBytes = kMaxHttpReply;
  const std::atomic<bool>* Cancel = nullptr;
};

// Why a request gave no body.
enum class THttpFailure {
  None,         // the body arrived (it may be empty)
  Unavailable,  // libcurl could not be loaded, or the address is not one it takes
  Unreachable,  // the host could not be found or did not take the connection
  TimedOut,     // no whole answer within the time-out
  HttpStatus,   // the server answered with a status of 400 or above (THttpReply::Status)
  TooLarge,     // the reply passed MaxReplyBytes
  Cancelled,    // THttpLimits::Cancel was set
  Other,        // any other failure (TLS, a broken reply, too many redirects...): Detail
};

struct THttpReply {
  std::optional<std::string> Body;  // set exactly when Failure is None
  THttpFailure Failure = THttpFailure::None;
  long Status = 0;     // the HTTP status of a THttpFailure::HttpStatus
  std::string Detail;  // libcurl's own words for THttpFailure::Other
};

// A GET of `url`: the body, or why there is none. An empty body is a success. Never
// throws.
THttpReply FetchUrl(const std::string& url, const THttpLimits& limits = {});

// The body of a GET of `url`, or nothing on any failure (FetchUrl without the reason).
std::optional<std::string> TryFetchUrlText(const std::string& url, const THttpLimits& limits = {});

// TryFetchUrlText for callers to whom every failure means "no answer": "" then.
std::string FetchUrlText(const std::string& url);

// Opens libcurl and runs its process-wide set-up, once; later calls only say whether
// that worked. Requests call it themselves: a program that never asks for a URL never
// loads libcurl (and the twenty libraries behind it). False when libcurl cannot be
// loaded; every request then fails as "no answer".
bool InitHttp();

}  // namespace vant
