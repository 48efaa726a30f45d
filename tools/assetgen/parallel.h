#pragma once
// Runs independent jobs on several threads. Each job writes only its own
// result slot, so the output does not depend on the order jobs finish in.
#include <cstddef>
#include <functional>

namespace assetgen {

// Calls fn(0) .. fn(count - 1), spread over up to `hardware threads` (at
// most 16) workers. The first exception a job throws is rethrown here after
// every worker has stopped.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& fn);

}  // namespace assetgen
