/*
 * Keeps one process-wide atomic count: the release add pairs with the acquire load, so a reader
 * seeing a new count also sees what preceded it.
 */
#include "engine/storage/durable_writes.h"

#include <atomic>

namespace engine::storage {
namespace {

std::atomic<std::uint64_t>& Count() {
  static std::atomic<std::uint64_t> count{0};
  return count;
}

}  // namespace

void NoteDurableWrite() { Count().fetch_add(1, std::memory_order_release); }
std::uint64_t DurableWriteCount() { return Count().load(std::memory_order_acquire); }

}  // namespace engine::storage
