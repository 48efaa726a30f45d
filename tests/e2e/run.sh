#!/usr/bin/env bash
# End-to-end checks of the real program, headless. Usage: run.sh path/to/marble
set -uo pipefail
MARBLE="$1"
source "$(dirname "$0")/check.sh"
strip_times() { sed -E 's/^[0-9-]+ [0-9:.]+ //' "$1"; }

# A normal headless run exits 0 and leaves its log in the data folder.
"$MARBLE" --headless --frames 600 --data-dir "$WORK/d1" >"$WORK/out1" 2>&1
check "headless run exits 0" test $? -eq 0
check "log file written" test -s "$WORK/d1/marble.log"
check "log says it stopped" grep -q "marble stopped" "$WORK/d1/marble.log"

# Same seed, same draws: the logs match line for line once times are gone.
"$MARBLE" --headless --frames 300 --seed 77 --data-dir "$WORK/s1" >/dev/null 2>&1
"$MARBLE" --headless --frames 300 --seed 77 --data-dir "$WORK/s2" >/dev/null 2>&1
"$MARBLE" --headless --frames 300 --seed 78 --data-dir "$WORK/s3" >/dev/null 2>&1
check "same seed gives the same log" diff <(strip_times "$WORK/s1/marble.log") <(strip_times "$WORK/s2/marble.log")
check "another seed gives other draws" bash -c "! diff -q <(grep 'random check' '$WORK/s1/marble.log') <(grep 'random check' '$WORK/s3/marble.log') >/dev/null"

# An unusable data folder: a clear message and a non-zero exit, not a crash.
touch "$WORK/plainfile"
"$MARBLE" --headless --frames 1 --data-dir "$WORK/plainfile" >"$WORK/out2" 2>&1
rc=$?
check "file as data folder exits 2" test $rc -eq 2
check "file as data folder is explained" grep -q "cannot use the data folder" "$WORK/out2"
"$MARBLE" --headless --frames 1 --data-dir "$WORK/plainfile/sub" >"$WORK/out3" 2>&1
rc=$?
check "folder under a file exits 2" test $rc -eq 2

# A preference database that is not a database is moved aside, never lost.
mkdir -p "$WORK/c1"
printf 'this is not a database, it is a player record we must not lose' >"$WORK/c1/preferences.db"
"$MARBLE" --headless --frames 10 --data-dir "$WORK/c1" >"$WORK/out4" 2>&1
check "corrupt store still starts" test $? -eq 0
check "corrupt store kept aside" bash -c "grep -lq 'must not lose' '$WORK'/c1/preferences.db.corrupt-*"

# Bad flags are refused with usage, not a crash.
"$MARBLE" --frames -3 >/dev/null 2>&1
check "negative frames refused" test $? -ne 0
check "version prints" bash -c "'$MARBLE' --version | grep -q '^marble-machine '"

echo "e2e: $pass passed, $fail failed"
[ $fail -eq 0 ]
