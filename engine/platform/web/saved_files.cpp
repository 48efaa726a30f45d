#include "engine/platform/web/saved_files.h"

#include <emscripten/emscripten.h>

#include <cstdint>

#include "engine/storage/durable_writes.h"

namespace engine::platform::web {
namespace {

std::uint64_t& CopiedCount() {
  static std::uint64_t count = 0;
  return count;
}

}  // namespace

void SyncSavedFilesNow() {
  CopiedCount() = storage::DurableWriteCount();
  // pre.js queues a copy that is asked for while one runs.
  MAIN_THREAD_ASYNC_EM_ASM({
    if (Module.marbleSyncSaves) Module.marbleSyncSaves();
  });
}

void SyncSavedFiles() {
  if (storage::DurableWriteCount() != CopiedCount()) SyncSavedFilesNow();
}

}  // namespace engine::platform::web
