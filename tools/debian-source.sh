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

# The versions to try, newest first (a pinned VERSION is taken as asked). A mirror may
# list a version whose files it no longer serves; then the next older one is fetched.
list_versions() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -Vru || true
}
if [ "$request" != "$package" ]; then
  versions=("${request#*=}")
else
  mapfile -t versions < <(list_versions "$package")
  if [ ${#versions[@]} -eq 0 ]; then
    # A binary package name: find the source package it comes from.
    source_name=$(apt-cache showsrc "$package" 2>/dev/null | awk '/^Package:/ {print $2; exit}' || true)
    if [ -z "$source_name" ]; then
      echo "error: Debian has no source package for $package" >&2
      exit 1
    fi
    package=$source_name
    mapfile -t versions < <(list_versions "$package")
  fi
fi

# A version fetched before wins: no download at all. The folder name drops the epoch,
# as Debian's own file names do.
for version in "${versions[@]}"; do
  dest="$cache/$package-${version#*:}"
  if [ -f "$dest/.complete" ]; then
    echo "$dest"
    exit 0
  fi
done

command -v dpkg-source >/dev/null 2>&1 || {
  echo "error: dpkg-source is missing (Debian package dpkg-dev: bash tools/install-deps.sh --web)" >&2
  exit 1
}

work=$(mktemp -d "$cache/.fetch-$package.XXXXXX")
trap 'rm -rf "$work"' EXIT
# As root apt drops to its sandbox user, which may not write into our cache.
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)
for version in "${versions[@]}"; do
  echo "Fetching the Debian source package $package $version" >&2
  rm -rf "${work:?}"/*
  if (cd "$work" && apt-get source -qq "${sandbox[@]}" --download-only "$package=$version" >&2); then
    dest="$cache/$package-${version#*:}"
    dsc=$(ls "$work"/*.dsc | head -n 1)
    (cd "$work" && dpkg-source --no-check -x "$dsc" unpacked >&2)
    rm -rf "$dest"
    mv "$work/unpacked" "$dest"
    touch "$dest/.complete"
    echo "$dest"
    exit 0
  fi
  echo "  the archive does not serve $package $version" >&2
done
echo "error: apt-get could not fetch any version of the source package $package (${versions[*]})" >&2
exit 1
