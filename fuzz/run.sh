#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a bounded time. Fails when any
# target finds a crash, hang, sanitizer report or broken promise; the input is kept under
# build/fuzz/artifacts/<target>/ and the target's log beside it.
#
#   fuzz/run.sh                 every target, FUZZ_SECONDS (default 30) each
#   fuzz/run.sh upgrades json   only those targets
#
# Environment: FUZZ_SECONDS (time per target), FUZZ_MAX_LEN (largest input, default 4096 bytes),
# FUZZ_JOBS (targets run at once, default 1), FUZZ_BUILD_DIR (default build/fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
max_len=${FUZZ_MAX_LEN:-4096}
jobs=${FUZZ_JOBS:-1}
build=${FUZZ_BUILD_DIR:-build/fuzz}

tools/deps.sh --extra clang libclang-rt-14-dev

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$build" -j "$(nproc)"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in fuzz/targets/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

run_one() {
  local t=$1
  local exe="$build/fuzz_$t" work="$build/corpus/$t" art="$build/artifacts/$t"
  [ -x "$exe" ] || { echo "fuzz: no target \"$t\" (see fuzz/targets/)" >&2; return 2; }
  mkdir -p "$work" "$art"
  # New inputs go to the work corpus under build/; the committed seeds are only read.
  if "$exe" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
      -dict=fuzz/json.dict -print_final_stats=1 -artifact_prefix="$art/" "$work" "fuzz/corpus/$t" >"$art/log.txt" 2>&1; then
    local cov execs
    cov=$(grep -E '^#[0-9]+' "$art/log.txt" | tail -1 | sed -E 's/.*cov: ([0-9]+) ft: ([0-9]+).*/cov \1, features \2/')
    execs=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$art/log.txt")
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$art/log.txt")
    echo "fuzz_$t: ok, $runs runs, $execs exec/s, $cov"
  else
    echo "fuzz_$t: FAILED; the input is in $art/, the log in $art/log.txt:"
    grep -E 'ERROR|runtime error|Violation|what\(\)|SUMMARY|Test unit written' "$art/log.txt" | head -8 | sed 's/^/  /'
    return 1
  fi
}

failed=0
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done

if [ "$failed" -ne 0 ]; then
  echo "fuzz: FAILED (see above)"
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds}s each, no fault found"
