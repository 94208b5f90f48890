#!/usr/bin/env bash
# Runs the whole test suite: the C++ unit tests under CTest, the stub checks, the Python
# tests and a smoke run of the benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/tests -G Ninja -DQUARN_BUILD_TESTS=ON -DQUARN_BUILD_EXTENSION=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/tests -j "$jobs"
ctest --test-dir build/tests --output-on-failure -j "$jobs"

# The committed facade package and stubs must match the generator, and pass stubtest
# against the installed package.
bash scripts/check-stubs.sh

if [ -d tests/python ] && ls tests/python/test_*.py >/dev/null 2>&1; then
  (cd tests/python && python3 -m pytest -q -p no:cacheprovider)
fi

# A few seconds of the benchmark, so it cannot rot: it fails only when a contender is
# missing or returns wrong rows, never on timings.
python3 bench/run.py --smoke --strict --json build/bench-smoke.json
