#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/net/http_client.h"
#include "engine/net/http_common.h"
#include "engine/text/ascii.h"

// The parts of the HTTP client that do not depend on how bytes arrive: the
// transfer's bookkeeping, the list of live clients, the checks before a
// request and the limits a running one is held to.
namespace engine::net {

std::vector<HttpClient*>& LiveHttpClients() {
  static std::vector<HttpClient*> clients;
  return clients;
}

bool IsHttpUrl(std::string_view url) {
  return text::AsciiStartsWithIgnoringCase(url, "http://") || text::AsciiStartsWithIgnoringCase(url, "https://");
}

std::string HttpStatusError(long status, std::string_view url) {
  return fmt::format("HTTP status {} from {}", status, url);
}

// --- HttpClient, the shared half ----------------------------------------------

void HttpClient::Join() {
  previous_ = current_;
  current_ = this;
  LiveHttpClients().push_back(this);
}

void HttpClient::Leave() {
  while (!running_.empty()) {
    const std::shared_ptr<HttpTransfer> hold = running_.back();
    Remove(*hold, "cancelled: the HTTP client was closed");
  }
  std::erase(LiveHttpClients(), this);
  if (current_ == this) current_ = LiveHttpClients().empty() ? nullptr : LiveHttpClients().back();
}

std::shared_ptr<HttpTransfer> HttpClient::Prepare(std::string_view url) const {
  auto transfer = std::make_shared<HttpTransfer>(std::string(url));
  if (!IsHttpUrl(url)) {
    transfer->Finish(fmt::format("Unsupported protocol: only http and https URLs are fetched ({})", url));
    return transfer;
  }
  transfer->cap_ = settings_.max_body_bytes;
  return transfer;
}

void HttpClient::Forget(HttpTransfer& transfer, std::string error) {
  transfer.client_ = nullptr;
  if (!transfer.done_) transfer.Finish(std::move(error));
  // Last: the list may hold the only owner of `transfer` (callers hold one).
  const auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& t) { return t.get() == &transfer; });
  if (it != running_.end()) running_.erase(it);
}

void HttpClient::Started(const std::shared_ptr<HttpTransfer>& transfer) {
  transfer->last_bytes_at_ = std::chrono::steady_clock::now();
  transfer->started_at_ = transfer->last_bytes_at_;
  transfer->client_ = this;
  running_.push_back(transfer);
}

std::string HttpClient::OverCapError(const HttpTransfer& transfer) const {
  return fmt::format("the body is larger than the cap of {} bytes ({})", settings_.max_body_bytes, transfer.url_);
}

// No body byte for the stall timeout ends a transfer (libcurl's own
// low-speed check averages over several seconds and ends it much later).
void HttpClient::EndTransfersOverLimits(std::chrono::steady_clock::time_point now) {
  const auto stall = std::chrono::seconds(std::max(1L, settings_.stall_timeout_seconds));
  std::vector<std::shared_ptr<HttpTransfer>> ended;
  for (const auto& transfer : running_)
    if (transfer->over_cap_ || now - transfer->last_bytes_at_ >= stall) ended.push_back(transfer);
  for (const auto& transfer : ended)
    Remove(*transfer, transfer->over_cap_
                          ? OverCapError(*transfer)
                          : fmt::format("stalled: no data for {} s from {}", stall.count(), transfer->url_));
  EndSlowTransfers(now);
}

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

// A trickle never stalls: the deadline and the rate over each window end it.
void HttpClient::EndSlowTransfers(std::chrono::steady_clock::time_point now) {
  const auto stall = std::chrono::seconds(std::max(1L, settings_.stall_timeout_seconds));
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
}

bool AnyTransferInFlight() {
  return std::any_of(LiveHttpClients().begin(), LiveHttpClients().end(),
                     [](const HttpClient* c) { return c->in_flight() > 0; });
}

}  // namespace engine::net
