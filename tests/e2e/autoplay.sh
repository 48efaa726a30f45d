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

# Several games at once: job k plays its share with seed S+k in its own
# folder, exactly as a single game with that seed would; the report adds
# them up and names the seeds, and the same seed and jobs give the same report.
"$MARBLE" --headless --autoplay 31 --jobs 3 --stage 2 --seed 5 --data-dir "$WORK/j1" >"$WORK/j1.txt" 2>/dev/null
check "--jobs exits 0" test $? -eq 0
check "--jobs: 31 bets in all" grep -q "^autoplay stage 2: .* 31 bets" "$WORK/j1.txt"
check "--jobs: the seeds and shares" grep -q "3 jobs on 3 processes: seeds 5 6 7; bets 11 10 10$" "$WORK/j1.txt"
check "--jobs: each job in its own folder" test -f "$WORK/j1/job-1/preferences.db" -a -f "$WORK/j1/job-3/preferences.db"
"$MARBLE" --headless --autoplay 31 --jobs 3 --stage 2 --seed 5 --data-dir "$WORK/j2" >"$WORK/j2.txt" 2>/dev/null
check "--jobs: the same seed and jobs give the same report" \
  cmp -s <(grep -v "ticks in" "$WORK/j1.txt") <(grep -v "ticks in" "$WORK/j2.txt")
rounds=0; launches=0; bet_points=0
for k in 0 1 2; do
  n=$((k == 0 ? 11 : 10))
  line=$("$MARBLE" --headless --autoplay $n --stage 2 --seed $((5 + k)) --data-dir "$WORK/single$k" 2>/dev/null)
  rounds=$((rounds + $(sed -n 's/^autoplay stage 2: \([0-9]*\) rounds.*/\1/p' <<<"$line")))
  launches=$((launches + $(sed -n 's/.*(\([0-9]*\) launches).*/\1/p' <<<"$line")))
  bet_points=$((bet_points + $(sed -n 's/^  points bet \([0-9]*\),.*/\1/p' <<<"$line")))
done
check "--jobs: the report is the sum of the single games ($rounds rounds, $launches launches)" \
  grep -q "^autoplay stage 2: $rounds rounds, 31 bets ($launches launches)" "$WORK/j1.txt"
check "--jobs: points bet add up ($bet_points)" grep -q "^  points bet $bet_points," "$WORK/j1.txt"
"$MARBLE" --headless --autoplay 2 --jobs 5 --seed 3 --data-dir "$WORK/j5" >"$WORK/j5.txt" 2>&1
check "--jobs: more games than bets exits 0 (got $?)" test $? -eq 0
check "--jobs: the games with no bets are not started" grep -q "5 jobs on 2 processes: seeds 3 4 5 6 7; bets 1 1 0 0 0$" "$WORK/j5.txt"
check "--jobs: the bets are all played" grep -q "^autoplay stage 1: .* 2 bets" "$WORK/j5.txt"
"$MARBLE" --headless --jobs 2 >/dev/null 2>&1
check "--jobs needs --autoplay" test $? -ne 0
"$MARBLE" --headless --autoplay 4 --jobs 2 --record "$WORK/r.replay" --data-dir "$WORK/jr" >/dev/null 2>&1
check "--jobs refuses --record (every game would write the same file)" test $? -ne 0 -a ! -e "$WORK/r.replay"

# A record whose counters are at their ceiling (they saturate, never wrap):
# the report still counts every bet, hit, miss, point and ticket of the run.
"$MARBLE" --headless --frames 2 --data-dir "$WORK/full" >/dev/null 2>&1
python3 - "$WORK/full/preferences.db" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
record = json.loads(db.execute("SELECT value FROM kv WHERE key = 'PlayerSaveJ'").fetchone()[0])
for key in ("Record_CoinCount", "Record_P0", "Record_P2", "Record_P4", "Record_P6", "Record_P8", "Record_P10",
            "Record_Ticket"):
    record[key] = 2147483647
record["FirstPlay"] = False
db.execute("UPDATE kv SET value = ? WHERE key = 'PlayerSaveJ'", (json.dumps(record),))
db.commit()
PY
"$MARBLE" --headless --autoplay 40 --seed 2 --data-dir "$WORK/full" >"$WORK/full.txt" 2>&1
check "autoplay on a full record exits 0" test $? -eq 0
ended=$(sed -n 's/.*misses:\([0-9]*\)/\1/p' "$WORK/full.txt")
for n in $(sed -n 's/^  hits\(.*\)  misses.*/\1/p' "$WORK/full.txt" | grep -o ':[0-9]*' | tr -d :); do ended=$((ended + n)); done
check "on a full record hits and misses add up to the bets ($ended)" test "$ended" -eq 40
check "on a full record the points bet are counted" grep -Eq '^  points bet [1-9][0-9]*,' "$WORK/full.txt"

"$MARBLE" --autoplay 5 >/dev/null 2>&1
check "autoplay needs --headless" test $? -ne 0

echo "e2e autoplay: $pass passed, $fail failed"
[ $fail -eq 0 ]
