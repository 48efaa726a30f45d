#!/usr/bin/env bash
# The self-playing bot on every stage: every launched ball ends its bet, and
# the same seed plays the same game. Usage: autoplay.sh path/to/marble
set -uo pipefail
MARBLE="$1"
source "$(dirname "$0")/check.sh"

for stage in 1 2 3 4 5 6 7 8; do
  out="$WORK/stage$stage.txt"
  "$MARBLE" --headless --autoplay 40 --stage "$stage" --seed "$stage" --data-dir "$WORK/d$stage" >"$out" 2>/dev/null
  check "stage $stage autoplay exits 0" test $? -eq 0
  check "stage $stage plays on stage $stage" grep -q "^autoplay stage $stage:" "$out"
  check "stage $stage: 40 bets ended" grep -q " 40 bets" "$out"
  check "stage $stage: no ball failed to end" grep -q "did not end within 30 s: 0$" "$out"
done

# Determinism: the same seed gives the same summary (timings aside).
"$MARBLE" --headless --autoplay 25 --stage 5 --seed 9 --data-dir "$WORK/r1" 2>/dev/null | grep -v "ticks in" >"$WORK/r1.txt"
"$MARBLE" --headless --autoplay 25 --stage 5 --seed 9 --data-dir "$WORK/r2" 2>/dev/null | grep -v "ticks in" >"$WORK/r2.txt"
check "the same seed plays the same game" cmp -s "$WORK/r1.txt" "$WORK/r2.txt"

"$MARBLE" --autoplay 5 >/dev/null 2>&1
check "autoplay needs --headless" test $? -ne 0

echo "e2e autoplay: $pass passed, $fail failed"
[ $fail -eq 0 ]
