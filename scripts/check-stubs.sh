#!/usr/bin/env bash
# Checks the committed facade package and type stubs in python/quarn:
#   1. regenerates them with tools/stubgen into a temporary directory and fails on any
#      difference (printing the diff);
#   2. runs mypy's stubtest over the package `quarn` as Python imports it (the installed
#      package, or QUARN_STUBTEST_PATH, e.g. build-NAME/stage).
#
# Usage: scripts/check-stubs.sh [--update] [--no-stubtest]
#   --update       rewrite python/quarn from the generator instead of comparing
#   --no-stubtest  only the regeneration check
# Environment:
#   QUARN_STUBS_BUILD_DIR  CMake build directory for the generator (default build/tests)
#   QUARN_STUBTEST_PATH    directory holding the package to check instead of the installed one
#   PYTHON                 interpreter with mypy installed (set by scripts/python-env.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/python-env.sh

update=0
stubtest=1
for arg in "$@"; do
  case "$arg" in
    --update) update=1 ;;
    --no-stubtest) stubtest=0 ;;
    *) echo "usage: $0 [--update] [--no-stubtest]" >&2; exit 2 ;;
  esac
done

build=${QUARN_STUBS_BUILD_DIR:-build/tests}
python=$PYTHON
jobs=${QUARN_JOBS:-$(nproc 2>/dev/null || echo 2)}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DQUARN_BUILD_TESTS=ON -DQUARN_BUILD_EXTENSION=OFF \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target quarn_stubgen -j "$jobs"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/quarn_stubgen" "$tmp/quarn"

if [ "$update" = 1 ]; then
  mkdir -p python/quarn
  find python/quarn -mindepth 1 -maxdepth 1 ! -name __pycache__ -exec rm -rf {} +
  cp -r "$tmp/quarn/." python/quarn/
  echo "python/quarn regenerated"
else
  if ! diff -ruN -x __pycache__ python/quarn "$tmp/quarn"; then
    echo "error: python/quarn differs from the generator's output (above);" \
         "run scripts/check-stubs.sh --update and commit the result" >&2
    exit 1
  fi
  echo "stubs: python/quarn matches the generator"
fi

if [ "$stubtest" = 0 ]; then exit 0; fi

if ! "$python" -c "import mypy.stubtest" 2>/dev/null; then
  echo "error: mypy is not installed for $python (pip install mypy)" >&2
  exit 1
fi
if [ -n "${QUARN_STUBTEST_PATH:-}" ]; then
  path=$(cd "$QUARN_STUBTEST_PATH" && pwd)
  export PYTHONPATH="$path${PYTHONPATH:+:$PYTHONPATH}"
  export MYPYPATH="$path"
fi
# Run from an empty directory: both Python and mypy look in the working directory first.
allowlist=$(pwd)/tools/stubtest-allowlist.txt
mkdir "$tmp/run"
(cd "$tmp/run" && "$python" -m mypy.stubtest quarn --allowlist "$allowlist")
echo "stubs: stubtest passed"
