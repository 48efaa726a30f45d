#include "engine/net/http_client.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "engine/log/log.h"
#include "engine/text/ascii.h"

namespace engine::net {
namespace {

std::vector<HttpClient*>& LiveClients() {
  static std::vector<HttpClient*> clients;
  return clients;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsHttpUrl(std::string_view url) {
  return text::AsciiStartsWithIgnoringCase(url, "http://") || text::AsciiStartsWithIgnoringCase(url, "https://");
}

}  // namespace

// --- HttpTransfer -----------------------------------------------------------

std::shared_ptr<HttpTransfer> HttpTransfer::Failed(std::string url, std::string error) {
  auto transfer = std::make_shared<HttpTransfer>(std::move(url));
  transfer->Finish(error.empty() ? std::string("failed") : std::move(error));
  return transfer;
}

HttpTransfer::~HttpTransfer() {
  if (client_ != nullptr) client_->Remove(*this, "cancelled");
}

void HttpTransfer::Finish(std::string error) {
  done_ = true;
  error_ = std::move(error);
  if (error_.empty()) {
    progress_ = 1;
  } else {
    std::string().swap(body_);
  }
}

assets::AssetPack* HttpTransfer::archive() {
  if (!archive_tried_ && done_ && error_.empty()) {
    archive_tried_ = true;
    archive_ = assets::AssetPack::Decode(body_, &archive_error_);
  } else if (!done_ || !error_.empty()) {
    archive_error_ = done_ ? "the transfer failed" : "the transfer has not finished";
  }
  return archive_.get();
}

void HttpTransfer::UnloadArchive(bool unload_taken) {
  if (archive_) archive_->Unload(unload_taken);
  archive_.reset();
}

void HttpTransfer::Dispose() {
  const std::shared_ptr<HttpTransfer> hold = shared_from_this();  // the client may hold the other reference
  if (client_ != nullptr) client_->Remove(*this, "cancelled");
  std::string().swap(body_);
  archive_.reset();
}

// --- HttpClient -------------------------------------------------------------

namespace {

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<HttpTransfer*>(user);
  return transfer->Append(std::string_view(data, size * count)) ? size * count : 0;
}

}  // namespace

bool HttpTransfer::Append(std::string_view data) {
  last_bytes_at_ = std::chrono::steady_clock::now();
  // The rate is measured from the body's first byte: until then the connect
  // and stall timeouts watch the transfer.
  if (received_ == 0) window_start_ = last_bytes_at_;
  received_ += static_cast<std::int64_t>(data.size());
  if (cap_ > 0 && received_ > cap_) {
    over_cap_ = true;
    return false;  // libcurl ends the transfer with a write error
  }
  body_.append(data);
  return true;
}

HttpClient::HttpClient(HttpSettings settings) : settings_(settings) {
  GlobalInit();
  multi_ = curl_multi_init();
  previous_ = current_;
  current_ = this;
  LiveClients().push_back(this);
}

HttpClient::~HttpClient() {
  while (!running_.empty()) {
    const std::shared_ptr<HttpTransfer> hold = running_.back();
    Remove(*hold, "cancelled: the HTTP client was closed");
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  std::erase(LiveClients(), this);
  if (current_ == this) current_ = LiveClients().empty() ? nullptr : LiveClients().back();
}

std::shared_ptr<HttpTransfer> HttpClient::Get(std::string_view url) {
  auto transfer = std::make_shared<HttpTransfer>(std::string(url));
  if (!IsHttpUrl(url)) {
    transfer->Finish(fmt::format("Unsupported protocol: only http and https URLs are fetched ({})", url));
    return transfer;
  }
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    transfer->Finish("could not start a transfer (curl_easy_init failed)");
    return transfer;
  }
  transfer->cap_ = settings_.max_body_bytes;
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
  transfer->last_bytes_at_ = std::chrono::steady_clock::now();
  transfer->started_at_ = transfer->last_bytes_at_;
  transfer->client_ = this;
  running_.push_back(transfer);
  return transfer;
}

void HttpClient::Remove(HttpTransfer& transfer, std::string error) {
  if (transfer.easy_ != nullptr) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy_);
    curl_easy_cleanup(static_cast<CURL*>(transfer.easy_));
    transfer.easy_ = nullptr;
  }
  transfer.client_ = nullptr;
  if (!transfer.done_) transfer.Finish(std::move(error));
  // Last: the vector may hold the only owner of `transfer` (callers hold one).
  const auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& t) { return t.get() == &transfer; });
  if (it != running_.end()) running_.erase(it);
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
    if (code == CURLE_WRITE_ERROR && transfer->over_cap_) {
      error = fmt::format("the body is larger than the cap of {} bytes ({})", settings_.max_body_bytes, transfer->url_);
    } else if (code == CURLE_FILESIZE_EXCEEDED) {
      error = fmt::format("the body is larger than the cap of {} bytes ({})", settings_.max_body_bytes, transfer->url_);
    } else if (code != CURLE_OK) {
      error = transfer->error_buffer_[0] != '\0' ? std::string(transfer->error_buffer_) : curl_easy_strerror(code);
    } else if (status >= 400) {
      error = fmt::format("HTTP status {} from {}", status, transfer->url_);
    }
    // Held here: running_ may hold the only other reference.
    const std::shared_ptr<HttpTransfer> hold = transfer->shared_from_this();
    Remove(*transfer, std::move(error));
  }
  // No body byte for the stall timeout ends a transfer (libcurl's own
  // low-speed check averages over several seconds and ends it much later).
  const auto now = std::chrono::steady_clock::now();
  const auto stall = std::chrono::seconds(std::max(1L, settings_.stall_timeout_seconds));
  std::vector<std::shared_ptr<HttpTransfer>> stalled;
  for (const auto& transfer : running_)
    if (now - transfer->last_bytes_at_ >= stall) stalled.push_back(transfer);
  for (const auto& transfer : stalled)
    Remove(*transfer, fmt::format("stalled: no data for {} s from {}", stall.count(), transfer->url_));
  // A trickle never stalls: the deadline and the rate over each window end it.
  const auto deadline = std::chrono::seconds(std::max(1L, settings_.deadline_seconds));
  std::vector<std::pair<std::shared_ptr<HttpTransfer>, std::string>> slow;
  for (const auto& transfer : running_) {
    if (now - transfer->started_at_ >= deadline) {
      slow.emplace_back(transfer, fmt::format("over the deadline: not finished in {} s from {}", deadline.count(),
                                              transfer->url_));
    } else if (transfer->received_ > 0 && now - transfer->window_start_ >= stall) {
      const std::int64_t got = transfer->received_ - transfer->window_bytes_;
      const std::int64_t need = settings_.min_bytes_per_second * stall.count();
      if (got < need) {
        slow.emplace_back(transfer, fmt::format("too slow: {} bytes in {} s from {} (at least {} bytes a second are "
                                                "needed)",
                                                got, stall.count(), transfer->url_, settings_.min_bytes_per_second));
      } else {
        transfer->window_start_ = now;
        transfer->window_bytes_ = transfer->received_;
      }
    }
  }
  for (auto& [transfer, why] : slow) Remove(*transfer, std::move(why));
  for (const auto& transfer : running_) {
    curl_off_t length = -1;
    curl_easy_getinfo(static_cast<CURL*>(transfer->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > 0)
      transfer->progress_ =
          std::min(0.999F, static_cast<float>(static_cast<double>(transfer->received_) / static_cast<double>(length)));
  }
}

bool AnyTransferInFlight() {
  return std::any_of(LiveClients().begin(), LiveClients().end(),
                     [](const HttpClient* c) { return c->in_flight() > 0; });
}

}  // namespace engine::net
