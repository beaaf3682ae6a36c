#include "platform/Http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace vant {

namespace {

struct TReply {
  std::string Body;
  size_t MaxBytes = kMaxHttpReply;
  bool TooLarge = false;
};

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto* reply = static_cast<TReply*>(user);
  size_t bytes = size * count;
  if (reply->Body.size() + bytes > reply->MaxBytes) {
    reply->TooLarge = true;
    return 0;  // makes libcurl abort the transfer
  }
  reply->Body.append(data, bytes);
  return bytes;
}

// A non-zero return makes libcurl abort the transfer.
int CheckCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel->load() ? 1 : 0;
}

// curl_global_init is not safe once other threads run, so it happens while the
// program starts.
[[maybe_unused]] const bool kHttpReady = (InitHttp(), true);

}  // namespace

void InitHttp() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string FetchUrlText(const std::string& url) { return TryFetchUrlText(url).value_or(std::string()); }

std::optional<std::string> TryFetchUrlText(const std::string& url, const THttpLimits& limits) {
  InitHttp();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) return std::nullopt;
  CURL* h = curl.get();
  TReply reply;
  reply.MaxBytes = limits.MaxReplyBytes;
  bool ok = curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, limits.ConnectTimeoutSeconds) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_TIMEOUT, limits.TotalTimeoutSeconds) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_USERAGENT, "Vantrel/4") == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &AppendBody) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply) == CURLE_OK;
  if (ok && limits.Cancel) {
    ok = curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CheckCancel) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(limits.Cancel)) == CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
  }
  if (!ok || curl_easy_perform(h) != CURLE_OK || reply.TooLarge) return std::nullopt;
  return std::move(reply.Body);
}

}  // namespace vant
