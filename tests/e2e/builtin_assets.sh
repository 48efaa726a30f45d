#!/usr/bin/env bash
# End-to-end: a built-in table the game cannot run without, missing or
# unreadable, stops the program with exit code 7 and names the table.
# Usage: builtin_assets.sh path/to/marble path/to/assets
set -uo pipefail
MARBLE="$1"
ASSETS="$2"
source "$(dirname "$0")/check.sh"

run_with() {  # run_with NAME: a copy of the assets changed by the caller, then one headless run
  MARBLE_ASSET_DIR="$WORK/$1" "$MARBLE" --headless --frames 5 --data-dir "$WORK/data-$1" >"$WORK/out-$1" 2>&1
  echo $? >"$WORK/rc-$1"
}

cp -r "$ASSETS" "$WORK/whole"
run_with whole
check "the assets as built start" test "$(cat "$WORK/rc-whole")" -eq 0

cp -r "$ASSETS" "$WORK/missing"
rm "$WORK/missing/json/string.json"
run_with missing
check "a missing table exits 7" test "$(cat "$WORK/rc-missing")" -eq 7
check "a missing table is named" grep -q "built-in table json/string is missing or unreadable" "$WORK/out-missing"
check "the log says it is missing" grep -q 'the built-in table "json/string" is missing' "$WORK/data-missing/marble.log"

cp -r "$ASSETS" "$WORK/shape"
printf '42' >"$WORK/shape/json/doll.json"
run_with shape
check "a table of the wrong shape exits 7" test "$(cat "$WORK/rc-shape")" -eq 7
check "a table of the wrong shape is named" grep -q "built-in table json/doll is missing or unreadable" "$WORK/out-shape"
check "the log says why" grep -q "DollData table text is a single value" "$WORK/data-shape/marble.log"

cp -r "$ASSETS" "$WORK/broken"
printf '[{"ID": 1,' >"$WORK/broken/json/effect.json"
run_with broken
check "a table that is not JSON exits 7" test "$(cat "$WORK/rc-broken")" -eq 7
check "the log says it is not JSON" grep -q "EffectData table text is not valid JSON" "$WORK/data-broken/marble.log"

# What the update check refuses, the built-in reader refuses too: a table
# that does not bind exactly to its records.
n=0
while IFS='|' read -r text says; do
  n=$((n + 1))
  cp -r "$ASSETS" "$WORK/shape$n"
  printf '%s' "$text" >"$WORK/shape$n/json/doll.json"
  run_with "shape$n"
  check "built-in doll table $text exits 7" test "$(cat "$WORK/rc-shape$n")" -eq 7
  check "built-in doll table $text is named" grep -q "built-in table json/doll is missing or unreadable" "$WORK/out-shape$n"
  check "built-in doll table $text: one line says where and why" \
    grep -qF "the built-in table \"json/doll\" is refused: $says" "$WORK/data-shape$n/marble.log"
done <<'EOF2'
{}|the DollData table text holds a single object
[]|the DollData table text is an empty array
[{"foo": 1}]|record 0: member foo is not a field of DollData
[{"ID": 1, "Art2D": "a", "NameID": 1, "Kind": 1, "Page": 1, "StackAmount": 1, "Lv": 1, "Dmg": 0, "Spd": 0, "Dur": 0, "Descripts": 1, "Eff": 0, "Price": -1}]|record 0, member Price: the value -1 is outside the range of UInt32
EOF2

echo "e2e builtin assets: $pass passed, $fail failed"
[ $fail -eq 0 ]
