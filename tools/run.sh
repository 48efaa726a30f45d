#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARBLE_BUILD_TESTS=OFF -DMARBLE_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)" --target marble
exec "$BUILD/app/marble-machine" "$@"
