# Sourced by the scripts that build libraries once into a folder of the user's cache
# (tools/box2d.sh, tools/web-deps.sh), so a fresh machine builds them once and later runs,
# and several builds started at once, share the one result:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/marble-machine/<name>/<key>
#
# build_cache_open NAME KEY_TEXT
#   The key is a hash of KEY_TEXT (what the build depends on). When that folder is
#   complete, prints it and ends the calling script. Otherwise waits for the folder's
#   lock (another build of the same key may be under way), looks again, and leaves the
#   lock held with these set: build_cache_prefix (the folder to install into),
#   build_cache_key, build_cache_work (a fresh scratch folder, removed at exit, holding
#   key.txt).
# build_cache_close
#   Marks the folder complete (a build stopped half way is never taken for one) and
#   prints it.
build_cache_open() {
  local name=$1 key_text=$2 cache
  build_cache_key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/marble-machine/$name
  build_cache_prefix=$cache/$build_cache_key
  if [ -f "$build_cache_prefix/.complete" ]; then
    echo "$build_cache_prefix"
    exit 0
  fi
  mkdir -p "$cache"
  exec 9>"$cache/.lock-$build_cache_key"
  flock 9
  if [ -f "$build_cache_prefix/.complete" ]; then
    echo "$build_cache_prefix"
    exit 0
  fi
  rm -rf "$build_cache_prefix"
  build_cache_work=$(mktemp -d "$cache/.build-$build_cache_key.XXXXXX")
  trap 'rm -rf "$build_cache_work"' EXIT
  printf '%s\n' "$key_text" > "$build_cache_work/key.txt"
}

build_cache_close() {
  cp "$build_cache_work/key.txt" "$build_cache_prefix/key.txt"
  touch "$build_cache_prefix/.complete"
  echo "$build_cache_prefix"
}
