#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need.
# Only what is missing is installed; with sudo when not root.
#   --fuzz  also clang and its runtime with libFuzzer and the sanitizers (tools/fuzz.sh)
#   --web   also what the browser build and its tests need (emscripten, chromium, ...)
# Debian's source package lists are switched on too: the game's Box2D is built from
# Debian's source package (tools/box2d.sh), as are the browser libraries.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config dpkg-dev python3
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libpugixml-dev libsqlite3-dev libcurl4-openssl-dev
  libicu-dev libfmt-dev libspdlog-dev libcli11-dev nettle-dev libfontconfig-dev zlib1g-dev libpng-dev libdeflate-dev
  fonts-wqy-microhei
  desktop-file-utils appstream lintian
  libgtest-dev libgmock-dev libbenchmark-dev
)

# Debian's clang 14 (the default clang of Debian 12) with libFuzzer.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The browser build: Debian's emscripten, the tools the library sources need to build
# (dpkg-dev unpacks them, tcl8.6 writes SQLite's single file), fast_float for the number
# conversions that emscripten's C++ library lacks, fonttools to pack the font, chromium
# and node for the browser tests.
WEB_PACKAGES=(emscripten dpkg-dev tcl8.6 libfast-float-dev fonttools chromium nodejs)
# A node that brings its own npm needs no Debian npm (the two would conflict).
command -v npm >/dev/null 2>&1 || WEB_PACKAGES+=(npm)
WEB=0
for arg in "$@"; do
  [ "$arg" = "--fuzz" ] && PACKAGES+=("${FUZZ_PACKAGES[@]}")
  [ "$arg" = "--web" ] && { PACKAGES+=("${WEB_PACKAGES[@]}"); WEB=1; }
done
bash "$(dirname "${BASH_SOURCE[0]}")/enable-deb-src.sh"

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "error: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "error: could not install: ${missing[*]}" >&2
  exit 1
fi
# Check again and name any package that still did not arrive.
still=()
for p in "${missing[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || still+=("$p")
done
if [ ${#still[@]} -ne 0 ]; then
  echo "error: these Debian packages are still missing: ${still[*]}" >&2
  exit 1
fi
