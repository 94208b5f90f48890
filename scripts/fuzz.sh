#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# them over their corpora: the committed seeds and regression inputs of fuzz/corpus/NAME,
# plus a working corpus in the build directory where new inputs are kept.
#
#   scripts/fuzz.sh                      a short fixed run of every target (what CI runs)
#   scripts/fuzz.sh --runs 1000000       that many executions per target
#   scripts/fuzz.sh --time 3600 records  one target for an hour
#
# A crash, sanitizer report or broken check stops the run and leaves the input as
# BUILD/crash-*; fix the fault, then add the input to fuzz/corpus/NAME as a regression.
# QUARN_FUZZ_BUILD_DIR (default build-fuzz) and QUARN_JOBS as for the other scripts.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/python-env.sh

runs=50000
time=""
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --time) time=$2; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

dir=${QUARN_FUZZ_BUILD_DIR:-build-fuzz}
cxx=${QUARN_FUZZ_CXX:-$(command -v clang++-14 || command -v clang++)}
CXX=$cxx cmake -S . -B "$dir" -G Ninja -DQUARN_BUILD_FUZZERS=ON -DQUARN_SANITIZE=address,undefined \
  -DQUARN_BUILD_TESTS=ON -DQUARN_BUILD_EXTENSION=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
build=()
for t in "${targets[@]}"; do build+=("fuzz_$t"); done
cmake --build "$dir" -j "${QUARN_JOBS:-$(nproc)}" --target "${build[@]}"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for t in "${targets[@]}"; do
  work=$dir/corpus/$t
  mkdir -p "$work" "fuzz/corpus/$t"
  # The record target makes its seeds from the record declarations.
  if [ "$t" = records ]; then QUARN_FUZZ_SEEDS=$work "$dir/fuzz_records"; fi
  # A run of fixed length uses a fixed random seed, so that CI runs are reproducible; a
  # timed run explores afresh each time.
  limit=(-runs="$runs" -seed=1)
  if [ -n "$time" ]; then limit=(-max_total_time="$time"); fi
  echo "fuzz $t: ${limit[*]}"
  "$dir/fuzz_$t" "${limit[@]}" -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/" "$work" "fuzz/corpus/$t" 2>"$dir/fuzz_$t.log" || {
    tail -n 60 "$dir/fuzz_$t.log"
    echo "fuzz $t: FAILED (log: $dir/fuzz_$t.log)"
    exit 1
  }
  grep -E "^stat::number_of_executed_units" "$dir/fuzz_$t.log" | sed "s/^/fuzz $t: /"
done
