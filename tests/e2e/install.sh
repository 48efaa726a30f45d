#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed program
# headless, the way a packager or a player would find it: the program in
# bin, its data in share/marble-machine, the desktop entry, the icons and
# the man page; nothing of the build or source tree compiled in; the
# installed tree still works after it is moved.
# Usage: install.sh path/to/cmake BUILD_DIR SOURCE_DIR
set -uo pipefail
CMAKE="$1"
BUILD="$2"
SOURCE="$3"
MARBLE=unused
source "$(dirname "$0")/check.sh"
# The desktop entry's name, the icon's, the window class and the AppStream id.
ID=io.marblemachine.MarbleMachine

P="$WORK/prefix"
"$CMAKE" --install "$BUILD" --prefix "$P" >"$WORK/install.log" 2>&1
check "cmake --install succeeds" test $? -eq 0
check "the program is in bin" test -x "$P/bin/marble-machine"
check "the game it loads is in lib/.../marble-machine" bash -c 'ls "$1"/lib*/marble-machine/libmarble-machine-game.so "$1"/lib/*/marble-machine/libmarble-machine-game.so 2>/dev/null | grep -q .' _ "$P"
check "the launch picture is in share/marble-machine" \
  test -f "$P/share/marble-machine/generated_assets/launch/backdrop.bmp" -a -f "$P/share/marble-machine/generated_assets/launch/icon.bmp"
check "the scenes and tables are in share/marble-machine" \
  test -f "$P/share/marble-machine/assets/scenes/main.json" -a -f "$P/share/marble-machine/assets/json/doll.json"
check "the generated art is in share/marble-machine" test -f "$P/share/marble-machine/generated_assets/sprites.json"
check "the desktop entry names the program and the icon" \
  grep -q "^Exec=marble-machine$" "$P/share/applications/$ID.desktop"
check "the desktop entry's icon exists" grep -q "^Icon=$ID$" "$P/share/applications/$ID.desktop"
for size in 16 22 24 32 48 64 128 192 256 512; do
  icon="$P/share/icons/hicolor/${size}x${size}/apps/$ID.png"
  check "icon ${size}x${size} is a PNG of that size" python3 -c "
import sys
d = open(sys.argv[1], 'rb').read(24)
assert d[:8] == b'\x89PNG\r\n\x1a\n' and int.from_bytes(d[16:20], 'big') == int.from_bytes(d[20:24], 'big') == $size" "$icon"
done
check "the man page is in man6, compressed" bash -c "zcat '$P/share/man/man6/marble-machine.6.gz' | grep -q '^\.TH MARBLE-MACHINE 6'"
check "the old name is not installed" test ! -e "$P/bin/marble" -a ! -e "$P/share/man/man6/marble.6"
check "the window class is the desktop entry's name" \
  grep -q "^StartupWMClass=$ID$" "$P/share/applications/$ID.desktop"
check "the desktop entry is valid" desktop-file-validate "$P/share/applications/$ID.desktop"
check "the program names its window after the desktop entry" grep -aq "$ID" "$P/bin/marble-machine"
M="$P/share/metainfo/$ID.metainfo.xml"
check "the metainfo is named after its id" grep -q "<id>$ID</id>" "$M"
check "the metainfo launches the desktop entry and names the program" \
  bash -c 'grep -q "<launchable type=\"desktop-id\">$1.desktop</launchable>" "$2" && grep -q "<binary>marble-machine</binary>" "$2"' _ "$ID" "$M"
check "the metainfo is valid" appstreamcli validate --no-net "$M"
for shot in round collection stages; do
  check "the build drew the $shot screenshot" python3 -c "
import sys
d = open(sys.argv[1], 'rb').read(24)
assert d[:8] == b'\x89PNG\r\n\x1a\n' and int.from_bytes(d[16:20], 'big') == 720 and int.from_bytes(d[20:24], 'big') == 1280" "$P/share/marble-machine/screenshots/$shot.png"
  check "the metainfo shows the $shot screenshot" grep -q "/$shot.png</image>" "$M"
done
check "the copyright and the changelog are in the doc folder" \
  test -f "$P/share/doc/marble-machine/copyright" -a -f "$P/share/doc/marble-machine/changelog.gz"
# The constant data (the texts) of the launcher and of the game it loads
# holds no path of the build or source tree (debug information may name the
# sources; that is no lookup).
for file in "$P/bin/marble-machine" "$P"/lib*/marble-machine/*.so "$P"/lib/*/marble-machine/*.so; do
  [ -f "$file" ] || continue
  name=$(basename "$file")
  objcopy --dump-section .rodata="$WORK/rodata" --dump-section .data="$WORK/data" "$file" "$WORK/copy" 2>/dev/null
  # A sanitized build names every source file in its reports' data, by design:
  # there the check would only find the sanitizer.
  if ! grep -aq "__asan_init" "$file"; then
    check "no path of the build or the source tree is compiled into $name" \
      bash -c 'test -s "$3" && ! grep -aq -e "$1" -e "$2" "$3" "$4"' _ "$(cd "$BUILD" && pwd -P)" "$(cd "$SOURCE" && pwd -P)" \
      "$WORK/rodata" "$WORK/data"
  fi
  rm -f "$WORK/rodata" "$WORK/data"
done

# Played from the prefix, with no hint in the environment, from another folder.
run() {  # run PREFIX NAME
  (cd "$WORK" && env -u MARBLE_ASSET_DIR -u MARBLE_GENERATED_ASSET_DIR -u MARBLE_SPRITE_DIR \
    "$1/bin/marble-machine" --headless --frames 30 --screenshot "$WORK/$2.png" --data-dir "$WORK/data-$2" >"$WORK/$2.out" 2>&1)
}
run "$P" installed
check "the installed program runs headless" test $? -eq 0
check "it found its sprites in the prefix" grep -q "sprites from $P/share/marble-machine/generated_assets" "$WORK/data-installed/marble.log"
check "it draws the screen" test -s "$WORK/installed.png"
check "it reports no missing asset" bash -c '! grep -qi "asset folder .* does not exist\|cannot\|missing" "$1"' _ "$WORK/installed.out"
"$P/bin/marble-machine" --headless --autoplay 3 --stage 2 --seed 1 --data-dir "$WORK/data-play" >"$WORK/play.out" 2>/dev/null
check "the installed program plays" grep -q "^autoplay stage 2: .* 3 bets" "$WORK/play.out"

# A window (SDL's dummy one): the launcher finds its picture and its game in the prefix.
(cd "$WORK" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$P/bin/marble-machine" --frames 1 --window-size 360x640 \
  --data-dir "$WORK/data-window" >"$WORK/window.out" 2>&1)
check "the installed program opens its window" test $? -eq 0
check "with the launch picture first" grep -q "launch picture after" "$WORK/data-window/marble.log"

mv "$P" "$WORK/moved"
run "$WORK/moved" moved
check "the moved prefix still runs" test $? -eq 0
check "and finds its data where it moved to" grep -q "sprites from $WORK/moved/share/marble-machine" "$WORK/data-moved/marble.log"

echo "e2e install: $pass passed, $fail failed"
[ $fail -eq 0 ]
