#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with Debian's clang and libFuzzer, under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each of them for
# SECONDS seconds (default 60):
#
#   bash tools/fuzz.sh [SECONDS] [TARGET...]
#
# TARGET is a name such as tables or xml (default: all of them). Each target
# starts from its seeds in fuzz/corpus/<name> and keeps what it learns in
# build/fuzz/corpus/<name>; a crash, leak or sanitizer report is kept in
# build/fuzz/findings/<name>/ and makes the command fail. The last lines are
# a table of executions per second and coverage, as docs/fuzzing.md records.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=(tables player_record xml scene script config png_read band_deflate)

bash tools/install-deps.sh --fuzz
BUILD=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARBLE_FUZZ=ON \
  -DMARBLE_BUILD_TESTS=OFF -DMARBLE_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "${JOBS:-6}" --target marble_fuzz

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The sprites and fonts are not needed: the targets never draw.
export SDL_VIDEODRIVER=dummy

summary=()
failed=0
for name in "${TARGETS[@]}"; do
  program="$BUILD/fuzz/fuzz_$name"
  seeds="fuzz/corpus/$name"
  work="$BUILD/corpus/$name"
  findings="$BUILD/findings/$name"
  if [ ! -x "$program" ] || [ ! -d "$seeds" ]; then
    echo "fuzz.sh: no target named $name" >&2
    exit 2
  fi
  mkdir -p "$work" "$findings"
  log="$BUILD/fuzz_$name.log"
  echo "== fuzz_$name for ${SECONDS_EACH}s"
  status=0
  "$program" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -artifact_prefix="$findings/" "$work" "$seeds" >"$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corpus=$(find "$work" -type f | wc -l)
  verdict=clean
  if [ "$status" -ne 0 ]; then
    verdict="FOUND (exit $status; see $log and $findings)"
    failed=1
    tail -40 "$log"
  fi
  summary+=("$(printf '| %-14s | %8s | %10s | %8s | %6s | %7s | %s |' "$name" "${SECONDS_EACH}s" "${execs:-?}" \
    "${rate:-?}" "${cov:-?}" "${ft:-?}" "$verdict")")
done

echo
echo "| target         |     time | executions | exec/s   | cov    | ft      | result |"
echo "|---|---|---|---|---|---|---|"
printf '%s\n' "${summary[@]}"
exit "$failed"
