#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Arguments go to the game.
#   bash tools/run.sh --web [--port N] [--host ADDR]
# builds the browser version instead and serves it at http://127.0.0.1:N/ (default
# 8080; --host 0.0.0.0 offers it to a phone on the local network) until interrupted.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--web" ]; then
  shift
  serve_args=()
  while [ $# -gt 0 ]; do
    case "$1" in
      --port|--host) serve_args+=("$1" "${2:?$1 needs a value}"); shift 2 ;;
      *) echo "usage: bash tools/run.sh --web [--port N] [--host ADDR]" >&2; exit 2 ;;
    esac
  done
  site=$(bash tools/web-build.sh)
  exec python3 tools/web-serve.py "$site" "${serve_args[@]}"
fi
bash tools/install-deps.sh
BUILD=build/release
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARBLE_BUILD_TESTS=OFF -DMARBLE_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)" --target marble
exec "$BUILD/app/marble-machine" "$@"
