#!/usr/bin/env bash
# Makes apt know Debian's source packages: every archive line that fetches binaries
# ("deb", or "Types: deb" in the deb822 files) gains its source twin, then the lists
# are refreshed. Nothing changes when sources are already known.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || {
    echo "error: switching on Debian's source lists needs root or sudo" >&2
    exit 1
  }
  SUDO="sudo"
fi

# Already known: a source package of the archive answers.
known=$(apt-cache showsrc --only-source zlib 2>/dev/null || true)
case "$known" in *Version:*) exit 0 ;; esac

changed=0
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  if grep -q '^Types: *deb *$' "$f"; then
    $SUDO sed -i 's/^Types: *deb *$/Types: deb deb-src/' "$f"
    changed=1
  fi
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  if grep -q '^deb ' "$f" && ! grep -q '^deb-src ' "$f"; then
    sed -n 's/^deb /deb-src /p' "$f" | $SUDO tee -a "$f" >/dev/null
    changed=1
  fi
done
if [ "$changed" -eq 0 ]; then
  echo "error: found no Debian archive line in apt's sources to add source lines to" >&2
  exit 1
fi
echo "Switched on Debian's source package lists; refreshing apt" >&2
$SUDO apt-get update -qq
