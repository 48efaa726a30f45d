#!/usr/bin/env bash
# Every text the player sees, in both languages: a script walks the main
# screen, a round with its tutorial, hints and questions, the free-coin window
# and its video, the menus and their questions, and writes every visible text
# with the script's "texts" command at each step; a second start after an
# hour away shows the offline reward. No Chinese may show in the English game
# and no English word in the Chinese one. Usage: texts.sh path/to/marble-machine
set -uo pipefail
MARBLE="$1"
CHECK="$(dirname "$0")/check_texts.py"
source "$(dirname "$0")/check.sh"
export SDL_AUDIODRIVER=dummy

# walk OUT SWITCH_TO: the script; it ends by switching the language in Settings.
walk() {
  cat <<SCRIPT
wait 30
texts "$1"
tap Start/Start
wait 30
texts "$1"
tap HowToPlay/1
wait 20
texts "$1"
tap HowToPlay/2
wait 20
tap HowToPlay/3
wait 20
tap HowToPlay/4
wait 20
texts "$1"
tap HowToPlay/Last/Done
wait 10
tap GamePanel/Stop
wait 5
texts "$1"
tap GamePanel/InsertPoint
wait 3
tap GamePanel/InsertPoint
wait 10
texts "$1"
tap GamePanel/Stop
wait 40
texts "$1"
drag 0 60,875 60,990 20
wait 3s
texts "$1"
wait 3s
texts "$1"
tap GamePanel/Close
wait 10
texts "$1"
tap ConfirmWindow/Pivot/No
wait 5
key back
wait 10
texts "$1"
tap ConfirmWindow/Pivot/No
wait 5
tap Top/Money
wait 10
texts "$1"
tap CheckCoin/Pivot/Video
wait 5
texts "$1"
tap ConfirmWindow/Pivot/Yes
wait 20
texts "$1"
wait 6s
texts "$1"
tap CheckCoin/Pivot/Close
wait 10
tap GamePanel/Close
wait 10
tap ConfirmWindow/Pivot/Yes
wait 10
texts "$1"
wait 3s
tap Start/Menu/Collect
wait 30
texts "$1"
tap UI_Dolls/Scroll/Content/Grid/Cell
wait 10
texts "$1"
tap UI_Dolls/Close
wait 10
tap Start/Menu/Stage
wait 30
texts "$1"
tap Stage2/Ticket
wait 10
texts "$1"
tap Stage2/Video
wait 10
texts "$1"
tap ConfirmWindow/Pivot/No
wait 5
tap UI_Stage/Close
wait 10
tap Start/Menu/Record
wait 30
texts "$1"
tap UI_Record/Close
wait 10
tap Start/Menu/Settings
wait 30
texts "$1"
tap UI_Settings/Exchange
wait 30
texts "$1"
tap ChangeWindow/Pivot/No
wait 10
tap UI_Settings/Close
wait 10
tap Main/Video
wait 5
texts "$1"
tap ConfirmWindow/Pivot/No
wait 5
tap Start/Menu/Settings
wait 30
tap UI_Settings/$2
wait 10
tap UI_Settings/Close
wait 40
texts "$1.switched"
quit
SCRIPT
}

for run in "en C.UTF-8 Ch zh" "zh zh_TW.UTF-8 En en"; do
  read -r lang locale switch other <<<"$run"
  walk "$WORK/$lang.texts" "$switch" >"$WORK/$lang.script"
  LANG=$locale "$MARBLE" --headless --seed 3 --script "$WORK/$lang.script" --data-dir "$WORK/$lang" \
    >"$WORK/$lang.out" 2>&1
  check "$lang: the walk exits 0" test $? -eq 0
  check "$lang: every tapped node was there" bash -c "! grep -q 'there is no node' '$WORK/$lang/marble.log'"
  check "$lang: the walk saw the windows it opened" \
    test "$(grep -c 'ConfirmWindow/Pivot/Label' "$WORK/$lang.texts")" -ge 5
  python3 "$CHECK" "$WORK/$lang.texts" "$lang" >"$WORK/$lang.wrong"
  check "$lang: every text in its language" test $? -eq 0
  python3 "$CHECK" "$WORK/$lang.texts.switched" "$other" >"$WORK/$lang.switched.wrong"
  check "$lang: after the switch every text in the other language" test $? -eq 0
  cat "$WORK/$lang.wrong" "$WORK/$lang.switched.wrong"

  # An hour away with few coins: the offline reward's window, in the stored language.
  python3 - "$WORK/$lang/preferences.db" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
record = json.loads(db.execute("SELECT value FROM kv WHERE key = 'PlayerSaveJ'").fetchone()[0])
record["Money"] = 5
record["TimeTicks"] -= 3600 * 10_000_000
db.execute("UPDATE kv SET value = ? WHERE key = 'PlayerSaveJ'", (json.dumps(record, ensure_ascii=False),))
db.commit()
PY
  printf 'wait 30\ntexts "%s"\nquit\n' "$WORK/$lang.offline" >"$WORK/$lang.offline.script"
  LANG=$locale "$MARBLE" --headless --seed 3 --script "$WORK/$lang.offline.script" --data-dir "$WORK/$lang" \
    >"$WORK/$lang.offline.out" 2>&1
  check "$lang: the offline reward is shown" grep -q "Offline" "$WORK/$lang.offline"
  python3 "$CHECK" "$WORK/$lang.offline" "$other" >"$WORK/$lang.offline.wrong"
  check "$lang: the offline reward in the stored language" test $? -eq 0
  cat "$WORK/$lang.offline.wrong"
done

echo "e2e texts: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
