#pragma once
// HTTP GETs on libcurl's multi interface. Nothing here blocks: the engine
// polls the client once per tick in the routine phase (before waiting
// routines are resumed, so a routine waiting on a transfer that ended in
// this poll goes on in the same tick), and a transfer is only ever looked
// at, never waited for.
//
//   auto transfer = engine::net::HttpClient::Current()->Get(url);
//   co_await engine::WaitTransfer{transfer};
//   if (transfer->error().empty()) Use(transfer->body());
//
// Every transfer has a connect timeout, a stall timeout (no bytes for that
// many seconds), a deadline for the whole transfer, a minimum rate (bytes a
// second from the body's first byte, averaged over windows as long as the
// stall timeout, so a server
// that trickles a byte at a time cannot hold a transfer open) and a cap on
// the body's size; hitting any of them ends the transfer with an error text. A status of 400 or more is a failure whose
// error text carries the status ("HTTP status 404 from ..."). Only http and
// https URLs are fetched: a URL from a downloaded document must not be able
// to read local files.
//
// Main thread only.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_pack.h"
#include "engine/core/engine.h"
#include "engine/routine/transfer.h"

namespace engine::net {

struct HttpSettings {
  long connect_timeout_seconds = 10;
  long stall_timeout_seconds = 15;
  long deadline_seconds = 300;             // the whole transfer, from its start
  std::int64_t min_bytes_per_second = 1024;  // over each stall-timeout window; 0: no minimum
  std::int64_t max_body_bytes = 8 * 1024 * 1024;
};

class HttpClient;
struct FetchCallbacks;  // the browser's back end

class HttpTransfer final : public Transfer, public std::enable_shared_from_this<HttpTransfer> {
 public:
  explicit HttpTransfer(std::string url) : url_(std::move(url)) {}
  // A transfer that never started: done, with `error`.
  static std::shared_ptr<HttpTransfer> Failed(std::string url, std::string error);
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;
  ~HttpTransfer() override;

  bool IsDone() const override { return done_; }
  const std::string& url() const { return url_; }
  // Empty while running and after a success; why it failed otherwise.
  const std::string& error() const { return error_; }
  // 0 to 1: the share of the announced length received; 1 once done
  // without error. Stays 0 while the length is unknown.
  float progress() const { return progress_; }
  // The body as received: empty unless the transfer succeeded.
  const std::string& body() const { return body_; }
  std::size_t size() const { return body_.size(); }
  long status() const { return status_; }
  std::int64_t received_bytes() const { return received_; }

  // The body read as a packed-asset archive, decoded on first use; null when
  // the transfer failed or the body is not an archive (the reason is in
  // archive_error()).
  assets::AssetPack* archive();
  const std::string& archive_error() const { return archive_error_; }
  bool has_archive() const { return archive_ != nullptr; }
  // Drops the decoded archive. With `unload_taken` the objects decoded from
  // it are dropped too (see AssetPack::Unload).
  void UnloadArchive(bool unload_taken);

  // Stops a running transfer (it ends with the error "cancelled") and frees
  // the body.
  void Dispose();

  // The write step of the client: false once the body passes the cap.
  bool Append(std::string_view data);

 private:
  friend class HttpClient;
  friend struct FetchCallbacks;
  void Finish(std::string error);

  std::string url_;
  std::string body_;
  std::string error_;
  std::string archive_error_;
  std::unique_ptr<assets::AssetPack> archive_;
  bool archive_tried_ = false;
  bool done_ = false;
  float progress_ = 0;
  long status_ = 0;
  std::int64_t received_ = 0;
  std::int64_t cap_ = 0;
  bool over_cap_ = false;
  std::chrono::steady_clock::time_point last_bytes_at_;
  std::chrono::steady_clock::time_point started_at_;
  std::chrono::steady_clock::time_point window_start_;  // of the rate window (set by the first body byte)
  std::int64_t window_bytes_ = 0;                        // received_ when the window began
  void* easy_ = nullptr;          // CURL* (emscripten_fetch_t* in the browser), while running
  HttpClient* client_ = nullptr;  // while running
  char error_buffer_[256] = {};
};

// A tick system of the routine phase. The newest live client is Current().
class HttpClient final : public TickSystem {
 public:
  explicit HttpClient(HttpSettings settings = {});
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  // Running transfers end with the error "cancelled".
  ~HttpClient() override;

  static HttpClient* Current() { return current_; }

  // Starts a GET. A URL that cannot be started (not http or https, or
  // libcurl refuses it) gives a transfer that is already done with an error.
  std::shared_ptr<HttpTransfer> Get(std::string_view url);

  // One non-blocking step of every running transfer.
  void Poll();
  void Tick(float) override { Poll(); }

  std::size_t in_flight() const { return running_.size(); }
  const HttpSettings& settings() const { return settings_; }
  void set_settings(const HttpSettings& settings) { settings_ = settings; }

 private:
  friend class HttpTransfer;
  friend struct FetchCallbacks;
  // The parts both back ends share (http_transfer.cpp): joining and leaving
  // the live clients, the checks before a request starts, the bookkeeping
  // once it has, and the end of a stalled or over-large one.
  void Join();
  void Leave();
  // A transfer for `url` with the body cap set, or one already finished
  // with the error when the URL is not one to fetch.
  std::shared_ptr<HttpTransfer> Prepare(std::string_view url) const;
  void Started(const std::shared_ptr<HttpTransfer>& transfer);
  // Ends the transfers with no body byte for the stall timeout, over the
  // body cap, past their deadline or below the minimum rate.
  void EndTransfersOverLimits(std::chrono::steady_clock::time_point now);
  std::string OverCapError(const HttpTransfer& transfer) const;
  // Ends a transfer: the backend lets go of its handle, then Forget does the rest.
  void Remove(HttpTransfer& transfer, std::string error);
  // The end of a transfer after its handle is gone: unbound from this client,
  // finished with `error` if it had not finished, and dropped from the list.
  void Forget(HttpTransfer& transfer, std::string error);
  // Ends the transfers past their deadline or below the minimum rate.
  void EndSlowTransfers(std::chrono::steady_clock::time_point now);

  static inline HttpClient* current_ = nullptr;
  HttpClient* previous_ = nullptr;
  HttpSettings settings_;
  void* multi_ = nullptr;  // CURLM*
  std::vector<std::shared_ptr<HttpTransfer>> running_;
};

// Whether any live client has a transfer in flight (a headless run paces
// its ticks at real time then).
bool AnyTransferInFlight();

}  // namespace engine::net
