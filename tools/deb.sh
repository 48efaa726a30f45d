#!/usr/bin/env bash
# Builds the Debian package the way a distribution would: a Release build
# with Debian's own compiler and linker flags (dpkg-buildflags: hardening,
# debug information), then cpack. Writes build/deb/marble-machine_<v>_amd64.deb
# and its -dbgsym package, and runs lintian on the first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
BUILD=build/deb
eval "$(dpkg-buildflags --export=sh)"
export CFLAGS CXXFLAGS LDFLAGS CPPFLAGS
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DMARBLE_BUILD_TESTS=OFF -DMARBLE_BUILD_BENCH=OFF
cmake --build "$BUILD" -j "${MARBLE_JOBS:-$(nproc)}"
(cd "$BUILD" && cpack -G DEB -B "$PWD/packages")
ls "$BUILD"/packages/*.deb
lintian --tag-display-limit 0 --info "$BUILD"/packages/marble-machine_*_amd64.deb || true
