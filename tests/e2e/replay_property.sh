#!/usr/bin/env bash
# Every recorded run replays to the same store: the bot over many seeds,
# lengths and stages (long enough runs for its purse to run dry and be filled
# again, and for balls to be put back), and scripted runs through the coin
# loop (the free-coin timer, the offline reward, the rewarded videos in every
# --ad-video mode), the menus (a doll bought), keys and a lost and regained
# focus. Each run is recorded, replayed on a fresh store, and the replay
# recorded again must be the same file. Usage: replay_property.sh path/to/marble
set -uo pipefail
MARBLE="$1"
source "$(dirname "$0")/check.sh"
export SDL_AUDIODRIVER=dummy
JOBS=${JOBS:-2}

# roundtrip NAME ARGS...: records the run ARGS into NAME.replay, replays it
# and records the replay again; writes NAME.verdict.
roundtrip() {
  local name="$1"; shift
  local rec="$WORK/$name.replay" again="$WORK/$name.again"
  # The scripted runs start on the prepared store.
  case "$name" in coins-*) cp -r "$WORK/prep" "$WORK/$name-a" ;; esac
  "$@" --record "$rec" --data-dir "$WORK/$name-a" >"$WORK/$name.rec.out" 2>&1
  local rc=$?
  # A run recorded over a hand-made replay ends with exit 9 (that replay had no
  # final store); its recording is what counts.
  if [ $rc -ne 0 ] && [ $rc -ne 9 ]; then echo "recording exited $rc" >"$WORK/$name.verdict"; return; fi
  if [ ! -s "$rec" ]; then echo "no recording" >"$WORK/$name.verdict"; return; fi
  "$MARBLE" --headless --replay "$rec" --record "$again" --data-dir "$WORK/$name-b" >"$WORK/$name.play.out" 2>&1
  rc=$?
  if [ $rc -ne 0 ]; then echo "replay exited $rc: $(tail -1 "$WORK/$name.play.out")" >"$WORK/$name.verdict"
  elif ! cmp -s "$rec" "$again"; then echo "the replay recorded again differs" >"$WORK/$name.verdict"
  else echo ok >"$WORK/$name.verdict"; fi
  cp "$WORK/$name-a/marble.log" "$WORK/$name.log" 2>/dev/null
  rm -rf "$WORK/$name-a" "$WORK/$name-b"
}

cases=()
add() { cases+=("$*"); }

# The bot: seeds, lengths and stages. Long runs run the purse dry (the
# first refill comes after some 40 bets) and some put a stuck ball back.
i=0
for bets in 1 12 45 90 160; do
  for stage in 1 4 7; do
    i=$((i + 1))
    seed=$((i * 7919 % 1000 + 1))
    add "bot-$bets-$stage-$seed" "$MARBLE" --headless --autoplay "$bets" --stage "$stage" --seed "$seed"
  done
done

# A start store of our own: no coins (the free-coin timer runs) and tickets
# for a doll. It goes in through a hand-made replay (with no final store),
# whose clock is three hours back: the store it leaves was last saved then,
# and a run on it now is paid the offline reward. The hand-made replay itself,
# with a lost and regained focus, is recorded again and replayed too.
"$MARBLE" --headless --frames 1 --seed 1 --record "$WORK/fresh.replay" --data-dir "$WORK/fresh" >/dev/null 2>&1
clock=$(sed -n 's/^clock //p' "$WORK/fresh.replay")
past=$((clock - 3 * 3600 * 10000000))
record=$(sed -n 's/^final "PlayerSaveJ" //p' "$WORK/fresh.replay" |
  sed -e 's/\\"Money\\":50/\\"Money\\":0/' -e 's/\\"Ticket\\":0/\\"Ticket\\":5000/')
check "the start store is made" grep -q '"Money\\":0' <<<"$record"
{
  printf 'marble replay 1\nseed 3\nclock %s\npref "PlayerSaveJ" %s\n' "$past" "$record"
  printf 'at 300 focus-lost\nat 420 focus-gained\nend 900\n'
} >"$WORK/start.replay"
"$MARBLE" --headless --replay "$WORK/start.replay" --data-dir "$WORK/prep" >/dev/null 2>&1
check "the start store is in place" test -s "$WORK/prep/preferences.db"
add "focus" "$MARBLE" --headless --replay "$WORK/start.replay"
# A start store whose record cannot be read: it is put aside under a key
# named by the time, which comes from the run's clock.
printf 'marble replay 1\nseed 4\nclock %s\npref "PlayerSaveJ" "not a record"\nend 120\n' "$past" >"$WORK/bad.replay"
add "unreadable" "$MARBLE" --headless --replay "$WORK/bad.replay"

# The coin loop and the menus, as a player would tap and key them.
cat >"$WORK/coins.txt" <<'SCRIPT'
wait 30
tap Top/Money
wait 181s
tap CheckCoin/Pivot/Video
wait 5
tap ConfirmWindow/Pivot/Yes
wait 7s
tap CheckCoin/Pivot/Close
wait 10
tap Main/Video
wait 5
tap ConfirmWindow/Pivot/Yes
wait 7s
tap Start/Menu/Collect
wait 30
tap 200,420
wait 10
tap ConfirmWindow/Pivot/Yes
wait 30
tap 360,640
wait 10
tap UI_Dolls/Close
wait 10
tap Start/Start
wait 10
key space
wait 3
key space
wait 20
key enter
wait 5
key down
wait 40
key c
wait 10
key back
wait 5
tap ConfirmWindow/Pivot/No
wait 20
SCRIPT
for mode in finish skip fail unavailable; do
  add "coins-$mode" "$MARBLE" --headless --script "$WORK/coins.txt" --ad-video "$mode"
done

export -f roundtrip
export MARBLE WORK SDL_AUDIODRIVER
printf '%s\n' "${cases[@]}" | xargs -P "$JOBS" -I{} bash -c 'roundtrip {}'

for c in "${cases[@]}"; do
  name=${c%% *}
  check "$name replays to the same store ($(cat "$WORK/$name.verdict" 2>/dev/null))" \
    test "$(cat "$WORK/$name.verdict" 2>/dev/null)" = ok
done

# The runs did what they are here for: a long run ran the purse dry and
# filled it by a recorded command; the scripted run was paid offline coins,
# a free coin and the videos, and bought a doll with the same date in both runs.
money() { sed -n 's/^final "PlayerSaveJ" .*\\"Money\\":\([0-9]*\).*/\1/p' "$1"; }
check "a long run refilled the purse" grep -q 'command "purse 100"' "$WORK"/bot-160-*.replay
check "the scripted run was paid the offline reward" grep -q 'offline reward: 1[0-9]* minutes away' "$WORK/coins-finish.log"
check "a skipped video pays less than a watched one" \
  test "$(money "$WORK/coins-skip.replay")" -lt "$(money "$WORK/coins-finish.replay")"
check "the unreadable record was put aside in the replay" grep -q '^final "PlayerSaveJ.unreadable' "$WORK/unreadable.replay"
check "the scripted run bought a doll" grep -q 'dollSave\\":\[{' "$WORK/coins-finish.replay"
echo "e2e replay property: $pass passed, $fail failed"
[ $fail -eq 0 ]
