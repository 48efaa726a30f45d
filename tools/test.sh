#!/usr/bin/env bash
# Installs what is missing, builds everything from scratch and runs every
# test: the normal build with warnings as errors (build/test), the browser
# version (build/web) with its tests in headless Chromium, a Release
# build with warnings as errors (build/test-release, built only), then the
# same suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build/sanitize). CI runs exactly this (.ci/run). A further build is one
# more `step` and `build_and_test` (or a plain cmake build) below.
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

step "normal build and tests"
build_and_test build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARBLE_WERROR=ON

# The browser version: its libraries (cached outside the tree after the first
# run), the build with emscripten, and its tests in headless Chromium, which
# compare the page with the program just built.
step "browser build and tests"
rm -rf build/web
bash tools/web-build.sh --host-build build/test > /dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
cmake -S . -B build/test -DMARBLE_WEB_BUILD="$PWD/build/web" > /dev/null
ctest --test-dir build/test --output-on-failure -R '^web_' --timeout 900

# The Release build (-O3) warning-free too: the optimiser sees what -O2 does
# not. What ships (the program, its libraries and the asset generator) is what
# it builds; the tests and benchmarks are built twice above and below already.
step "release build"
rm -rf build/test-release
cmake -S . -B build/test-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARBLE_WERROR=ON
cmake --build build/test-release -j "$JOBS" --target marble

# The sanitizers: every leak, bad access or undefined behaviour fails the
# test it happens in. -O1 keeps the stacks readable and the run short; the
# benchmarks have nothing to check here and are left out. The tools that
# generate the assets run sanitized too, so the options hold for the build.
step "sanitizer build and tests"
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The package, the man page, the include rules and the generated scenes are
# checks of files, not of running code: the sanitizers have nothing to add there.
SKIP_TESTS='^(e2e_deb|e2e_manpage|include_layers|layers_refused|scenes_match_generator)$' \
  build_and_test build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" -DMARBLE_SANITIZE=ON -DMARBLE_BUILD_BENCH=OFF -DMARBLE_WERROR=ON
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

step "all passed"
