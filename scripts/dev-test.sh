#!/usr/bin/env bash
# Developer test run without pip: builds with dev-build.sh NAME, then runs the C++ tests, the
# stub regeneration check and stubtest, and the Python tests, all against build-NAME.
# Usage: scripts/dev-test.sh NAME [pytest arguments...]   (QUARN_JOBS as for dev-build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/python-env.sh
name=${1:?usage: dev-test.sh NAME [pytest arguments...]}
shift
bash scripts/dev-build.sh "$name" >/dev/null
dir=build-$name
ctest --test-dir "$dir" --output-on-failure -j "${QUARN_JOBS:-$(nproc)}" | tail -n 3
QUARN_STUBS_BUILD_DIR=$dir QUARN_STUBTEST_PATH=$dir/stage bash scripts/check-stubs.sh
(cd tests/python && PYTHONPATH="../../$dir/stage" "$PYTHON" -m pytest -q -p no:cacheprovider "$@")
