#!/usr/bin/env bash
# The man page says what --help says: every flag --help lists is documented
# in OPTIONS (and the page names no flag the program lacks), every exit code
# in EXIT STATUS, every file in FILES, every environment variable in
# ENVIRONMENT. --help is the program's own word, so a new flag, code, file or
# variable fails here until the page has it.
# Usage: manpage.sh path/to/marble-machine path/to/marble-machine.6
set -uo pipefail
MARBLE="$1"
PAGE="$2"
source "$(dirname "$0")/check.sh"

"$MARBLE" --help >"$WORK/help" 2>&1
check "--help succeeds" test $? -eq 0
# The page as text: troff's escaped hyphens made plain.
sed 's/\\-/-/g' "$PAGE" >"$WORK/page"
section() {  # the lines of one .SH section
  awk -v want="$1" '/^\.SH /{on = ($0 == ".SH " want); next} on' "$WORK/page"
}
section OPTIONS >"$WORK/options"
section "EXIT STATUS" >"$WORK/exit"
section FILES >"$WORK/files"
section ENVIRONMENT >"$WORK/env"

# Flags: the option lines of --help (up to the footer), each long flag.
sed -n '/^Options:/,/^Exit status:/p' "$WORK/help" | grep -o -- '--[a-z][a-z-]*' | sort -u >"$WORK/help-flags"
check "--help lists flags" test -s "$WORK/help-flags"
grep '^\.B' "$WORK/options" | grep -o -- '--[a-z][a-z-]*' | sort -u >"$WORK/page-flags"
while read -r flag; do
  check "the man page documents $flag" grep -qx -- "$flag" "$WORK/page-flags"
done <"$WORK/help-flags"
while read -r flag; do
  check "the man page's $flag is a flag of the program" grep -qx -- "$flag" "$WORK/help-flags"
done <"$WORK/page-flags"

# Exit codes, files and variables from --help's footer.
sed -n '/^Exit status:/,/^$/p' "$WORK/help" | sed -n 's/^  \([0-9][0-9]*\) .*/\1/p' >"$WORK/codes"
check "--help lists the exit codes" test "$(wc -l <"$WORK/codes")" -gt 5
while read -r code; do
  check "the man page documents exit code $code" grep -qE "^\.BR? (.*[^0-9])?$code([^0-9].*)?$" "$WORK/exit"
done <"$WORK/codes"
sed -n '/^Files/,/^$/p' "$WORK/help" | grep -o '[A-Za-z0-9_.]*\.\(db\|lock\|txt\|conf\|log\)\b' | sort -u >"$WORK/file-names"
check "--help lists the files" test -s "$WORK/file-names"
while read -r name; do
  check "the man page documents the file $name" grep -q "^\.I .*/$name$" "$WORK/files"
done <"$WORK/file-names"
sed -n '/^Environment:/,$p' "$WORK/help" | grep -o '\b[A-Z][A-Z0-9_]*_[A-Z0-9_]*\b' | sort -u >"$WORK/vars"
check "--help lists the environment" test -s "$WORK/vars"
while read -r var; do
  check "the man page documents $var" grep -q "^\.BR\? .*\b$var\b" "$WORK/env"
done <"$WORK/vars"

echo "e2e manpage: $pass passed, $fail failed"
[ $fail -eq 0 ]
