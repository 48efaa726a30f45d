#include "engine/net/http_client.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "engine/log/log.h"
#include "engine/net/http_common.h"

namespace engine::net {
namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<HttpTransfer*>(user);
  return transfer->Append(std::string_view(data, size * count)) ? size * count : 0;
}

}  // namespace

HttpClient::HttpClient(HttpSettings settings) : settings_(settings) {
  GlobalInit();
  multi_ = curl_multi_init();
  Join();
}

HttpClient::~HttpClient() {
  Leave();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpTransfer> HttpClient::Get(std::string_view url) {
  std::shared_ptr<HttpTransfer> transfer = Prepare(url);
  if (transfer->IsDone()) return transfer;
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    transfer->Finish("could not start a transfer (curl_easy_init failed)");
    return transfer;
  }
  curl_easy_setopt(easy, CURLOPT_URL, transfer->url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, std::max(1L, settings_.connect_timeout_seconds));
  if (settings_.max_body_bytes > 0)
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.max_body_bytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error_buffer_);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "marble-machine/" MARBLE_VERSION);
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    transfer->Finish("could not start a transfer (curl_multi_add_handle failed)");
    return transfer;
  }
  transfer->easy_ = easy;
  Started(transfer);
  return transfer;
}

void HttpClient::Remove(HttpTransfer& transfer, std::string error) {
  if (transfer.easy_ != nullptr) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy_);
    curl_easy_cleanup(static_cast<CURL*>(transfer.easy_));
    transfer.easy_ = nullptr;
  }
  Forget(transfer, std::move(error));
}

void HttpClient::Poll() {
  if (running_.empty()) return;
  int still_running = 0;
  curl_multi_perform(static_cast<CURLM*>(multi_), &still_running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    HttpTransfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    if (transfer == nullptr) continue;
    const CURLcode code = message->data.result;
    long status = 0;
    curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
    transfer->status_ = status;
    std::string error;
    if ((code == CURLE_WRITE_ERROR && transfer->over_cap_) || code == CURLE_FILESIZE_EXCEEDED) {
      error = OverCapError(*transfer);
    } else if (code != CURLE_OK) {
      error = transfer->error_buffer_[0] != '\0' ? std::string(transfer->error_buffer_) : curl_easy_strerror(code);
    } else if (status >= 400) {
      error = HttpStatusError(status, transfer->url_);
    }
    // Held here: running_ may hold the only other reference.
    const std::shared_ptr<HttpTransfer> hold = transfer->shared_from_this();
    Remove(*transfer, std::move(error));
  }
  EndTransfersOverLimits(std::chrono::steady_clock::now());
  for (const auto& transfer : running_) {
    curl_off_t length = -1;
    curl_easy_getinfo(static_cast<CURL*>(transfer->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > 0)
      transfer->progress_ =
          std::min(0.999F, static_cast<float>(static_cast<double>(transfer->received_) / static_cast<double>(length)));
  }
}

}  // namespace engine::net
