#pragma once
// A headless run ticks as fast as it can, which would give a download only
// a few milliseconds of real time per hundred ticks. While a transfer is in
// flight (or what it brought is still being written to disk) each tick is
// held to its real length instead, so that N ticks give the network N/60 s,
// as in a window; without one nothing waits.
#include <chrono>
#include <optional>
#include <thread>

#include "engine/net/http_client.h"
#include "engine/storage/write_queue.h"
#include "engine/time/time.h"

namespace engine::net {

class TransferPacing {
 public:
  // Call after each tick.
  void AfterTick() {
    const auto now = std::chrono::steady_clock::now();
    if (!AnyTransferInFlight() && !storage::AnyWriteOutstanding()) {
      next_.reset();
      return;
    }
    if (!next_) next_ = now;
    *next_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(Time::kTickSeconds));
    if (*next_ > now) {
      std::this_thread::sleep_until(*next_);
      ++paced_ticks_;
    } else {
      next_ = now;  // behind already: never catch up by running ticks faster later
    }
  }
  long paced_ticks() const { return paced_ticks_; }

 private:
  std::optional<std::chrono::steady_clock::time_point> next_;
  long paced_ticks_ = 0;
};

}  // namespace engine::net
