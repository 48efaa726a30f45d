#!/usr/bin/env bash
# End-to-end checks of the launcher: the runs that open a window show the
# launch picture first, in the window the game then plays in, which ends up
# as the game wants it even where the launcher read the window's file
# otherwise; every other run goes straight to the game; a launcher without
# its game says so. Usage: launch.sh path/to/marble
set -uo pipefail
MARBLE="$1"
source "$(dirname "$0")/check.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

# The window's file, the flags, the window the game must run in, and whether
# the launcher's window had to be changed for it. SDL's dummy display is
# 1024x768, so a window of no size of its own is 366x652 (85 % of 768 high).
cases=(
  "none|--window-size 360x640|360x640|kept"
  "width = 400\nheight = 700\nx = 10\ny = 20|-|400x700|kept"
  "width = 500 # as it was\nheight = 800\nfullscreen = no|--verbose --seed=2|500x800|kept"
  "width = 400|-|366x652|kept"
  "width = 400\nheight = 700|--window-size 300x600|300x600|kept"
  "\xef\xbb\xbfwidth = 400\nheight = 700|-|400x700|changed"
  "height = 700\nwidth = 40000|--seed 3|366x652|kept"
)
n=0
for row in "${cases[@]}"; do
  IFS='|' read -r conf flags window launch <<<"$row"
  n=$((n + 1))
  D="$WORK/window-$n"
  mkdir -p "$D"
  [ "$conf" != none ] && printf "$conf\n" >"$D/window.conf"
  [ "$flags" = - ] && flags=""
  # shellcheck disable=SC2086
  "$MARBLE" --frames 1 --data-dir "$D" $flags >"$WORK/out-$n" 2>&1
  check "case $n ($flags): the windowed run ends well" test $? -eq 0
  L="$D/marble.log"
  check "case $n: the launch picture is shown" grep -q "launch picture after [0-9]* ms" "$L"
  check "case $n: before the main screen's first frame" python3 -c "
import re, sys
log = open(sys.argv[1]).read()
launch = float(re.search(r'launch picture after \d+ ms \(steady clock ([0-9.]+) s', log).group(1))
first = float(re.search(r'first frame after \d+ ms \(steady clock ([0-9.]+) s', log).group(1))
assert launch < first, (launch, first)" "$L"
  check "case $n: the game plays in a ${window} window" grep -q "window ${window} (drawable ${window})" "$L"
  if [ "$launch" = kept ]; then
    check "case $n: the launcher opened it so" bash -c '! grep -q "the launch window" "$1"' _ "$L"
  else
    check "case $n: the launcher's window was made the game's" grep -q "the launch window (.*) made the game's" "$L"
  fi
done

# Runs that open no window, or that the launcher cannot tell, go straight to the game.
plain=(
  "--headless --frames 1"
  "--frames 1 --ad-video fail"
  "--frames 1 --verbose=yes"
  "--frames"
)
for flags in "${plain[@]}"; do
  D="$WORK/plain-$((n += 1))"
  # shellcheck disable=SC2086
  "$MARBLE" --data-dir "$D" $flags >"$WORK/out" 2>&1
  check "($flags): no launch picture" bash -c '! grep -qs "launch picture" "$1"' _ "$D/marble.log"
done
"$MARBLE" --version >"$WORK/out" 2>&1
check "--version still answers through the launcher" grep -q "^marble-machine [0-9]" "$WORK/out"

# A window run the game refuses after the launch picture showed (its data
# folder is a file): the game's message and exit code, the window closed.
: >"$WORK/a-file"
"$MARBLE" --frames 1 --data-dir "$WORK/a-file" >"$WORK/out" 2>&1
rc=$?
check "a refused window run exits as the game says (2, got $rc)" test $rc -eq 2
check "with the game's one line" bash -c 'test "$(wc -l <"$1")" -eq 1 && grep -q "cannot use the data folder" "$1"' _ "$WORK/out"

# The launcher alone, without the game beside it.
mkdir -p "$WORK/alone"
cp "$(readlink -f "$MARBLE")" "$WORK/alone/marble-machine"
"$WORK/alone/marble-machine" --frames 1 >"$WORK/out" 2>&1
rc=$?
check "a launcher without its game exits 7 (got $rc)" test $rc -eq 7
check "and says it cannot load the game" grep -q "cannot load the game" "$WORK/out"

echo "e2e launch: $pass passed, $fail failed"
[ $fail -eq 0 ]
