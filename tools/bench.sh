#!/usr/bin/env bash
# Builds in Release and runs every benchmark; figures go to build/bench/results.json too.
#   bash tools/bench.sh [GOOGLE-BENCHMARK FLAGS]   one run, printed
#   bash tools/bench.sh --report [--repetitions N] every benchmark with its bare-library peer,
#                                                  interleaved and repeated, and the program's
#                                                  own figures; rewrites docs/benchmarks.md
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD=build/bench
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARBLE_BUILD_TESTS=OFF
cmake --build "$BUILD" -j "$(nproc)" --target marble_bench marble marble_board_dump marble_bare_selfplay \
  marble_bare_selfplay_stock marble_bare_window
if [ "${1:-}" = "--report" ]; then
  shift
  exec python3 tools/bench_report.py "$BUILD" "$@"
fi
"$BUILD/bench/marble_bench" --benchmark_out="$BUILD/results.json" --benchmark_out_format=json "$@"
