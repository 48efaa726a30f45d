#!/usr/bin/env bash
# Installs what is missing, builds everything from scratch and runs every
# test: the normal build in Release (-O3, what ships) with warnings as errors
# (build/test), the browser version (build/web) with its tests in headless
# Chromium, then the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer (build/sanitize). CI runs exactly this (.ci/run).
# A further build is one more `step` and `build_and_test` below.
#
# The builds run one after the other, each with every core: side by side
# they would only take the cores from each other. MARBLE_JOBS sets how many.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
JOBS="${MARBLE_JOBS:-$(nproc)}"
started=$SECONDS

step() {  # step NAME: a line to find each stage by in a long CI log
  echo "=== $1 ($((SECONDS - started)) s)"
}

# build_and_test DIR CMAKE-ARGS...: configure from scratch, build, run the whole suite.
# SKIP_TESTS (a ctest -E pattern) leaves tests out of that run.
build_and_test() {
  local dir="$1"
  shift
  rm -rf "$dir"
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$JOBS"
  ctest --test-dir "$dir" --output-on-failure -j "$JOBS" --timeout 900 ${SKIP_TESTS:+-E "$SKIP_TESTS"}
}

# Release, as the program ships: -O3 sees warnings -O2 does not, and one build
# of everything at the shipping level costs less than a second build of it.
step "normal build and tests"
build_and_test build/test -DCMAKE_BUILD_TYPE=Release -DMARBLE_WERROR=ON

# The browser version: its libraries (cached outside the tree after the first
# run), the build with emscripten, and its tests in headless Chromium, which
# compare the page with the program just built.
step "browser build and tests"
rm -rf build/web
bash tools/web-build.sh --host-build build/test > /dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
cmake -S . -B build/test -DMARBLE_WEB_BUILD="$PWD/build/web" > /dev/null
ctest --test-dir build/test --output-on-failure -R '^web_' --timeout 900

# The sanitizers: every leak, bad access or undefined behaviour fails the
# test it happens in. -O1 keeps the stacks readable and the run short; line
# tables (-g1) are all a report's stack needs and build much faster than full
# debug information; the benchmarks have nothing to check here and are left out. The tools that
# generate the assets run sanitized too, so the options hold for the build.
step "sanitizer build and tests"
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The package, the man page, the include rules and the generated scenes are
# checks of files, not of running code: the sanitizers have nothing to add there.
SKIP_TESTS='^(e2e_deb|e2e_manpage|include_layers|layers_refused|scenes_match_generator)$' \
  build_and_test build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DMARBLE_SANITIZE=ON -DMARBLE_BUILD_BENCH=OFF -DMARBLE_WERROR=ON
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

step "all passed"
