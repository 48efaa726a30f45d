#!/usr/bin/env bash
# What the program says about bad input from outside: it names the input and
# the fault, escapes control characters (a config file or a script could
# otherwise drive the terminal), and keeps each message, and so the log and
# stderr, bounded however large the input. Usage: messages.sh path/to/marble-machine
set -uo pipefail
MARBLE="$1"
source "$(dirname "$0")/check.sh"
export SDL_AUDIODRIVER=dummy
no_raw_controls() {  # no C0 control but tab and newline, no DEL, no raw C1 byte
  ! LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f\x9b]' "$1"
}

# Terminal escapes in the config file: the warnings show them escaped.
mkdir -p "$WORK/esc"
printf 'resource-server = \033]0;owned\007\n\033[2Jkey = 1\nad-video = \033[31mred\n' >"$WORK/esc/marble.conf"
"$MARBLE" --headless --frames 2 --data-dir "$WORK/esc" >"$WORK/esc.out" 2>"$WORK/esc.err"
check "a config with escapes still starts" test $? -eq 0
check "the bad lines are named" grep -q 'marble.conf:2: unknown key "\\x1B\[2Jkey"' "$WORK/esc.err"
check "stderr holds no raw control character" no_raw_controls "$WORK/esc.err"
check "the log holds no raw control character" no_raw_controls "$WORK/esc/marble.log"

# Huge keys, values and lines: each message keeps a preview and the length.
mkdir -p "$WORK/big"
python3 -c "
import sys
with open(sys.argv[1], 'w') as f:
    f.write('k' * (30 << 20) + ' = 1\n')
    f.write('ad-video = ' + 'v' * (10 << 20) + '\n')
    f.write('x' * (10 << 20) + '\n')
" "$WORK/big/marble.conf"
"$MARBLE" --headless --frames 2 --data-dir "$WORK/big" >"$WORK/big.out" 2>"$WORK/big.err"
check "a config with huge lines still starts" test $? -eq 0
check "stderr stays small" test "$(wc -c <"$WORK/big.err")" -lt 65536
check "the log stays small" test "$(wc -c <"$WORK/big/marble.log")" -lt 262144
check "the huge key is summed up by its length" grep -q "bytes)" "$WORK/big.err"

# A NUL or an escape in a script line is shown, not obeyed, and cuts nothing.
printf 'wait 1\nbogus\0tail\n' >"$WORK/nul.txt"
"$MARBLE" --headless --script "$WORK/nul.txt" --data-dir "$WORK/nul" >"$WORK/nul.out" 2>"$WORK/nul.err"
check "a script with a NUL is refused (exit 6)" test $? -eq 6
check "the whole line is named, NUL and all" grep -qF 'unknown command "bogus\x00tail"' "$WORK/nul.err"
printf 'wait 1\ntap \033[2JStart\n' >"$WORK/esc.txt"
"$MARBLE" --headless --script "$WORK/esc.txt" --data-dir "$WORK/escs" >"$WORK/escs.out" 2>"$WORK/escs.err"
check "an escape in a script's node path reaches stderr escaped" no_raw_controls "$WORK/escs.err"

# Every line the program itself says on stderr begins with its name, as a
# shell user reads "cp: ..." (the log's own lines begin with their level).
prefix_cases=(
  "a bad flag value|--seed -1"
  "an unknown flag|--no-such-flag"
  "a script that is not there|--headless --script $WORK/none.txt --data-dir $WORK/p1"
  "a replay that is not one|--headless --replay $WORK/nul.txt --data-dir $WORK/p2"
  "a script with bad lines|--headless --script $WORK/nul.txt --data-dir $WORK/p3"
)
for c in "${prefix_cases[@]}"; do
  what="${c%%|*}"
  # shellcheck disable=SC2086  # the flags are words
  "$MARBLE" ${c#*|} >/dev/null 2>"$WORK/prefix.err"
  check "$what: the program says so on stderr" test -s "$WORK/prefix.err"
  check "$what: its lines begin \"marble-machine: \"" \
    bash -c "! grep -v -e '^marble-machine: ' -e '^\[[a-z]*\] ' '$WORK/prefix.err'"
  check "$what: nothing in the old name" bash -c "! grep -Eq '(^| |\()marble( |:)' '$WORK/prefix.err'"
done

# A full disk at start: the message says so, and which disk. Making a small
# full file system takes root (CI runs as root); elsewhere this part is left out.
mkdir -p "$WORK/full"
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=256k tmpfs "$WORK/full" 2>/dev/null; then
  trap 'umount "$WORK/full" 2>/dev/null; rm -rf "$WORK"' EXIT
  for keep in 4 16; do
    rm -rf "$WORK/full/d" "$WORK/full/fill"
    mkdir "$WORK/full/d"
    avail=$(df --output=avail -k "$WORK/full" | tail -1)
    dd if=/dev/zero of="$WORK/full/fill" bs=1k count=$((avail - keep)) 2>/dev/null
    "$MARBLE" --headless --frames 2 --data-dir "$WORK/full/d" >"$WORK/full.out" 2>"$WORK/full.err"
    check "a full disk ($keep KB left) stops the start" test $? -ne 0
    check "a full disk ($keep KB left) is called full, with its folder" \
      grep -q "the disk holding $WORK/full/d is full" "$WORK/full.err"
    check "no bare I/O error ($keep KB left)" bash -c "! grep -q 'disk I/O error' '$WORK/full.err'"
    check "no logging library banner ($keep KB left)" bash -c "! grep -q 'LOG ERROR' '$WORK/full.err'"
  done
  umount "$WORK/full"
else
  echo "e2e messages: not root, so the full-disk start is not tried"
fi

echo "e2e messages: $pass passed, $fail failed"
[ "$fail" -eq 0 ]
