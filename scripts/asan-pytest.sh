#!/usr/bin/env bash
# Runs the Python test suite against the extension built with AddressSanitizer and
# UndefinedBehaviorSanitizer. The interpreter is not instrumented: the sanitizer runtime is
# preloaded into it, and leak checks are off, since the interpreter keeps its own allocations
# until exit. Any finding aborts the run. ASAN_OPTIONS, when set, replaces the options below
# (scripts/test.sh turns the leak checker on for one test file).
#   scripts/asan-pytest.sh [pytest arguments...]
# By default it builds with g++ into build-asan/. QUARN_ASAN_BUILD_DIR names a sanitized build
# that already holds the extension instead (scripts/test.sh passes its clang build/harden, with
# CXX naming that build's compiler, whose runtime is then preloaded).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/python-env.sh
dir=${QUARN_ASAN_BUILD_DIR:-build-asan}
if [ -z "${QUARN_ASAN_BUILD_DIR:-}" ]; then
  cmake -S . -B "$dir" -G Ninja -DQUARN_SANITIZE=address,undefined -DQUARN_BUILD_TESTS=OFF -DQUARN_BUILD_EXTENSION=ON -DQUARN_TEST_FIXTURES=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" -j "${QUARN_JOBS:-$(nproc)}"
fi
stage=$dir/stage/quarn
rm -rf "$dir/stage"; mkdir -p "$stage"
cp -r python/quarn/. "$stage/"
cp "$dir"/_native*.so "$stage/"
cxx=${CXX:-g++}
if "$cxx" --version | grep -q clang; then
  # clang's shared runtime carries the undefined-behaviour handlers too.
  preload=$($cxx -print-file-name=libclang_rt.asan-$(uname -m).so)
else
  preload="$($cxx -print-file-name=libasan.so):$($cxx -print-file-name=libubsan.so)"
fi
cd tests/python
LD_PRELOAD=$preload \
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:halt_on_error=1:detect_stack_use_after_return=0} \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
PYTHONPATH="../../$dir/stage" "$PYTHON" -m pytest -q -p no:cacheprovider "$@"
