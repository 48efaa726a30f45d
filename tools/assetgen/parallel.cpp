/*
 * Hands out job indices from a shared atomic counter to a temporary pool of threads, or runs them
 * on the calling thread when one worker is enough.
 */
#include "tools/assetgen/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace assetgen {

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& fn) {
  // hardware_concurrency may return 0 when the count is unknown.
  const std::size_t hw = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t workers = std::min({count, hw, std::size_t{16}});
  if (workers <= 1) {
    for (std::size_t i = 0; i < count; ++i) fn(i);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_lock;
  auto work = [&] {
    // Each index goes to exactly one worker. A throwing job does not stop the rest; later indices
    // still run.
    for (std::size_t i = next++; i < count; i = next++) {
      try {
        fn(i);
      } catch (...) {
        const std::lock_guard<std::mutex> hold(failure_lock);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t w = 0; w < workers; ++w) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace assetgen
