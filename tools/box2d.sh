#!/usr/bin/env bash
# Builds Box2D for the desktop game from Debian's own source package and prints the
# folder it is installed in (include/ and lib/libbox2d.a). Progress goes to stderr.
#   bash tools/box2d.sh
# Debian's libbox2d times every stage of every step with gettimeofday (22 calls a step,
# 176 a tick of the game), a profile nobody reads that costs about two fifths of the
# library's time. This build is the same source with that timer compiled to nothing
# (tools/box2d-source.sh), static, -O3 and link-time optimised. The simulation is the
# same to the bit: the timer only measures.
#
# It is also profile-guided: built once with counters, run on tools/box2d-train.cpp (a
# marble through pin fields like the game's, on Box2D alone, a second or two), then built
# again with what the counters saw, so the hot paths of a step are laid out and inlined for
# the game's kind of work. Functions the training never ran stay optimised as usual. The
# profile only steers code layout and inlining, never the arithmetic (no fast-math, no
# wider instruction set), so the simulation is the same to the bit here too.
#
# It lives outside the repository, keyed by the source package version, the compiler and
# this script, so a fresh machine builds it once (a few seconds) and later runs reuse it:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/marble-machine/box2d/<key>
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
CXX=${MARBLE_BOX2D_CXX:-g++}
AR=${MARBLE_BOX2D_AR:-gcc-ar}
command -v "$CXX" >/dev/null 2>&1 || { echo "error: $CXX is missing (Debian package g++)" >&2; exit 1; }

src=$(bash "$here/debian-source.sh" box2d)
FLAGS=(-std=c++17 -O3 -DNDEBUG -flto=auto -ffat-lto-objects -fPIC -fvisibility=hidden
       -fvisibility-inlines-hidden)
key_text="source $(basename "$src")"$'\n'"compiler $("$CXX" --version | head -n 1)"$'\n'"flags ${FLAGS[*]}"
PROFILE_FLAGS=(-fprofile-use -fprofile-partial-training)
key_text+=" ${PROFILE_FLAGS[*]}"
key_text+=$'\n'"script $(cat "${BASH_SOURCE[0]}" "$here/box2d-source.sh" "$here/build-cache.sh" "$here/box2d-train.cpp" |
                          sha256sum | cut -c1-16)"
# shellcheck source=tools/build-cache.sh
source "$here/build-cache.sh"
build_cache_open box2d "$key_text"
prefix=$build_cache_prefix work=$build_cache_work
echo "Building Box2D from $src into $prefix" >&2
start=$(date +%s)
bash "$here/box2d-source.sh" "$work/src" > /dev/null
mapfile -t sources < <(find "$work/src/src" -name '*.cpp' | sort)
jobs=${MARBLE_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
mkdir -p "$work/obj" "$work/profile"
# Compiles every source with the given extra flags into the same objects (the profile is
# found by the object's name, so both passes must write the same names).
compile() {
  printf '%s\n' "${sources[@]}" | xargs -P "$jobs" -I{} sh -c \
    'f=$1 w=$2 cxx=$3; shift 3
     exec "$cxx" "$@" -I"$w/src/include" -I"$w/src/src" -c "$f" -o "$w/obj/$(echo "$f" | tr / _).o"' \
    sh {} "$work" "$CXX" "$@"
}
# The counting pass needs no link-time code: the counters are placed before it.
counting=()
for flag in "${FLAGS[@]}"; do
  case $flag in -flto=* | -ffat-lto-objects) ;; *) counting+=("$flag") ;; esac
done
compile "${counting[@]}" -fprofile-generate="$work/profile" -fprofile-update=single
"$CXX" -std=c++17 -O2 -I"$work/src/include" "$here/box2d-train.cpp" "$work"/obj/*.o \
  -fprofile-generate="$work/profile" -o "$work/train"
(cd "$work" && ./train) >&2
rm -f "$work"/obj/*.o
compile "${FLAGS[@]}" "${PROFILE_FLAGS[0]}=$work/profile" "${PROFILE_FLAGS[@]:1}"
mkdir -p "$prefix/lib"
"$AR" rcs "$prefix/lib/libbox2d.a" "$work"/obj/*.o
cp -r "$work/src/include" "$prefix/include"
echo "Box2D built in $(( $(date +%s) - start )) s" >&2
build_cache_close
