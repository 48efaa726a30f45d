// The browser's HTTP client: emscripten's fetch (the page's own fetch API)
// behind the same interface as the desktop's libcurl. The browser applies its
// own rules on top: a server on another origin must allow the page with a
// CORS header (docs/updates.md), and only http and https reach it.
//
// The fetch's callbacks run on the main thread between frames; Poll() only
// applies the stall timeout and the progress, as the desktop's does.
#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/net/http_common.h"

namespace engine::net {

// The callbacks reach the transfer through userData; a transfer that is
// removed clears it first, so a late callback finds nothing to touch.
struct FetchCallbacks {
  static HttpTransfer* Of(emscripten_fetch_t* fetch) { return static_cast<HttpTransfer*>(fetch->userData); }

  static void Progress(emscripten_fetch_t* fetch) {
    HttpTransfer* transfer = Of(fetch);
    if (transfer == nullptr) return;
    const auto received = static_cast<std::int64_t>(fetch->dataOffset + fetch->numBytes);
    if (received > transfer->received_) {
      transfer->last_bytes_at_ = std::chrono::steady_clock::now();
      // The rate is measured from the body's first byte, as on the desktop.
      if (transfer->received_ == 0) transfer->window_start_ = transfer->last_bytes_at_;
      transfer->received_ = received;
    }
    if (fetch->totalBytes > 0)
      transfer->progress_ = std::min(
          0.999F, static_cast<float>(static_cast<double>(transfer->received_) / static_cast<double>(fetch->totalBytes)));
    if (transfer->cap_ > 0 && (transfer->received_ > transfer->cap_ ||
                               static_cast<std::int64_t>(fetch->totalBytes) > transfer->cap_))
      transfer->over_cap_ = true;
  }

  static void Done(emscripten_fetch_t* fetch, bool succeeded) {
    HttpTransfer* transfer = Of(fetch);
    if (transfer == nullptr || transfer->client_ == nullptr) return;
    HttpClient* client = transfer->client_;
    transfer->status_ = fetch->status;
    std::string error;
    const auto bytes = static_cast<std::int64_t>(fetch->numBytes);
    if (transfer->over_cap_ || (transfer->cap_ > 0 && bytes > transfer->cap_)) {
      error = client->OverCapError(*transfer);
    } else if (fetch->status >= 400) {
      error = HttpStatusError(fetch->status, transfer->url_);
    } else if (!succeeded || fetch->status == 0) {
      // The browser tells a page nothing more of a network or CORS failure.
      error = fmt::format("could not fetch {} (network error, or the server does not allow this page)",
                          transfer->url_);
    } else {
      transfer->received_ = bytes;
      transfer->body_.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    const std::shared_ptr<HttpTransfer> hold = transfer->shared_from_this();
    client->Remove(*transfer, std::move(error));
  }

  static void Success(emscripten_fetch_t* fetch) { Done(fetch, true); }
  static void Failure(emscripten_fetch_t* fetch) { Done(fetch, false); }
};

HttpClient::HttpClient(HttpSettings settings) : settings_(settings) { Join(); }

HttpClient::~HttpClient() { Leave(); }

std::shared_ptr<HttpTransfer> HttpClient::Get(std::string_view url) {
  std::shared_ptr<HttpTransfer> transfer = Prepare(url);
  if (transfer->IsDone()) return transfer;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.onsuccess = FetchCallbacks::Success;
  attr.onerror = FetchCallbacks::Failure;
  attr.onprogress = FetchCallbacks::Progress;
  attr.userData = transfer.get();
  Started(transfer);
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, transfer->url_.c_str());
  if (fetch == nullptr) {
    Remove(*transfer, "could not start a transfer (the browser refused the fetch)");
    return transfer;
  }
  // A fetch may finish inside emscripten_fetch (a refused URL): then it is gone already.
  if (transfer->client_ != nullptr) transfer->easy_ = fetch;
  return transfer;
}

void HttpClient::Remove(HttpTransfer& transfer, std::string error) {
  if (transfer.easy_ != nullptr) {
    auto* fetch = static_cast<emscripten_fetch_t*>(transfer.easy_);
    transfer.easy_ = nullptr;
    fetch->userData = nullptr;  // closing a running fetch calls its error callback
    emscripten_fetch_close(fetch);
  }
  Forget(transfer, std::move(error));
}

void HttpClient::Poll() {
  if (running_.empty()) return;
  EndTransfersOverLimits(std::chrono::steady_clock::now());
}

}  // namespace engine::net
