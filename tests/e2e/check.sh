# Shared by the end-to-end scripts: a work folder removed on exit and a
# check counter. Source it after setting MARBLE.
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
pass=0
fail=0
check() {  # check "what" command...
  local what="$1"; shift
  if "$@"; then pass=$((pass + 1)); else echo "FAILED: $what"; fail=$((fail + 1)); fi
}
