#!/usr/bin/env bash
# End-to-end checks of where the program keeps its files and of one copy per
# data folder. Usage: folders.sh path/to/marble
set -uo pipefail
MARBLE="$1"
source "$(dirname "$0")/check.sh"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

# Every file under a folder with its checksum, to see that nothing changed.
tree_sums() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
# Starts a copy that keeps the folder (a window paced to real time), and
# waits until it has started.
start_holder() {  # start_holder DATA-DIR [more args]
  local dir="$1"; shift
  "$MARBLE" --frames 100000000 --data-dir "$dir" "$@" >"$WORK/holder-out" 2>&1 &
  holder=$!
  for _ in $(seq 200); do grep -qs "starting" "$dir/marble.log" && return 0; sleep 0.05; done
  return 1
}

# One copy per data folder: a second copy says where the game runs, exits 10
# and touches nothing (the holder is stopped meanwhile, so the folder stands still).
D="$WORK/one"
check "the first copy starts" start_holder "$D"
kill -STOP "$holder"
tree_sums "$D" >"$WORK/before"
"$MARBLE" --headless --frames 5 --data-dir "$D" >"$WORK/out" 2>"$WORK/err"
rc=$?
tree_sums "$D" >"$WORK/after"
kill -CONT "$holder"
check "a second copy exits 10 (got $rc)" test $rc -eq 10
check "it says the game is already running there" grep -q "already running on the data folder $D (process $holder)" "$WORK/err"
check "it says so in one line" test "$(wc -l <"$WORK/err")" -eq 1
check "it changes nothing in the folder (record, log, downloads)" diff "$WORK/before" "$WORK/after"
"$MARBLE" --headless --autoplay 4 --data-dir "$D" >/dev/null 2>&1
check "self-play is refused the same way" test $? -eq 10
"$MARBLE" --headless --frames 5 --data-dir "$WORK/other" >/dev/null 2>&1
check "another data folder starts beside it" test $? -eq 0

# The lock goes with the process, however it ends: after kill -9 a new copy
# starts, though the lock file (with the dead copy's id) is still there.
kill -9 "$holder"
wait "$holder" 2>/dev/null
check "the lock file is left behind" test -s "$D/marble.lock"
"$MARBLE" --headless --frames 5 --data-dir "$D" >"$WORK/out" 2>&1
check "a start after kill -9 of the holder succeeds" test $? -eq 0
# A stale lock file of another machine's or an old run's (any content) does not block either.
mkdir -p "$WORK/stale" && printf '99999999\n' >"$WORK/stale/marble.lock"
"$MARBLE" --headless --frames 5 --data-dir "$WORK/stale" >/dev/null 2>&1
check "a stale lock file does not block" test $? -eq 0
check "the lock file then names the new holder's process" bash -c "! grep -q 99999999 '$WORK/stale/marble.lock'"

# --jobs: each game holds its own folder; a game whose folder is held is refused.
J="$WORK/jobs"
check "a copy holds the first job's folder" start_holder "$J/job-1"
"$MARBLE" --headless --autoplay 4 --jobs 2 --data-dir "$J" >"$WORK/out" 2>&1
rc=$?
kill "$holder"; wait "$holder" 2>/dev/null
check "the jobs run reports the refused game's exit 10 (got $rc)" test $rc -eq 10
check "the other game played" test -s "$J/job-2/preferences.db"
"$MARBLE" --headless --autoplay 4 --jobs 2 --data-dir "$J" >"$WORK/out" 2>&1
check "with the folder free both games play" test $? -eq 0

echo "e2e folders: $pass passed, $fail failed"
[ $fail -eq 0 ]
