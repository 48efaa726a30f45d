#!/usr/bin/env bash
# Replays: a recorded run played back ends with the same stored record, byte
# for byte, headless and in a window; a replay that does not is told apart;
# a replay never overwrites a player's record. Usage: replay.sh path/to/marble
set -uo pipefail
MARBLE="$1"
source "$(dirname "$0")/check.sh"
export SDL_AUDIODRIVER=dummy
# Replays without --data-dir play in a fresh folder under the temporary one.
export TMPDIR="$WORK"
final() { grep '^final ' "$1"; }

# The bot plays a few bets through the buttons; its run is recorded.
"$MARBLE" --headless --autoplay 8 --seed 5 --record "$WORK/bot.replay" --data-dir "$WORK/a" >"$WORK/outa" 2>&1
check "recorded autoplay exits 0" test $? -eq 0
# A short run, on the bot's own coins (longer ones, with the purse filled
# by a recorded command, are in replay_property.sh).
check "the bot played on its own coins" grep -q "refilled 0" "$WORK/outa"
check "the replay holds input" test "$(grep -c '^at ' "$WORK/bot.replay")" -gt 20
check "the replay holds the final record" grep -q '^final "PlayerSaveJ"' "$WORK/bot.replay"

# Played back on a fresh store and recorded again: the same file, byte for byte
# (the same input in the same ticks and the same record at the end).
"$MARBLE" --headless --replay "$WORK/bot.replay" --record "$WORK/again.replay" --data-dir "$WORK/b" >"$WORK/outb" 2>&1
check "replay exits 0" test $? -eq 0
check "replay says the store matches" grep -q "ended with the recorded store" "$WORK/outb"
check "replay of the replay is the same file" cmp -s "$WORK/bot.replay" "$WORK/again.replay"

# Keys (Space, Enter, held Down, C) play fingers on their buttons; the
# recording keeps the keys, the replay plays them again, with the same end.
printf 'wait 20\ntap Start/Start\nwait 10\nkey space\nwait 3\nkey space\nwait 20\nkey enter\nwait 5\nkey down\nwait 10\nkey c\nwait 30\n' \
  >"$WORK/keys.txt"
"$MARBLE" --headless --seed 9 --script "$WORK/keys.txt" --record "$WORK/keys.replay" --data-dir "$WORK/k1" >/dev/null 2>&1
check "keys run recorded" test $? -eq 0
check "keys are recorded as keys" grep -q "key-down space" "$WORK/keys.replay"
check "fingers the keys played are not recorded" bash -c "! grep -Eq '^at [0-9]+ (down|up) 4[0-9] ' '$WORK/keys.replay'"
"$MARBLE" --headless --replay "$WORK/keys.replay" --data-dir "$WORK/k2" >"$WORK/outk" 2>&1
check "keys replay ends with the recorded store" test $? -eq 0

# With the debug overlays on from the start, the replay starts them too.
"$MARBLE" --headless --debug --seed 6 --script "$WORK/keys.txt" --record "$WORK/debug.replay" --data-dir "$WORK/g1" \
  >/dev/null 2>&1
check "the replay knows the overlays were on" grep -qx "overlay" "$WORK/debug.replay"
"$MARBLE" --headless --replay "$WORK/debug.replay" --data-dir "$WORK/g2" >/dev/null 2>&1
check "debug replay ends the same" test $? -eq 0
check "debug replay has the overlays on" grep -q "debug overlays on" "$WORK/g2/marble.log"

# The run's settings go with it: its config file and its setting flags.
mkdir -p "$WORK/c1"
printf 'ad-video = skip\n' >"$WORK/c1/marble.conf"
"$MARBLE" --headless --frames 60 --seed 4 --ad-video fail --record "$WORK/conf.replay" --data-dir "$WORK/c1" >/dev/null 2>&1
check "the replay carries the config file" grep -q '^config "ad-video = skip\\n"' "$WORK/conf.replay"
check "the replay carries the setting flags" grep -q '^setting "ad-video" "fail"' "$WORK/conf.replay"
"$MARBLE" --headless --replay "$WORK/conf.replay" --data-dir "$WORK/c2" >/dev/null 2>&1
check "settings replay ends the same" test $? -eq 0
check "the config file is put back for the replay" grep -q "ad-video = skip" "$WORK/c2/marble.conf"
check "the flag is applied in the replay" grep -q "ad video: fail" "$WORK/c2/marble.log"

# In the window (SDL's dummy driver), in real time: a short recording.
"$MARBLE" --headless --frames 90 --seed 2 --script "$WORK/keys.txt" --record "$WORK/short.replay" --data-dir "$WORK/w0" \
  >/dev/null 2>&1
SDL_VIDEODRIVER=dummy "$MARBLE" --replay "$WORK/short.replay" --record "$WORK/short2.replay" --data-dir "$WORK/w1" \
  >"$WORK/outw" 2>&1
check "windowed replay exits 0" test $? -eq 0
check "windowed replay gives the same file" cmp -s "$WORK/short.replay" "$WORK/short2.replay"

# A replay whose final record was changed is told apart (exit 9).
sed 's/\\"Money\\":\([0-9]*\)/\\"Money\\":\1999/' "$WORK/bot.replay" >"$WORK/changed.replay"
check "the fixture changed the record" bash -c "! cmp -s '$WORK/bot.replay' '$WORK/changed.replay'"
"$MARBLE" --headless --replay "$WORK/changed.replay" >"$WORK/outc" 2>&1
check "a different end exits 9" test $? -eq 9
check "a different end names the key" grep -q "PlayerSaveJ" "$WORK/outc"

# A replay plays on its own store: a folder with a record is refused, untouched.
cp "$WORK/a/preferences.db" "$WORK/mine.db"
"$MARBLE" --headless --replay "$WORK/bot.replay" --data-dir "$WORK/a" >"$WORK/outo" 2>&1
check "a data folder with a record is refused" test $? -eq 2
check "the player's record is untouched" cmp -s "$WORK/a/preferences.db" "$WORK/mine.db"

# Files that are not replays, or are cut short, are refused before anything runs.
printf 'marble replay 1\nseed 1\nat 5 down 0 1 2\n' >"$WORK/cut.replay"
printf 'hello\n' >"$WORK/not.replay"
printf 'marble replay 1\nseed 1\nat 5 wiggle\nend 9\n' >"$WORK/odd.replay"
for f in cut not odd; do
  "$MARBLE" --headless --replay "$WORK/$f.replay" --data-dir "$WORK/x$f" >"$WORK/out$f" 2>&1
  check "$f replay exits 6" test $? -eq 6
  check "$f replay names its line" grep -q "line [0-9]" "$WORK/out$f"
done
"$MARBLE" --headless --replay "$WORK/missing.replay" >/dev/null 2>&1
check "a missing replay exits 6" test $? -eq 6

# A replay without --data-dir plays in a fresh folder, removed when the run
# went well and kept (and named) when it did not.
mkdir -p "$WORK/t1" "$WORK/t2"
TMPDIR="$WORK/t1" "$MARBLE" --headless --replay "$WORK/bot.replay" >"$WORK/outt" 2>&1
check "a replay in a fresh folder ends well" test $? -eq 0
check "a replay that went well leaves no folder behind" test -z "$(ls -A "$WORK/t1")"
TMPDIR="$WORK/t2" "$MARBLE" --headless --replay "$WORK/changed.replay" >"$WORK/outt" 2>&1
check "a replay that ends otherwise keeps its folder and says where" \
  grep -q "kept in $WORK/t2/marble-replay-" "$WORK/outt"
mkdir -p "$WORK/afolder.replay"
"$MARBLE" --headless --replay "$WORK/afolder.replay" >"$WORK/outf" 2>&1
check "a folder given as the replay exits 6" test $? -eq 6
check "a folder given as the replay is called one" grep -q "is a folder, not a file" "$WORK/outf"

echo "e2e replay: $pass passed, $fail failed"
[ $fail -eq 0 ]
