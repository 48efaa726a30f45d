#!/usr/bin/env bash
# Copies Debian's Box2D source package into a new folder with its profiling timer compiled
# out, and prints the folder. Both the desktop build (tools/box2d.sh) and the browser's
# libraries (tools/web-deps.sh) compile this copy, so both run the same timer-free library.
#   bash tools/box2d-source.sh DEST
# Debian's libbox2d times every stage of every step with gettimeofday (22 calls a step), a
# profile nobody reads that costs about two fifths of the library's time. The library keeps
# a no-op timer for other systems; switching its platform branches off leaves that one. The
# simulation is the same to the bit: the timer only measures.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: bash tools/box2d-source.sh DEST" >&2
  exit 2
fi
dest=$1
[ -e "$dest" ] && { echo "error: $dest exists already" >&2; exit 1; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$(bash "$here/debian-source.sh" box2d)
cp -a "$src" "$dest"
timer=$dest/src/common/b2_timer.cpp
sed -i -e 's/^#if defined(_WIN32)$/#if 0/' -e 's/^#elif defined(__linux__) || defined (__APPLE__)$/#elif 0/' "$timer"
# A source whose layout moved would silently keep its timer: refuse instead.
if ! grep -q '^#if 0$' "$timer" || ! grep -q '^#elif 0$' "$timer" ||
   grep -q 'gettimeofday\|QueryPerformanceCounter' <(sed -n '/^#else$/,$p' "$timer"); then
  echo "error: could not switch off the timer in $src/src/common/b2_timer.cpp" >&2
  exit 1
fi
echo "$dest"
