#!/usr/bin/env bash
# Installs what is missing, builds everything from scratch and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD=build/test
rm -rf "$BUILD"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARBLE_WERROR=ON
cmake --build "$BUILD" -j "$(nproc)"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 900
# The Release build (-O3) warning-free too: the optimiser sees what -O2 does not.
cmake -S . -B build/test-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARBLE_WERROR=ON
cmake --build build/test-release -j "$(nproc)"
