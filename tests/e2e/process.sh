#!/usr/bin/env bash
# End-to-end checks of the program as a process: the command line's usage
# errors, every exit code, stop signals, a lost last save and the log's
# rotation. Usage: process.sh path/to/marble path/to/libstore_faults.so
set -uo pipefail
MARBLE="$1"
SHIM="$2"
source "$(dirname "$0")/check.sh"
export SDL_AUDIODRIVER=dummy

# Every usage error: exit 1 and one line on stderr naming the flag.
#   args | the flag the line must name
usage_cases=(
  "--frames -1|--frames"
  "--frames 1e3|--frames"
  "--frames 1000000001|--frames"
  "--headless --autoplay 0|--autoplay"
  "--headless --autoplay 2.5|--autoplay"
  "--autoplay 3|--headless"
  "--seed -1|--seed"
  "--seed 1e23|--seed"
  "--seed 18446744073709551616|--seed"
  "--seed 0x10|--seed"
  "--stage 3|--stage"
  "--headless --autoplay 3 --stage 0|--stage"
  "--headless --autoplay 3 --stage 9|--stage"
  "--sprite-dir $WORK/no-such-folder|--sprite-dir"
  "--window-size 0x100|--window-size"
  "--window-size 720|--window-size"
  "--window-size +10x+10|--window-size"
  "--window-size 10x-10|--window-size"
  "--window-size 0010x0x10|--window-size"
  "--resource-server http://127.0.0.1:65536|--resource-server"
  "--resource-server http://127.0.0.1:0/|--resource-server"
  "--screenshot x.png|--headless"
  "--no-such-flag|--no-such-flag"
  "stray-argument|stray-argument"
  "--frames|--frames"
  "--ad-video sometimes|--ad-video"
  "--resource-server ftp://example|--resource-server"
  "--headless --replay $WORK/none.replay --autoplay 3|--replay"
)
for entry in "${usage_cases[@]}"; do
  args="${entry%%|*}"
  flag="${entry##*|}"
  # shellcheck disable=SC2086 # the arguments are split on purpose
  "$MARBLE" $args --data-dir "$WORK/usage" >"$WORK/out" 2>"$WORK/err"
  rc=$?
  check "[$args] exits 1 (got $rc)" test $rc -eq 1
  check "[$args] says so in one line" test "$(wc -l <"$WORK/err")" -eq 1
  check "[$args] names $flag" grep -q -e "$flag" "$WORK/err"
done
# Values with blanks or nothing in them cannot go through the table above.
for args in "--window-size| 10x10" "--window-size|10x10 " "--window-size|10 x10" "--data-dir|"; do
  "$MARBLE" --headless --frames 1 "${args%%|*}" "${args#*|}" >"$WORK/out" 2>"$WORK/err"
  rc=$?
  check "[${args%%|*} \"${args#*|}\"] exits 1 (got $rc)" test $rc -eq 1
  check "[${args%%|*} \"${args#*|}\"] names the flag" grep -q -e "${args%%|*}" "$WORK/err"
done
check "a refused range is stated as a person would" grep -q "from 1 to 8" <("$MARBLE" --headless --autoplay 3 --stage 9 2>&1)
check "a usage error starts nothing" test ! -e "$WORK/usage"
"$MARBLE" --headless --frames 1 --seed 18446744073709551615 --data-dir "$WORK/seed" >/dev/null 2>&1
check "the largest seed is taken" test $? -eq 0
"$MARBLE" --help >"$WORK/help" 2>&1
check "--help exits 0" test $? -eq 0
check "--help lists the flags" grep -q -- "--autoplay" "$WORK/help"

# 4: no display is an error, not a window nobody can see.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$MARBLE" --frames 600 --data-dir "$WORK/nodisplay" \
  >"$WORK/out" 2>&1
rc=$?
check "no display exits 4 (got $rc)" test $rc -eq 4
check "no display points to --headless" grep -q -- "--headless" "$WORK/out"

# 5: a screenshot that cannot be written, under --autoplay too.
"$MARBLE" --headless --autoplay 1 --screenshot "$WORK/no-such-folder/shot.png" --data-dir "$WORK/shot" >"$WORK/out" 2>&1
rc=$?
check "unwritable screenshot under --autoplay exits 5 (got $rc)" test $rc -eq 5

# 6: a folder is not a script.
"$MARBLE" --headless --script "$WORK" --data-dir "$WORK/script" >"$WORK/out" 2>&1
rc=$?
check "a folder as --script exits 6 (got $rc)" test $rc -eq 6
check "a folder as --script is explained" grep -q "is a folder" "$WORK/out"

# 7: no main scene. Self-play used to wait for it for ever.
mkdir -p "$WORK/assets"
cp -r "$(dirname "$0")/../../assets/." "$WORK/assets/"
rm "$WORK/assets/scenes/main.json"
for mode in "--frames 30" "--autoplay 5"; do
  # shellcheck disable=SC2086
  MARBLE_ASSET_DIR="$WORK/assets" timeout 120 "$MARBLE" --headless $mode --data-dir "$WORK/noscene" >"$WORK/out" 2>&1
  rc=$?
  check "no main scene [$mode] exits 7 (got $rc)" test $rc -eq 7
  check "no main scene [$mode] is explained" grep -q "main scene" "$WORK/out"
done

# 8: every write of the store's log fails (a full disk) in a run that
# plays, so its record changes: the run says that its progress is lost, in
# its exit code too.
"$MARBLE" --headless --frames 30 --data-dir "$WORK/full" >/dev/null 2>&1
check "the store is made" test $? -eq 0
LD_PRELOAD="$SHIM" MARBLE_FAULT_FILE="preferences.db-wal" MARBLE_FAULT_FULL=1 \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
  "$MARBLE" --headless --autoplay 2 --data-dir "$WORK/full" >"$WORK/out" 2>&1
rc=$?
check "a lost last save exits 8 (got $rc)" test $rc -eq 8
check "a lost last save is explained" grep -q "last save could not be written" "$WORK/out"
"$MARBLE" --headless --frames 30 --data-dir "$WORK/full" >/dev/null 2>&1
check "with space again the next run saves" test $? -eq 0

# Stop signals run the quit path in every mode: the record is saved, then
# the exit code tells which signal (128 + its number).
set -m  # background jobs get SIGINT as from a terminal, not ignored
signal_cases=(
  "TERM|143|--headless --frames 100000000"
  "INT|130|--headless --frames 100000000"
  "TERM|143|--headless --autoplay 1000000"
  "INT|130|--headless --autoplay 1000000"
  "TERM|143|--frames 100000000"
)
n=0
for entry in "${signal_cases[@]}"; do
  IFS='|' read -r sig code args <<<"$entry"
  n=$((n + 1))
  dir="$WORK/signal$n"
  # shellcheck disable=SC2086
  SDL_VIDEODRIVER=dummy "$MARBLE" $args --data-dir "$dir" >"$WORK/out" 2>&1 &
  pid=$!
  for _ in $(seq 100); do grep -qs "starting" "$dir/marble.log" && break; sleep 0.1; done
  sleep 1
  kill -"$sig" "$pid"
  wait "$pid"
  rc=$?
  check "SIG$sig [$args] exits $code (got $rc)" test $rc -eq "$code"
  check "SIG$sig [$args] runs the quit path and saves" \
    bash -c "grep -A1000 'stopped by SIG$sig' '$dir/marble.log' | grep -q 'Saving Succed_J'"
  check "SIG$sig [$args] ends as normal" grep -q "marble stopped" "$dir/marble.log"
done

# --jobs: a stop signal to the parent reaches every game, each quits and
# saves, and the parent waits for them; with the parent killed outright,
# each game still quits through its quit path (not by a broken pipe).
for sig in TERM INT KILL; do
  dir="$WORK/jobs-$sig"
  "$MARBLE" --headless --autoplay 100000000 --jobs 2 --data-dir "$dir" >"$WORK/out" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    grep -qs "starting" "$dir/job-1/marble.log" && grep -qs "starting" "$dir/job-2/marble.log" && break
    sleep 0.1
  done
  sleep 1
  kill -"$sig" "$pid"
  # Bounded: a parent that does not pass the signal on would wait for ever.
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
  wait "$pid"
  rc=$?
  [ "$sig" = KILL ] || check "--jobs SIG$sig: the parent exits $((128 + $(kill -l "$sig"))) (got $rc)" \
    test $rc -eq $((128 + $(kill -l "$sig")))
  for j in 1 2; do
    for _ in $(seq 100); do grep -qs "marble stopped" "$dir/job-$j/marble.log" && break; sleep 0.1; done
    check "--jobs SIG$sig: game $j quits as the player would and saves" \
      bash -c "grep -A1000 'stopped by SIG' '$dir/job-$j/marble.log' | grep -q 'Saving Succed_J' &&
               grep -q 'marble stopped' '$dir/job-$j/marble.log'"
  done
done
set +m

# The log of the run before is kept as marble.log.1.
"$MARBLE" --headless --frames 5 --seed 11 --data-dir "$WORK/log" >/dev/null 2>&1
"$MARBLE" --headless --frames 5 --seed 12 --data-dir "$WORK/log" >/dev/null 2>&1
check "the previous log is kept" grep -q "seed 11" "$WORK/log/marble.log.1"
check "the new log is this run's" bash -c "grep -q 'seed 12' '$WORK/log/marble.log' && ! grep -q 'seed 11' '$WORK/log/marble.log'"

echo "e2e process: $pass passed, $fail failed"
[ $fail -eq 0 ]
