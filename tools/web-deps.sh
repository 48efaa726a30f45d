#!/usr/bin/env bash
# Builds the libraries of the browser version with Debian's emscripten from Debian's own
# source packages, and prints the folder they are installed in (an install prefix with
# include/, lib/ and lib/cmake/). Progress goes to stderr.
#   bash tools/web-deps.sh
# The prefix lives outside the repository, keyed by the emscripten version, every source
# package's version and this script itself:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/marble-machine/web/<key>
# A fresh machine builds them (a few minutes, most of it SDL2's configure step); a second
# run finds them and prints the folder at once. MARBLE_JOBS=N limits the parallel jobs.
#
# The game's threads need every object built for shared memory, so everything is
# compiled with -pthread. HTTP, dates and numbers and font lookup have browser
# backends in the engine, so curl, ICU and fontconfig are not built.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
command -v emcc >/dev/null 2>&1 || {
  echo "error: emcc is missing (Debian package emscripten: bash tools/install-deps.sh --web)" >&2
  exit 1
}
jobs=${MARBLE_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8

# Debian source package names.
PACKAGES=(zlib freetype libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer box2d pugixml fmtlib
          spdlog nettle sqlite3)
# Header-only libraries come from the installed Debian -dev packages.
HEADERS=(/usr/include/nlohmann /usr/include/CLI /usr/include/fast_float)
for h in "${HEADERS[@]}"; do
  [ -d "$h" ] || {
    echo "error: $h is missing (bash tools/install-deps.sh --web)" >&2
    exit 1
  }
done

declare -A SRC
key_text="emcc $(emcc --version 2>/dev/null | sed -n 1p)"$'\n'"script $(cat "${BASH_SOURCE[0]}" "$here/box2d-source.sh" "$here/build-cache.sh" | sha256sum | cut -c1-16)"
for p in "${PACKAGES[@]}"; do
  SRC[$p]=$(bash "$here/debian-source.sh" "$p")
  key_text+=$'\n'"$p $(basename "${SRC[$p]}")"
done
for h in "${HEADERS[@]}"; do
  owner=$(dpkg-query -S "$h" 2>/dev/null | sed -n '1s/:.*//p' || true)
  key_text+=$'\n'"$h $owner $(dpkg-query -W -f='${Version}' "$owner" 2>/dev/null || true)"
done
# shellcheck source=tools/build-cache.sh
source "$here/build-cache.sh"
build_cache_open web "$key_text"
prefix=$build_cache_prefix work=$build_cache_work
mkdir -p "$prefix/include" "$prefix/lib"
echo "Building the browser libraries into $prefix (logs in $work while it runs)" >&2
start=$(date +%s)

# The C++ libraries with exceptions on, as the game is (emscripten ignores them unless asked).
export CFLAGS="-O2 -pthread" CXXFLAGS="-O2 -pthread -fexceptions" LDFLAGS="-pthread"
CMAKE_COMMON=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_C_FLAGS="$CFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS")

# step NAME COMMAND...: runs one library's build with its own log; prints the log's end
# and fails on error.
step() {
  local name=$1
  shift
  local t0
  t0=$(date +%s)
  if ! "$@" > "$work/$name.log" 2>&1; then
    echo "error: building $name for the browser failed; the end of its log:" >&2
    tail -n 40 "$work/$name.log" >&2
    return 1
  fi
  echo "  $name built in $(( $(date +%s) - t0 )) s" >&2
}

cmake_lib() {
  local name=$1 src=$2
  shift 2
  emcmake cmake -S "$src" -B "$work/$name" "${CMAKE_COMMON[@]}" "$@" &&
    cmake --build "$work/$name" -j "$jobs" &&
    cmake --install "$work/$name"
}

# Builds in the source folder are kept out of the shared source cache by copying it.
copy_src() {
  rm -rf "$work/$1-src"
  cp -a "${SRC[$1]}" "$work/$1-src"
}

build_zlib() {
  copy_src zlib
  cd "$work/zlib-src"
  # Its own configure: the CMake file of Debian's tarball does not build here.
  emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" libz.a && emmake make install
}

build_nettle() {
  copy_src nettle
  cd "$work/nettle-src"
  emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" --libdir="$prefix/lib" \
    --disable-assembler --disable-public-key --disable-shared --disable-documentation \
    --disable-openssl --disable-gcov &&
    emmake make -j "$jobs" libnettle.a &&
    emmake make install-headers install-static
}

build_sqlite() {
  copy_src sqlite3
  mkdir -p "$work/sqlite3-src/bld"
  cd "$work/sqlite3-src/bld"
  # The amalgamation is generated natively (it needs tclsh), then compiled once with emcc.
  ../configure > /dev/null && make sqlite3.c &&
    emcc $CFLAGS -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0 \
      -c sqlite3.c -o sqlite3.o &&
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h sqlite3ext.h "$prefix/include/"
}

# The same timer-free source as the desktop's Box2D: the browser pays even more for a
# clock read than Linux does.
build_box2d() {
  bash "$here/box2d-source.sh" "$work/box2d-src" > /dev/null &&
    cmake_lib box2d "$work/box2d-src" "$@"
}

build_headers() {
  cp -a "${HEADERS[@]}" "$prefix/include/"
}

# Two chains at once: SDL2's slow configure step beside the small libraries.
chain_sdl() {
  step sdl2 cmake_lib sdl2 "${SRC[libsdl2]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
      -DSDL_THREADS=ON -DSDL_PTHREADS=ON &&
    step sdl2-image cmake_lib sdl2-image "${SRC[libsdl2-image]}" -DSDL2IMAGE_VENDORED=OFF \
      -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
      -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
      -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
      -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
      -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF &&
    step sdl2-mixer cmake_lib sdl2-mixer "${SRC[libsdl2-mixer]}" -DSDL2MIXER_VENDORED=OFF \
      -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_WAVE=ON \
      -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
      -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_CMD=OFF
}

chain_small() {
  step zlib build_zlib &&
    step freetype cmake_lib freetype "${SRC[freetype]}" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
      -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$prefix" &&
    step box2d build_box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
      -DBOX2D_BUILD_DOCS=OFF &&
    step pugixml cmake_lib pugixml "${SRC[pugixml]}" -DPUGIXML_BUILD_TESTS=OFF &&
    step fmt cmake_lib fmt "${SRC[fmtlib]}" -DFMT_TEST=OFF -DFMT_DOC=OFF &&
    step spdlog cmake_lib spdlog "${SRC[spdlog]}" -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF \
      -DSPDLOG_BUILD_TESTS=OFF -DSPDLOG_BUILD_BENCH=OFF -DSPDLOG_BUILD_SHARED=OFF &&
    step nettle build_nettle &&
    step sqlite3 build_sqlite &&
    step headers build_headers
}

chain_sdl & sdl_pid=$!
chain_small & small_pid=$!
ok=1
wait "$small_pid" || ok=0
wait "$sdl_pid" || ok=0
[ "$ok" -eq 1 ] || exit 1
# SDL2_ttf needs both SDL2 and freetype.
step sdl2-ttf cmake_lib sdl2-ttf "${SRC[libsdl2-ttf]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_FREETYPE=ON

echo "Browser libraries built in $(( $(date +%s) - start )) s" >&2
build_cache_close
