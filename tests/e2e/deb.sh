#!/usr/bin/env bash
# Packages the build as a distribution would ship it (cpack -G DEB), checks
# the package as Debian's tools see it (its fields, lintian), unpacks it into
# a throw-away root and plays the program from there, headless.
# Usage: deb.sh path/to/cpack BUILD_DIR
set -uo pipefail
CPACK="$1"
BUILD="$2"
MARBLE=unused
source "$(dirname "$0")/check.sh"

OUT="$WORK/pkg"
(cd "$BUILD" && "$CPACK" -G DEB -B "$OUT" >"$WORK/cpack.log" 2>&1)
check "cpack makes the package" test $? -eq 0
DEB=$(ls "$OUT"/marble-machine_*.deb 2>/dev/null | head -1)
DBG=$(ls "$OUT"/marble-machine-dbgsym_*.deb 2>/dev/null | head -1)
check "there is a package" test -n "$DEB"
check "and a package of the program's debug symbols" test -n "$DBG"
if [ -z "$DEB" ]; then cat "$WORK/cpack.log"; echo "e2e deb: $pass passed, $fail failed"; exit 1; fi

depends=$(dpkg-deb -f "$DEB" Depends)
check "it depends on the font the texts are drawn with" grep -q "fonts-wqy-microhei" <<<"$depends"
check "and on the libraries the program links (found by dpkg-shlibdeps)" \
  bash -c 'grep -q "libsdl2-2.0-0" <<<"$1" && grep -q "libsqlite3-0" <<<"$1"' _ "$depends"
check "it is filed under games" test "$(dpkg-deb -f "$DEB" Section)" = games

ROOT="$WORK/root"
dpkg -x "$DEB" "$ROOT"
PROGRAM="$ROOT/usr/games/marble-machine"
check "the program is in /usr/games" test -x "$PROGRAM"
check "it is stripped" bash -c '! readelf -S "$1" | grep -q "\.debug_info\|\.symtab"' _ "$PROGRAM"
build_id=$(readelf -n "$PROGRAM" | sed -n 's/.*Build ID: //p')
dpkg -x "$DBG" "$WORK/dbg"
check "its symbols are in the debug package under its build id" \
  test -n "$build_id" -a -f "$WORK/dbg/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
check "the man page is compressed" bash -c "zcat '$ROOT/usr/share/man/man6/marble-machine.6.gz' | grep -q '^\\.TH MARBLE-MACHINE 6'"
check "the copyright file is machine-readable" grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  "$ROOT/usr/share/doc/marble-machine/copyright"
check "the changelog is there, compressed" bash -c "zcat '$ROOT/usr/share/doc/marble-machine/changelog.gz' | grep -q '^marble-machine ('"

# Played from the unpacked root, headless, with nothing of the build in its environment.
(cd "$WORK" && env -u MARBLE_ASSET_DIR -u MARBLE_GENERATED_ASSET_DIR -u MARBLE_SPRITE_DIR \
  "$PROGRAM" --headless --frames 30 --screenshot "$WORK/shot.png" --data-dir "$WORK/data" >"$WORK/run.out" 2>&1)
check "the unpacked program runs headless" test $? -eq 0
check "it draws from the package's own data" grep -q "sprites from $ROOT/usr/share/marble-machine/generated_assets" "$WORK/data/marble.log"
check "and writes its picture" test -s "$WORK/shot.png"
"$PROGRAM" --headless --autoplay 3 --stage 2 --seed 1 --data-dir "$WORK/data-play" >"$WORK/play.out" 2>/dev/null
check "the unpacked program plays" grep -q "^autoplay stage 2: .* 3 bets" "$WORK/play.out"

# lintian: no errors. A sanitized build links its runtime and keeps its
# symbols for its reports: there only the checks above count.
if ! grep -aq "__asan_init" "$PROGRAM"; then
  lintian --tag-display-limit 0 "$DEB" >"$WORK/lintian.out" 2>&1
  check "lintian finds no error" bash -c '! grep -q "^E:" "$1"' _ "$WORK/lintian.out"
  lintian --tag-display-limit 0 "$DBG" >"$WORK/lintian-dbg.out" 2>&1
  check "nor in the symbols' package" bash -c '! grep -q "^E:" "$1"' _ "$WORK/lintian-dbg.out"
  grep "^[EW]:" "$WORK/lintian-dbg.out" || true
  grep "^[EW]:" "$WORK/lintian.out" || true
fi

echo "e2e deb: $pass passed, $fail failed"
[ $fail -eq 0 ]
