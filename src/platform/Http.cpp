#include "platform/Http.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace vant {

namespace {

// libcurl is opened when the first request is made, not when the program starts: it
// pulls in some twenty further libraries (TLS, HTTP/2, IDN, LDAP, SSH, Kerberos...)
// whose loading and relocation cost more than a short vantc run itself, and only
// reverse geocoding and the update check ever speak HTTP. The header gives the types;
// the few functions used are looked up by name.
struct TCurlApi {
  CURLcode (*GlobalInit)(long) = nullptr;
  CURL* (*EasyInit)() = nullptr;
  CURLcode (*EasySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*EasyPerform)(CURL*) = nullptr;
  void (*EasyCleanup)(CURL*) = nullptr;
  CURLcode (*EasyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*EasyStrerror)(CURLcode) = nullptr;

  bool Loaded() const { return EasyInit && EasySetopt && EasyPerform && EasyCleanup && EasyGetinfo && EasyStrerror; }
};

template <typename F>
void Bind(void* lib, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
}

// Opened once and kept for the life of the process (never dlclose'd: libcurl keeps
// process-wide state). curl_global_init runs inside the same once: the libcurl of
// Debian 12 (7.88) initialises thread-safely, so the first caller may be the update
// check's worker thread.
const TCurlApi& CurlApi() {
  static TCurlApi api;
  static std::once_flag once;
  std::call_once(once, [] {
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) lib = dlopen("libcurl.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    TCurlApi found;
    Bind(lib, "curl_global_init", found.GlobalInit);
    Bind(lib, "curl_easy_init", found.EasyInit);
    Bind(lib, "curl_easy_setopt", found.EasySetopt);
    Bind(lib, "curl_easy_perform", found.EasyPerform);
    Bind(lib, "curl_easy_cleanup", found.EasyCleanup);
    Bind(lib, "curl_easy_getinfo", found.EasyGetinfo);
    Bind(lib, "curl_easy_strerror", found.EasyStrerror);
    if (!found.GlobalInit || !found.Loaded() || found.GlobalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return;
    api = found;
  });
  return api;
}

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

}  // namespace

bool InitHttp() { return CurlApi().Loaded(); }

std::string FetchUrlText(const std::string& url) { return TryFetchUrlText(url).value_or(std::string()); }

std::optional<std::string> TryFetchUrlText(const std::string& url, const THttpLimits& limits) {
  return FetchUrl(url, limits).Body;
}

THttpReply FetchUrl(const std::string& url, const THttpLimits& limits) {
  THttpReply result;
  auto fail = [&result](THttpFailure failure) {
    result.Failure = failure;
    return result;
  };
  const TCurlApi& api = CurlApi();
  if (!api.Loaded()) return fail(THttpFailure::Unavailable);
  std::unique_ptr<CURL, void (*)(CURL*)> curl(api.EasyInit(), api.EasyCleanup);
  if (!curl) return fail(THttpFailure::Unavailable);
  CURL* h = curl.get();
  auto set = [&](CURLoption option, auto value) { return api.EasySetopt(h, option, value) == CURLE_OK; };
  TReply reply;
  reply.MaxBytes = limits.MaxReplyBytes;
  bool ok = set(CURLOPT_URL, url.c_str()) && set(CURLOPT_PROTOCOLS_STR, "http,https") &&
            set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https") && set(CURLOPT_FOLLOWLOCATION, 1L) &&
            set(CURLOPT_MAXREDIRS, 5L) && set(CURLOPT_CONNECTTIMEOUT, limits.ConnectTimeoutSeconds) &&
            set(CURLOPT_TIMEOUT, limits.TotalTimeoutSeconds) && set(CURLOPT_NOSIGNAL, 1L) &&
            set(CURLOPT_FAILONERROR, 1L) && set(CURLOPT_SSL_VERIFYPEER, 1L) && set(CURLOPT_SSL_VERIFYHOST, 2L) &&
            set(CURLOPT_ACCEPT_ENCODING, "") && set(CURLOPT_USERAGENT, "Vantrel/4") &&
            set(CURLOPT_WRITEFUNCTION, &AppendBody) && set(CURLOPT_WRITEDATA, static_cast<void*>(&reply));
  if (ok && limits.Cancel) {
    ok = set(CURLOPT_XFERINFOFUNCTION, &CheckCancel) &&
         set(CURLOPT_XFERINFODATA, static_cast<void*>(const_cast<std::atomic<bool>*>(limits.Cancel))) &&
         set(CURLOPT_NOPROGRESS, 0L);
  }
  if (!ok) return fail(THttpFailure::Unavailable);
  const CURLcode code = api.EasyPerform(h);
  if (reply.TooLarge) return fail(THttpFailure::TooLarge);
  switch (code) {
    case CURLE_OK: result.Body = std::move(reply.Body); return result;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return fail(THttpFailure::Unavailable);
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT: return fail(THttpFailure::Unreachable);
    case CURLE_OPERATION_TIMEDOUT: return fail(THttpFailure::TimedOut);
    case CURLE_ABORTED_BY_CALLBACK: return fail(THttpFailure::Cancelled);
    case CURLE_HTTP_RETURNED_ERROR: {
      long status = 0;
      if (api.EasyGetinfo(h, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) result.Status = status;
      return fail(THttpFailure::HttpStatus);
    }
    default:
      // A cancel noticed elsewhere than in the progress callback still counts as one.
      if (limits.Cancel && limits.Cancel->load()) return fail(THttpFailure::Cancelled);
      result.Detail = api.EasyStrerror(code);
      return fail(THttpFailure::Other);
  }
}

}  // namespace vant
