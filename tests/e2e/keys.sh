#!/usr/bin/env bash
# The game played by keys alone, through the real program: a new player's
# first round (Insert Coin, the tutorial, two bets, Stop, the plunger pulled
# by a held Down, the ball landing), the cash-out question answered both
# ways, then every menu, window and question opened with Tab, the arrows and
# Enter and closed with Escape, Y or N, and last the exit question answered
# Yes, which ends the run. No tap, no drag and no quit command: if a key
# stopped reaching its control the walk goes astray and the checks of each
# step's screen say where. The record at the end holds what was done, and
# the run, recorded, replays to the same store.
# Usage: keys.sh path/to/marble-machine [FOLDER to keep the screenshots of the focus ring in]
set -uo pipefail
MARBLE="$1"
KEEP="${2:-}"
source "$(dirname "$0")/check.sh"
export SDL_AUDIODRIVER=dummy

k() {  # each key pressed, then a few ticks for its click
  for key in "$@"; do printf 'key %s\nwait 3\n' "$key"; done
}
seen() {  # what the screen shows at this step, into step-NAME.txt
  printf 'wait 25\ntexts "%s/step-%s.txt"\n' "$WORK" "$1"
}
shot() { printf 'screenshot "%s/ring-%s.png"\n' "$WORK" "$1"; }

{
  echo "wait 10"
  # The first Tab brings the ring out on the coin counter; three more reach Insert Coin.
  k tab tab tab tab; shot start
  k enter; seen tutorial
  # The first round's tutorial turns on any key; its last card's button closes it.
  k enter space down right; shot tutorial-last
  k enter; seen round
  # Space bets (twice), Enter stops the lamps, a held Down pulls the plunger.
  k space space enter
  echo "wait 30"
  echo "hold down 70"
  echo "wait 8s"; seen landed
  # C asks to cash out: No keeps the round, Yes turns the balance into tickets.
  k c; seen cash-out-question
  k n; seen cash-out-kept
  k c y; seen cashed-out
  # Escape on the main screen with nothing open asks to exit; No stays.
  k back; seen exit-question
  k n
  # Records: from Insert Coin, Down and two Lefts reach the bottom row's first button.
  k tab down left left; shot records-button
  k enter; seen records
  k back; seen records-closed
  # Stages: the second stage's row asks to unlock it by a video; No, then Yes and the video's 5 s.
  k right right enter tab tab tab; shot stages
  k enter; seen stage-question
  k n enter y; seen stage-video
  echo "wait 7s"; seen stage-unlocked
  k back
  # The collection: a doll too dear for the round's tickets says so, Escape closes the panel.
  k right right enter tab tab tab enter; seen doll
  k back; seen collection-closed
  # Settings: the music slider moved down by Left, the exchange window opened and closed.
  k right right enter; seen settings
  k tab tab tab tab left left; shot settings-slider
  k tab tab tab enter; seen exchange
  k back; seen exchange-closed
  k back; seen settings-closed
  # The main screen's video for coins (Tab from Settings goes round to the
  # coin counter, then the video button): Yes and its 5 s, then asked again and Escape says No.
  k tab tab tab enter; seen video-question
  k y
  echo "wait 7s"; seen video-paid
  k backtab enter; seen video-question-again
  k back; seen video-question-closed
  # And the exit question answered Yes ends the run.
  k back left; shot exit-question; seen exit
  k y
  echo "wait 60"
} >"$WORK/keys.txt"

check "the walk is keys alone" bash -c "! grep -Eq '^(tap|press|release|drag|wheel|quit)' '$WORK/keys.txt'"
"$MARBLE" --headless --seed 3 --window-size 360x640 --script "$WORK/keys.txt" --record "$WORK/keys.replay" \
  --data-dir "$WORK/d" >"$WORK/out" 2>&1
check "the keys run ends at the exit question's Yes, exit 0" test $? -eq 0
check "no warning or error logged" bash -c "! grep -Eq '^[0-9-]+ [0-9:.]+ (warning|error|critical)' '$WORK/d/marble.log'"
check "the run stopped as a player's does" grep -q "marble stopped" "$WORK/d/marble.log"

# shows STEP WHAT TEXT: the step's screen has TEXT in a label under WHAT.
shows() { grep -q "$2[^	]*	.*$3" "$WORK/step-$1.txt"; }
# Each step in a row of: step, node path the text sits under, the text.
steps=(
  "tutorial|Common/HowToPlay/1/|Press any key or tap"
  "round|Main/Info/Balance|Balance 10"
  "landed|Main/Info/Bet|Bet: 0"
  "landed|Main/Info/Balance|Balance [1-9]"
  "cash-out-question|Common/ConfirmWindow/Pivot/Label|."
  "cash-out-kept|Main/Info/Balance|Balance [1-9]"
  "cashed-out|Main/Top/Ticket/Label|x[1-9]"
  "exit-question|Common/ConfirmWindow/Pivot/Label|Exit the Game?"
  "records|Panels/UI_Record/Grid/Row/Value|2"
  "stage-question|Common/ConfirmWindow/Pivot/Label|video"
  "stage-video|AdVideo/Panel/Caption|Reward in"
  "stage-unlocked|Panels/UI_Stage/Scroll/Content/Grid/Stage2/Name|."
  "doll|Panels/UI_Dolls/Label|Collection"
  "doll|Common/FloatHint/Pivot/Label|Not enough tickets"
  "settings|Panels/UI_Settings/Exchange/Label|."
  "exchange|Common/ChangeWindow/Pivot/Label|."
  "exchange-closed|Panels/UI_Settings/Label|."
  "video-question|Common/ConfirmWindow/Pivot/Label|video"
  "video-paid|Main/Top/Money/Label|x90"
  "video-question-again|Common/ConfirmWindow/Pivot/Label|video"
  "exit|Common/ConfirmWindow/Pivot/Label|Exit the Game?"
)
for s in "${steps[@]}"; do
  IFS='|' read -r step where text <<<"$s"
  check "$step: shows $where $text" shows "$step" "$where" "$text"
done
# What Escape, N and the closing of a panel took away is gone.
gone=(
  "round|Common/HowToPlay/"
  "cash-out-kept|Common/ConfirmWindow/"
  "records-closed|Panels/UI_Record/"
  "stage-unlocked|Grid/Stage2/Video/"
  "collection-closed|Panels/UI_Dolls/"
  "exchange-closed|Common/ChangeWindow/"
  "settings-closed|Panels/UI_Settings/"
  "video-paid|AdVideo/"
  "video-question-closed|Common/ConfirmWindow/"
)
for s in "${gone[@]}"; do
  IFS='|' read -r step where <<<"$s"
  check "$step: nothing under $where" bash -c "! grep -q '$where' '$WORK/step-$step.txt'"
done
# The plunger's knob was pressed by the held key, and let go to launch.
check "the held Down pressed the knob and launched" grep -q "OnClawRelease len:0\.[1-9]" "$WORK/d/marble.log"

# The record: the round's coins, the bet and its end, the tickets of the
# cash-out, the stage the video unlocked, the video's coins, the music turned
# down, the tutorial seen.
python3 - "$WORK/d/preferences.db" >"$WORK/record.txt" <<'PY'
import json, sqlite3, sys
r = json.loads(sqlite3.connect(sys.argv[1]).execute("SELECT value FROM kv WHERE key = 'PlayerSaveJ'").fetchone()[0])
ended = sum(r[k] for k in ("Record_P0", "Record_P2", "Record_P4", "Record_P6", "Record_P8", "Record_P10"))
print("money", r["Money"])
print("bet", r["Record_CoinCount"])
print("ended", ended)
print("tickets", "ok" if r["Ticket"] > 0 and r["Ticket"] == r["Record_Ticket"] else r["Ticket"])
print("stages", r["stageSave"])
print("music", "down" if r["BGM_Volume"] < 1 else r["BGM_Volume"])
print("tutorial", "seen" if not r["FirstPlay"] else "not seen")
PY
for want in "money 90" "bet 2" "ended 1" "tickets ok" "stages [1, 2]" "music down" "tutorial seen"; do
  check "the record: $want" grep -qxF "$want" "$WORK/record.txt"
done

# Recorded, the run replays to the same store: the held key is held as long.
check "the hold is recorded as its two ends, 70 ticks apart" bash -c \
  "grep -E 'key-(down|up) down$' '$WORK/keys.replay' | awk '/key-down/ {d = \$2} /key-up/ && \$2 - d == 70 {n++} END {exit n != 1}'"
"$MARBLE" --headless --replay "$WORK/keys.replay" --data-dir "$WORK/r" >"$WORK/outr" 2>&1
check "the keys run replays to the same store" test $? -eq 0

for shot in start tutorial-last records-button stages settings-slider exit-question; do
  check "the ring's picture $shot is written" test -s "$WORK/ring-$shot.png"
done
if [ -n "$KEEP" ]; then mkdir -p "$KEEP" && cp "$WORK"/ring-*.png "$KEEP"/; fi

echo "e2e keys: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
