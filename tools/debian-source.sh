#!/usr/bin/env bash
# Fetches one Debian source package once and prints the folder it is unpacked in.
#   bash tools/debian-source.sh PACKAGE[=VERSION]
# The sources live outside the repository, in
#   ${XDG_CACHE_HOME:-$HOME/.cache}/marble-machine/sources/<package>-<version>
# so every worktree and every later run reuses them. Only the path goes to stdout;
# progress goes to stderr, so `dir=$(bash tools/debian-source.sh box2d)` works.
# Source lines (deb-src) are switched on in apt's lists when they are missing.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: bash tools/debian-source.sh PACKAGE[=VERSION]" >&2
  exit 2
fi
request=$1
package=${request%%=*}
case "$package" in
  *[!a-z0-9.+-]*|"") echo "error: not a Debian package name: $package" >&2; exit 2 ;;
esac

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/marble-machine/sources
mkdir -p "$cache"

# Teammates' scripts may ask for the same package at once: one fetch at a time.
exec 9>"$cache/.lock"
flock 9

bash "$here/enable-deb-src.sh" >&2

# The version apt would fetch (a pinned VERSION is taken as asked). The folder name
# drops the epoch, as Debian's own file names do.
if [ "$request" != "$package" ]; then
  version=${request#*=}
else
  version=$(apt-cache showsrc --only-source "$package" 2>/dev/null |
            awk '/^Version:/ {print $2}' | sort -V | tail -n 1 || true)
  if [ -z "$version" ]; then
    # A binary package name: find the source package it comes from.
    source_name=$(apt-cache showsrc "$package" 2>/dev/null | awk '/^Package:/ {print $2; exit}' || true)
    if [ -z "$source_name" ]; then
      echo "error: Debian has no source package for $package" >&2
      exit 1
    fi
    package=$source_name
    version=$(apt-cache showsrc --only-source "$package" | awk '/^Version:/ {print $2}' | sort -V | tail -n 1)
  fi
fi
plain_version=${version#*:}
dest="$cache/$package-$plain_version"

if [ -f "$dest/.complete" ]; then
  echo "$dest"
  exit 0
fi

command -v dpkg-source >/dev/null 2>&1 || {
  echo "error: dpkg-source is missing (Debian package dpkg-dev: bash tools/install-deps.sh --web)" >&2
  exit 1
}

work=$(mktemp -d "$cache/.fetch-$package.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "Fetching the Debian source package $package $version" >&2
# As root apt drops to its sandbox user, which may not write into our cache.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)
if ! (cd "$work" && apt-get source -qq "${sandbox[@]}" --download-only "$package=$version" >&2); then
  echo "error: apt-get could not fetch the source package $package=$version" >&2
  exit 1
fi
dsc=$(ls "$work"/*.dsc | head -n 1)
(cd "$work" && dpkg-source --no-check -x "$dsc" unpacked >&2)
rm -rf "$dest"
mv "$work/unpacked" "$dest"
touch "$dest/.complete"
echo "$dest"
