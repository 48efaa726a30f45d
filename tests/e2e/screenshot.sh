#!/usr/bin/env bash
# End-to-end checks of what the program shows: headless screenshots (no
# display: SDL's dummy video driver and a software renderer) and a windowed
# run on the dummy driver. Pixels themselves are checked by the renderer's
# unit tests and the screen tests; here the picture's size, that the
# background reaches every edge, that the overlays add to it, and the flags'
# failures. Usage: screenshot.sh path/to/marble path/to/shot_check
set -uo pipefail
MARBLE="$1"
SHOT_CHECK="$2"
source "$(dirname "$0")/check.sh"
# "W H" from a PNG's header, or nothing when the file is not a PNG.
png_size() {
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = "89504e470d0a1a0a" ] || return 1
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}
export SDL_AUDIODRIVER=dummy

# A plain screenshot at the design size.
"$MARBLE" --headless --frames 30 --screenshot "$WORK/plain.png" --data-dir "$WORK/d1" >"$WORK/out1" 2>&1
check "screenshot run exits 0" test $? -eq 0
check "screenshot is a 720x1280 PNG" test "$(png_size "$WORK/plain.png")" = "720 1280"
check "screenshot is logged" grep -q "screenshot .*plain.png (720x1280)" "$WORK/d1/marble.log"
check "the normal quit path still runs" grep -q "random check" "$WORK/d1/marble.log"

# Phone, tablet and desktop shapes in both languages, on the menu and in a
# round: the background reaches every edge, no black bar.
printf 'wait 20\ntap Start/Start\nwait 20\n' >"$WORK/round.txt"
for size in 720x1280 1080x1920 1920x1080 2560x1080 480x800; do
  for lang in zh_TW.UTF-8 en_US.UTF-8; do
    LANG=$lang "$MARBLE" --headless --frames 30 --window-size $size --screenshot "$WORK/s-$size-$lang.png" \
      --data-dir "$WORK/m-$size-$lang" >/dev/null 2>&1
    check "menu at $size ($lang) fills the picture" "$SHOT_CHECK" "$WORK/s-$size-$lang.png" ${size%x*} ${size#*x}
    LANG=$lang "$MARBLE" --headless --script "$WORK/round.txt" --window-size $size --screenshot "$WORK/r-$size-$lang.png" \
      --data-dir "$WORK/r-$size-$lang" >/dev/null 2>&1
    check "round at $size ($lang) fills the picture" "$SHOT_CHECK" "$WORK/r-$size-$lang.png" ${size%x*} ${size#*x}
  done
done
check "Chinese and English screens differ" bash -c "! cmp -s '$WORK/s-720x1280-zh_TW.UTF-8.png' '$WORK/s-720x1280-en_US.UTF-8.png'"

# An odd window size gives a picture of that size; the overlays
# add text, so that picture holds more than the plain one.
"$MARBLE" --headless --frames 30 --seed 1 --debug --window-size 733x999 --screenshot "$WORK/debug.png" \
  --data-dir "$WORK/d2" >"$WORK/out2" 2>&1
check "debug screenshot exits 0" test $? -eq 0
check "screenshot has the asked size" test "$(png_size "$WORK/debug.png")" = "733 999"
"$MARBLE" --headless --frames 30 --seed 1 --window-size 733x999 --screenshot "$WORK/nodebug.png" --data-dir "$WORK/d3" \
  >/dev/null 2>&1
# Same seed, same frames: the pictures differ only by what the overlays drew.
check "overlays draw something" bash -c "! cmp -s '$WORK/debug.png' '$WORK/nodebug.png'"
check "overlays say they are on" grep -q "debug overlays on" "$WORK/d2/marble.log"

# Failures are explained, never a crash.
"$MARBLE" --headless --frames 1 --screenshot "$WORK/no/such/folder/x.png" --data-dir "$WORK/d4" >"$WORK/out4" 2>&1
rc=$?
check "unwritable screenshot exits 5" test $rc -eq 5
check "unwritable screenshot is explained" grep -q "screenshot not written" "$WORK/out4"
"$MARBLE" --screenshot "$WORK/x.png" --data-dir "$WORK/d5" >"$WORK/out5" 2>&1
check "screenshot without --headless refused" test $? -ne 0
for bad in 0x100 100 axb 100x 20000x10 -5x5; do
  "$MARBLE" --headless --frames 1 --window-size "$bad" --data-dir "$WORK/d6" >/dev/null 2>&1
  check "window size $bad refused" test $? -ne 0
done

# A script drives the input: its key switches the overlays on, its own
# screenshot comes mid-run, the run ends with the script.
printf '# walk\nwait 5\nkey debug\nwait 3\nscreenshot "%s"\nwait 2\n' "$WORK/mid.png" >"$WORK/walk.txt"
"$MARBLE" --headless --script "$WORK/walk.txt" --screenshot "$WORK/end.png" --data-dir "$WORK/s1" >"$WORK/outs" 2>&1
check "scripted run exits 0" test $? -eq 0
check "script's screenshot written" test "$(png_size "$WORK/mid.png")" = "720 1280"
check "final screenshot written" test "$(png_size "$WORK/end.png")" = "720 1280"
check "script's key reached the game" grep -q "debug overlays on" "$WORK/s1/marble.log"
check "run ends with the script" grep -q "end.png (720x1280) after 1[0-9] ticks" "$WORK/s1/marble.log"
# Many screenshots of one run share one renderer (the sprites load once),
# every file is complete when the program ends (they are written on
# threads), and a file that cannot be written among good ones still fails
# the run with 5.
printf 'screenshot "%s/m1.png"\nwait 2\nscreenshot "%s/m2.png"\nwait 2\nscreenshot "%s/m3.png"\n' \
  "$WORK" "$WORK" "$WORK" >"$WORK/many.txt"
"$MARBLE" --headless --script "$WORK/many.txt" --data-dir "$WORK/s3" >"$WORK/outm" 2>&1
check "three screenshots exit 0" test $? -eq 0
for n in 1 2 3; do check "screenshot m$n is whole" python3 -c "
import sys, zlib
d = open(sys.argv[1], 'rb').read()
i, idat = 8, b''
while i < len(d):
    n = int.from_bytes(d[i:i + 4], 'big'); kind = d[i + 4:i + 8]
    if kind == b'IDAT': idat += d[i + 8:i + 8 + n]
    i += 12 + n
assert kind == b'IEND' and len(zlib.decompress(idat)) == 1280 * (1 + 720 * 4)" "$WORK/m$n.png"; done
check "the sprites were loaded once for three screenshots" test "$(grep -c ' sprites from ' "$WORK/s3/marble.log")" -eq 1
printf 'screenshot "%s/ok.png"\nscreenshot "%s/no/such/dir/x.png"\nwait 1\n' "$WORK" "$WORK" >"$WORK/half.txt"
"$MARBLE" --headless --script "$WORK/half.txt" --data-dir "$WORK/s4" >"$WORK/outh" 2>&1
check "one unwritable screenshot of two exits 5" test $? -eq 5
check "the unwritable one is named" grep -q "screenshot not written: cannot write .*x.png" "$WORK/outh"
check "the good one is written" test "$(png_size "$WORK/ok.png")" = "720 1280"
# On one core the files are written at once, from the picture in place,
# with no writer thread: the same files, byte for byte, and the same failure.
core=$(python3 -c 'import os; print(min(os.sched_getaffinity(0)))')
sed "s#/m\([123]\).png#/all\1.png#" "$WORK/many.txt" >"$WORK/all.txt"
sed "s#/m\([123]\).png#/one\1.png#" "$WORK/many.txt" >"$WORK/one.txt"
"$MARBLE" --headless --seed 4 --script "$WORK/all.txt" --data-dir "$WORK/s5" >/dev/null 2>&1
taskset -c "$core" "$MARBLE" --headless --seed 4 --script "$WORK/one.txt" --data-dir "$WORK/s6" >/dev/null 2>&1
check "three screenshots on one core exit 0" test $? -eq 0
for n in 1 2 3; do check "screenshot $n on one core is the same file" cmp -s "$WORK/all$n.png" "$WORK/one$n.png"; done
taskset -c "$core" "$MARBLE" --headless --script "$WORK/half.txt" --data-dir "$WORK/s7" >"$WORK/outh1" 2>&1
check "one unwritable screenshot of two on one core exits 5" test $? -eq 5
check "the unwritable one is named on one core too" grep -q "screenshot not written: cannot write .*x.png" "$WORK/outh1"

printf 'wait 1\nfly away\n' >"$WORK/bad.txt"
"$MARBLE" --headless --script "$WORK/bad.txt" --data-dir "$WORK/s2" >"$WORK/outb" 2>&1
check "bad script exits 6" test $? -eq 6
check "bad script names its line" grep -q "line 2" "$WORK/outb"

# A windowed run on the dummy video driver: the window loop, the renderer
# and the audio device, then the same quit path.
SDL_VIDEODRIVER=dummy "$MARBLE" --frames 20 --data-dir "$WORK/w1" >"$WORK/outw" 2>&1
check "windowed run exits 0" test $? -eq 0
check "windowed run draws a first frame" grep -q "first frame after [0-9]* ms" "$WORK/w1/marble.log"
check "windowed run saves at quit" grep -q "random check" "$WORK/w1/marble.log"

echo "e2e screenshot: $pass passed, $fail failed"
[ $fail -eq 0 ]
