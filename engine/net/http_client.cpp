/*
 * Runs HTTP GETs through libcurl, which is loaded with dlopen on first need and called through a
 * table of function pointers. Get sets up one easy handle per transfer and attaches it to the
 * client's multi handle. Poll then drives them all: received bytes go through WriteBody into
 * HttpTransfer::Append, and finished handles come back as messages that Poll turns into an error
 * text or success. Remove is where an attached handle is released, before the shared bookkeeping
 * in Forget. Nothing moves between calls to Poll.
 */
#include "engine/net/http_client.h"

// The calls go through pointers (below), which curl's checking macros would hide.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "engine/log/log.h"
#include "engine/net/http_common.h"
#include "engine/loader/loaded_calls.h"

namespace engine::net {
namespace {

// libcurl, with its TLS, LDAP, Kerberos, SSH and HTTP/2 libraries behind
// it, is loaded at the first transfer, not at the program's start: loading
// and binding them is the largest part of a start-up, and most runs never
// download anything.
#define MARBLE_CURL_CALLS(X)                                                                                     \
  X(curl_global_init) X(curl_multi_init) X(curl_multi_cleanup) X(curl_multi_add_handle)                         \
  X(curl_multi_remove_handle) X(curl_multi_perform) X(curl_multi_info_read) X(curl_easy_init)                   \
  X(curl_easy_cleanup) X(curl_easy_setopt) X(curl_easy_getinfo) X(curl_easy_strerror)

struct Curl {
  MARBLE_CURL_CALLS(MARBLE_LOADED_CALL)
};

// Loaded and started once; null (with the reason logged once) when it cannot be.
const Curl* Lib() {
  // The static's initialiser runs once, so a failure sticks too: later calls get the same null
  // without another load or log line.
  static const Curl* loaded = [] () -> const Curl* {
    static Curl curl;
    void* library = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
      log::Error(fmt::format("downloads are off: libcurl cannot be loaded ({})", dlerror()));
      return nullptr;
    }
    const bool all = MARBLE_BIND_CALLS(MARBLE_CURL_CALLS, library, curl);
    if (!all || curl.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      log::Error("downloads are off: libcurl has not the calls it should or does not start");
      return nullptr;
    }
    return &curl;
  }();
  return loaded;
}

// Returning a count other than the one offered makes curl stop with CURLE_WRITE_ERROR. With a cap
// of 100 and 90 bytes received, a chunk of 20 takes received_ to 110, Append refuses it and this
// returns 0.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<HttpTransfer*>(user);
  return transfer->Append(std::string_view(data, size * count)) ? size * count : 0;
}

}  // namespace

HttpClient::HttpClient(HttpSettings settings) : settings_(settings) { Join(); }

HttpClient::~HttpClient() {
  // Leave comes first because removing the running transfers still needs multi_.
  Leave();
  if (multi_ != nullptr) Lib()->curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpTransfer> HttpClient::Get(std::string_view url) {
  std::shared_ptr<HttpTransfer> transfer = Prepare(url);
  if (transfer->IsDone()) return transfer;
  const Curl* lib = Lib();
  if (lib != nullptr && multi_ == nullptr) multi_ = lib->curl_multi_init();
  if (lib == nullptr || multi_ == nullptr) {
    // Finish is enough here: the transfer has no client and is not in running_ yet, so there is
    // nothing to remove.
    transfer->Finish("could not start a transfer (libcurl could not be loaded or started)");
    return transfer;
  }
  CURL* easy = lib->curl_easy_init();
  if (easy == nullptr) {
    transfer->Finish("could not start a transfer (curl_easy_init failed)");
    return transfer;
  }
  lib->curl_easy_setopt(easy, CURLOPT_URL, transfer->url_.c_str());
  lib->curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Prepare checked just the first URL; this holds redirect targets to the same two schemes.
  lib->curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib->curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  lib->curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
  lib->curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Zero would select curl's own default timeout, hence the floor of one second.
  lib->curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, std::max(1L, settings_.connect_timeout_seconds));
  // Lets curl refuse a body by its announced length; Append counts the bytes when no length was
  // announced.
  if (settings_.max_body_bytes > 0)
    lib->curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.max_body_bytes));
  lib->curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
  // Curl keeps raw pointers into the transfer, here and for the error buffer, so the handle must
  // be gone before the transfer is. Remove sees to that, and ~HttpTransfer calls it while a client
  // is set.
  lib->curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  lib->curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error_buffer_);
  lib->curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  lib->curl_easy_setopt(easy, CURLOPT_USERAGENT, "marble-machine/" MARBLE_VERSION);
  if (lib->curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    lib->curl_easy_cleanup(easy);
    transfer->Finish("could not start a transfer (curl_multi_add_handle failed)");
    return transfer;
  }
  transfer->easy_ = easy;
  Started(transfer);
  return transfer;
}

// Forget goes last, since it may drop the list's reference to the transfer. Nulling easy_ keeps a
// second call from freeing the handle again.
void HttpClient::Remove(HttpTransfer& transfer, std::string error) {
  if (transfer.easy_ != nullptr) {
    Lib()->curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy_);
    Lib()->curl_easy_cleanup(static_cast<CURL*>(transfer.easy_));
    transfer.easy_ = nullptr;
  }
  Forget(transfer, std::move(error));
}

void HttpClient::Poll() {
  if (running_.empty()) return;
  int still_running = 0;
  Lib()->curl_multi_perform(static_cast<CURLM*>(multi_), &still_running);
  int queued = 0;
  while (CURLMsg* message = Lib()->curl_multi_info_read(static_cast<CURLM*>(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    HttpTransfer* transfer = nullptr;
    Lib()->curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    if (transfer == nullptr) continue;
    // Copied now because the message does not outlive the handle's removal below.
    const CURLcode code = message->data.result;
    long status = 0;
    Lib()->curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    transfer->status_ = status;
    std::string error;
    // A write error counts as over the cap only if Append flagged it; curl's own size check never
    // sets over_cap_.
    if ((code == CURLE_WRITE_ERROR && transfer->over_cap_) || code == CURLE_FILESIZE_EXCEEDED) {
      error = OverCapError(*transfer);
    } else if (code != CURLE_OK) {
      error = transfer->error_buffer_[0] != '\0' ? std::string(transfer->error_buffer_) : Lib()->curl_easy_strerror(code);
    } else if (status >= 400) {
      error = HttpStatusError(status, transfer->url_);
    }
    // Held here: running_ may hold the only other reference.
    const std::shared_ptr<HttpTransfer> hold = transfer->shared_from_this();
    Remove(*transfer, std::move(error));
  }
  // Runs after the messages are drained, so a transfer that completed in this poll is not ended as
  // stalled or late.
  EndTransfersOverLimits(std::chrono::steady_clock::now());
  for (const auto& transfer : running_) {
    // Stays at or below zero when the length is unknown, which leaves progress_ alone. 500 of 2000
    // bytes gives 0.25; all 2000 give 0.999, as 1 is kept for Finish.
    curl_off_t length = -1;
    Lib()->curl_easy_getinfo(static_cast<CURL*>(transfer->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > 0)
      transfer->progress_ =
          std::min(0.999F, static_cast<float>(static_cast<double>(transfer->received_) / static_cast<double>(length)));
  }
}

}  // namespace engine::net
