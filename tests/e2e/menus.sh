#!/usr/bin/env bash
# The menus in the real program, headless: a script opens every panel and
# the exchange window, screenshots each, switches the language in Settings
# and quits. The first run's language comes from the system (Chinese under
# zh_TW, English under C); the choice made in Settings is kept and wins over
# the system language at the next start. At other screen shapes every panel's
# picture is checked by its pixels to reach the picture's edges.
# Usage: menus.sh path/to/marble path/to/shot_check
set -uo pipefail
MARBLE="$1"
SHOT_CHECK="$2"
source "$(dirname "$0")/check.sh"
export SDL_AUDIODRIVER=dummy

# walk OUT_PREFIX LANGUAGE_BUTTON: the script for one run.
walk() {
  cat <<SCRIPT
wait 5
tap Start/Menu/Collect
wait 30
screenshot "$1-collection.png"
wheel UI_Dolls/Scroll -30
wait 10
screenshot "$1-collection-end.png"
tap UI_Dolls/Close
tap Start/Menu/Stage
wait 30
screenshot "$1-stages.png"
tap UI_Stage/Close
tap Start/Menu/Record
wait 30
screenshot "$1-records.png"
tap UI_Record/Close
tap Start/Menu/Settings
wait 30
screenshot "$1-settings.png"
tap UI_Settings/Exchange
wait 30
screenshot "$1-exchange.png"
tap ChangeWindow/Pivot/No
tap UI_Settings/$2
wait 10
screenshot "$1-switched.png"
tap UI_Settings/Close
wait 10
screenshot "$1-main.png"
quit
SCRIPT
}

walk "$WORK/zh" En >"$WORK/zh.txt"
LANG=zh_TW.UTF-8 "$MARBLE" --headless --seed 3 --script "$WORK/zh.txt" --data-dir "$WORK/dz" >"$WORK/out-zh" 2>&1
check "Chinese run exits 0" test $? -eq 0
walk "$WORK/en" Ch >"$WORK/en.txt"
LANG=C.UTF-8 "$MARBLE" --headless --seed 3 --script "$WORK/en.txt" --data-dir "$WORK/de" >"$WORK/out-en" 2>&1
check "English run exits 0" test $? -eq 0
for run in dz de; do
  check "$run: every tapped node was there" bash -c "! grep -q 'there is no node' '$WORK/$run/marble.log'"
  check "$run: no warning or error logged" bash -c "! grep -Eq '^[0-9-]+ [0-9:.]+ (warning|error|critical)' '$WORK/$run/marble.log'"
done
for shot in collection collection-end stages records settings exchange switched main; do
  check "$shot shot written in both languages" test -s "$WORK/zh-$shot.png" -a -s "$WORK/en-$shot.png"
  check "$shot differs between the languages" bash -c "! cmp -s '$WORK/zh-$shot.png' '$WORK/en-$shot.png'"
done
check "the wheel scrolled the collection" bash -c "! cmp -s '$WORK/zh-collection.png' '$WORK/zh-collection-end.png'"
check "switching the language changes the settings panel" bash -c "! cmp -s '$WORK/zh-settings.png' '$WORK/zh-switched.png'"

# The Chinese run switched to English and quit: started again under zh_TW it
# stays English, and shows what the English run showed.
walk "$WORK/again" Ch >"$WORK/again.txt"
LANG=zh_TW.UTF-8 "$MARBLE" --headless --seed 3 --script "$WORK/again.txt" --data-dir "$WORK/dz" >"$WORK/out-again" 2>&1
check "second run exits 0" test $? -eq 0
check "the stored language wins over the system's" cmp -s "$WORK/again-settings.png" "$WORK/en-settings.png"

# Wide and narrow screens in both languages: every panel's picture has its
# asked size and no black bar along any edge.
for size in 1920x1080 480x800; do
  for lang in zh_TW.UTF-8 C.UTF-8; do
    walk "$WORK/$size-$lang" Ch >"$WORK/$size-$lang.txt"
    LANG=$lang "$MARBLE" --headless --seed 3 --window-size $size --script "$WORK/$size-$lang.txt" \
      --data-dir "$WORK/d-$size-$lang" >/dev/null 2>&1
    check "$size ($lang) run exits 0" test $? -eq 0
    for shot in collection collection-end stages records settings exchange; do
      check "$shot at $size ($lang) fills the picture" "$SHOT_CHECK" "$WORK/$size-$lang-$shot.png" ${size%x*} ${size#*x}
    done
  done
done

# In a window (SDL's dummy video driver): the collection opened, scrolled by
# the wheel and by a drag, closed; the same quit path.
printf 'wait 5\ntap Start/Menu/Collect\nwait 20\nwheel UI_Dolls/Scroll -30\nwait 20\ndrag 0 360,800 360,400 12\nwait 60\ntap UI_Dolls/Close\nquit\n' >"$WORK/win.txt"
SDL_VIDEODRIVER=dummy "$MARBLE" --script "$WORK/win.txt" --data-dir "$WORK/dw" >"$WORK/out-win" 2>&1
check "windowed menu run exits 0" test $? -eq 0
check "windowed menu run logs no error" bash -c "! grep -Eq '^[0-9-]+ [0-9:.]+ (error|critical)' '$WORK/dw/marble.log'"
check "windowed menu run saved at quit" grep -q "Saving Succed_J" "$WORK/dw/marble.log"

echo "e2e menus: $pass passed, $fail failed"
[ $fail -eq 0 ]
