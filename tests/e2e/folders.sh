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

# Without --data-dir: the record and downloads in $XDG_DATA_HOME/marble-machine, the settings in
# $XDG_CONFIG_HOME/marble-machine, the log in $XDG_STATE_HOME/marble-machine (each under $HOME
# when its variable is unset). A version before kept all in the data folder: its files move once.
H="$WORK/home"
OLD="$H/.local/share/marble-machine"
mkdir -p "$OLD"
printf 'ad-video = skip\n' >"$OLD/marble.conf"
printf 'the old run\n' >"$OLD/marble.log"
at_home() { env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$H" "$MARBLE" "$@"; }
at_home --headless --frames 5 >"$WORK/out" 2>&1
check "a run without --data-dir exits 0" test $? -eq 0
check "the config file moved to ~/.config/marble-machine" diff <(printf 'ad-video = skip\n') "$H/.config/marble-machine/marble.conf"
check "and is read there" grep -q "ad video: skip" "$H/.local/state/marble-machine/marble.log"
check "the log is in ~/.local/state/marble-machine" grep -q "marble stopped" "$H/.local/state/marble-machine/marble.log"
check "the old log moved with it (kept as the run before)" grep -q "the old run" "$H/.local/state/marble-machine/marble.log.1"
check "the log says what moved" grep -q "marble.conf moved from $OLD to $H/.config/marble-machine" "$H/.local/state/marble-machine/marble.log"
check "nothing is left in the old places" bash -c "test ! -e '$OLD/marble.conf' && test ! -e '$OLD/marble.log'"
check "the record stays in the data folder" test -s "$OLD/preferences.db"
at_home --headless --frames 5 >/dev/null 2>&1
check "the next run moves nothing" bash -c "! grep -q moved '$H/.local/state/marble-machine/marble.log'"
check "and keeps the settings" grep -q "ad video: skip" "$H/.local/state/marble-machine/marble.log"
# An old file where a new one already is: the new one is used, the old one is not lost.
printf 'ad-video = fail\n' >"$OLD/marble.conf"
at_home --headless --frames 5 >/dev/null 2>&1
check "with both, the new place's settings are used" grep -q "ad video: skip" "$H/.local/state/marble-machine/marble.log"
check "and the old file is left where it was" grep -q "ad-video = fail" "$OLD/marble.conf"
check "the log says so" grep -q "the old one left where it is" "$H/.local/state/marble-machine/marble.log"
# The XDG variables, when set, say where.
X="$WORK/xdg"
mkdir -p "$X/config/marble-machine" && printf 'ad-video = unavailable\n' >"$X/config/marble-machine/marble.conf"
XDG_DATA_HOME="$X/data" XDG_CONFIG_HOME="$X/config" XDG_STATE_HOME="$X/state" HOME="$H" "$MARBLE" --headless --frames 5 \
  >/dev/null 2>&1
check "XDG_STATE_HOME holds the log" grep -q "ad video: unavailable" "$X/state/marble-machine/marble.log"
check "XDG_DATA_HOME holds the record" test -s "$X/data/marble-machine/preferences.db"
# A run recorded with the settings in their own folder carries them; its replay plays them back.
at_home --headless --frames 120 --seed 3 --record "$WORK/home.replay" >/dev/null 2>&1
check "the replay carries the config file" grep -q 'config "ad-video = skip' "$WORK/home.replay"
at_home --headless --replay "$WORK/home.replay" --data-dir "$WORK/replayed" >"$WORK/out" 2>&1
check "and plays back to the recorded store (exit $?)" grep -q "ended with the recorded store" "$WORK/out"
check "with the recorded settings" grep -q "ad video: skip" "$WORK/replayed/marble.log"
# --data-dir keeps everything in the one folder.
at_home --headless --frames 5 --data-dir "$WORK/one-folder" >/dev/null 2>&1
check "--data-dir keeps the log in it" test -s "$WORK/one-folder/marble.log"
check "--data-dir leaves the XDG places alone" bash -c "! grep -q one-folder '$H/.local/state/marble-machine/marble.log'"

echo "e2e folders: $pass passed, $fail failed"
[ $fail -eq 0 ]
