#pragma once
// A count of the writes that have reached the data folder for good: each
// committed flush of the preference store and each whole-file write. On the
// desktop the disk holds them once the call returns. A host whose file
// system lives in memory until it is told to copy it out (the browser, whose
// files reach IndexedDB only then) watches the count and copies out whenever
// it moves, so a save point of the game is a save point there as well.
//
// Any thread.
#include <cstdint>

namespace engine::storage {

void NoteDurableWrite();
std::uint64_t DurableWriteCount();

}  // namespace engine::storage
