#!/usr/bin/env bash
# Builds the browser version into build/web/site (the page, marble.js, marble.wasm,
# marble.data and the rest; serve it with tools/web-serve.py) and prints that folder.
#   bash tools/web-build.sh [--host-build DIR]
# Installs what is missing (bash tools/install-deps.sh --web), builds the browser
# libraries once (tools/web-deps.sh, cached outside the repository), paints the art
# with a desktop build of the generator (build/web-host, or the desktop build DIR
# given, whose generated_assets are reused) and builds the game with emscripten.
# MARBLE_JOBS=N limits the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
host_build=build/web-host
while [ $# -gt 0 ]; do
  case "$1" in
    --host-build) host_build=${2:?--host-build needs a folder}; shift 2 ;;
    *) echo "usage: bash tools/web-build.sh [--host-build DIR]" >&2; exit 2 ;;
  esac
done
jobs=${MARBLE_JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

bash tools/install-deps.sh --web >&2
prefix=$(bash tools/web-deps.sh)

# The generator runs on this machine: a desktop build of it alone.
if [ ! -f "$host_build/generated_assets/sprites.json" ] || [ "$host_build" = build/web-host ]; then
  cmake -S . -B "$host_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARBLE_BUILD_TESTS=OFF \
    -DMARBLE_BUILD_BENCH=OFF >&2
  cmake --build "$host_build" -j "$jobs" --target marble_assets >&2
fi
generated=$(cd "$host_build/generated_assets" && pwd)

emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARBLE_WEB_PREFIX="$prefix" \
  -DMARBLE_GENERATED_ASSETS_DIR="$generated" >&2
cmake --build build/web -j "$jobs" >&2
echo "$PWD/build/web/site"
