#!/usr/bin/env bash
# End-to-end checks of what the game sounds like: windowed runs on SDL's
# dummy video driver with its disk audio driver, which writes every sample
# the game mixes to a file, paced in real time as a sound card would take
# them. The log says where in that file each sound was mixed in and at which
# tick each button went down; tests/tools/audio_check.cpp reads both.
# Usage: sound.sh path/to/marble path/to/audio_check
set -uo pipefail
MARBLE="$1"
AUDIO_CHECK="$2"
source "$(dirname "$0")/check.sh"
export SDL_VIDEODRIVER=dummy

# The music turned down to 0 on the settings' slider (far left of its track);
# the record keeps it for the next run.
printf 'wait 10\ntap Start/Menu/Settings\nwait 20\ntap 90,600\nwait 10\ntap UI_Settings/Close\nwait 10\n' >"$WORK/quiet.txt"
SDL_AUDIODRIVER=dummy "$MARBLE" --headless --script "$WORK/quiet.txt" --data-dir "$WORK/taps" >"$WORK/out-quiet" 2>&1
check "the music is turned down" test $? -eq 0

# The first round of a new player opens the tutorial: its six cards.
TUTORIAL="HowToPlay/1 HowToPlay/2 HowToPlay/3 HowToPlay/4 HowToPlay/5 HowToPlay/Last/Done"

# One tap on each kind of button, with time between for each sound to end,
# then bets played out to a hit and a miss (seed 3 gives both).
{
  echo "wait 60"
  for b in Start/Menu/Record UI_Record/Close Start/Menu/Stage UI_Stage/Close Start/Menu/Collect UI_Dolls/Close \
           Start/Menu/Settings UI_Settings/En UI_Settings/CloseDoll UI_Settings/Exchange ChangeWindow/Pivot/No \
           UI_Settings/Close Top/Money CheckCoin/Pivot/Close Start/Start $TUTORIAL \
           GamePanel/InsertPoint GamePanel/Stop GamePanel/Close ConfirmWindow/Pivot/No; do
    echo "tap $b"
    echo "wait 80"
  done
  for i in 1 2 3; do
    printf 'tap GamePanel/InsertPoint\nwait 20\ntap GamePanel/Stop\nwait 20\n'
    printf 'drag 0 60,875 60,1003 30\nwait 400\n'
  done
} >"$WORK/taps.txt"
# Both runs go at once: they take real time, not much of a processor.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/taps.raw" "$MARBLE" --seed 3 --window-size 360x640 \
  --script "$WORK/taps.txt" --data-dir "$WORK/taps" >"$WORK/out-taps" 2>&1 &
taps_pid=$!

# A minute of play at the default volumes: bets, launches, hits, misses,
# menus, a cash-out; nothing clips, the peak stays at -1 dBFS, no offset.
{
  echo "wait 30"
  echo "tap Start/Start"
  echo "wait 30"
  for b in $TUTORIAL; do printf 'tap %s\nwait 20\n' "$b"; done
  for i in 1 2 3 4 5 6 7 8 9 10; do
    printf 'tap GamePanel/InsertPoint\nwait 6\ntap GamePanel/InsertPoint\nwait 20\ntap GamePanel/Stop\nwait 20\n'
    printf 'drag 0 60,875 60,1003 30\nwait 240\n'
  done
  printf 'tap GamePanel/Close\nwait 20\ntap ConfirmWindow/Pivot/Yes\nwait 90\n'
  printf 'tap Start/Menu/Collect\nwait 60\ntap UI_Dolls/Close\nwait 60\n'
} >"$WORK/minute.txt"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/minute.raw" "$MARBLE" --seed 5 --window-size 360x640 \
  --script "$WORK/minute.txt" --data-dir "$WORK/minute" >"$WORK/out-minute" 2>&1
check "the minute's run exits 0" test $? -eq 0
wait $taps_pid
check "the tapping run exits 0" test $? -eq 0
check "the run had sound" grep -q "audio device:" "$WORK/taps/marble.log"
check "every tap is heard within 100 ms, the music at 0" "$AUDIO_CHECK" taps "$WORK/taps.raw" "$WORK/taps/marble.log" 0.1
check "a hit and a miss each sound" "$AUDIO_CHECK" sounded "$WORK/taps.raw" "$WORK/taps/marble.log" miss new
check "the plunger, the roulette and the windows sound" "$AUDIO_CHECK" sounded "$WORK/taps.raw" "$WORK/taps/marble.log" \
  pull launch tick open shut

check "a minute of play has no clipped sample, peak at most -1 dBFS, no offset" \
  "$AUDIO_CHECK" levels "$WORK/minute.raw" "$WORK/minute/marble.log"
check "and the music and the game's sounds were heard" \
  "$AUDIO_CHECK" sounded "$WORK/minute.raw" "$WORK/minute/marble.log" bgm_002 bgm_menu insert close joystick launch

echo "sound: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
