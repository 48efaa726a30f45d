#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/net/http_client.h"
#include "engine/net/http_common.h"

// The parts of the HTTP client that do not depend on how bytes arrive: the
// transfer's bookkeeping and the list of live clients.
namespace engine::net {

std::vector<HttpClient*>& LiveHttpClients() {
  static std::vector<HttpClient*> clients;
  return clients;
}

bool IsHttpUrl(std::string_view url) {
  auto starts = [url](std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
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
  received_ += static_cast<std::int64_t>(data.size());
  last_bytes_at_ = std::chrono::steady_clock::now();
  if (cap_ > 0 && received_ > cap_) {
    over_cap_ = true;
    return false;  // libcurl ends the transfer with a write error
  }
  body_.append(data);
  return true;
}

bool AnyTransferInFlight() {
  return std::any_of(LiveHttpClients().begin(), LiveHttpClients().end(),
                     [](const HttpClient* c) { return c->in_flight() > 0; });
}

}  // namespace engine::net
