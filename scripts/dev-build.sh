#!/usr/bin/env bash
# Developer build without pip: builds core, extension and C++ tests into build-$1 and lays out
# an importable package in build-$1/stage (run Python with PYTHONPATH=build-$1/stage).
# Usage: scripts/dev-build.sh NAME [Debug|Release]   (QUARN_JOBS: parallel compile jobs, default nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/python-env.sh
name=${1:?usage: dev-build.sh NAME [build type]}
type=${2:-Release}
dir=build-$name
cmake -S . -B "$dir" -G Ninja -DQUARN_BUILD_TESTS=ON -DQUARN_BUILD_EXTENSION=ON -DQUARN_TEST_FIXTURES=ON -DCMAKE_BUILD_TYPE="$type" >/dev/null
cmake --build "$dir" -j "${QUARN_JOBS:-$(nproc)}"
stage=$dir/stage/quarn
rm -rf "$dir/stage"; mkdir -p "$stage"
if [ -d python/quarn ]; then cp -r python/quarn/. "$stage/"; fi
cp "$dir"/_native*.so "$stage/"
echo "PYTHONPATH=$dir/stage"
