#!/usr/bin/env bash
# Builds in Release and runs every benchmark; figures go to build/bench/results.json too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD=build/bench
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARBLE_BUILD_TESTS=OFF
cmake --build "$BUILD" -j "$(nproc)" --target marble_bench
"$BUILD/bench/marble_bench" --benchmark_out="$BUILD/results.json" --benchmark_out_format=json "$@"
