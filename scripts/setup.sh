#!/usr/bin/env bash
# Installs everything quarn's development needs on a fresh Debian machine (system packages, build
# and test tools, the benchmark's libraries), then builds and installs the package itself: the
# release build, without the test fixture module (scripts/test.sh builds that for itself).
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  g++ cmake pkg-config libcurl4-openssl-dev libssl-dev libsimdjson-dev libgtest-dev nginx-light openssl \
  clang-14 libclang-rt-14-dev dpkg-dev >/dev/null

python3 -m pip install -q --upgrade "scikit-build-core>=0.9" cmake ninja pytest mypy
python3 -m pip install -q -r tests/requirements.txt
# The libraries the benchmark compares quarn with.
python3 -m pip install -q -r bench/requirements.txt
# The package itself, for the user: the release wheel of scripts/wheel.sh (no test fixture
# module), installed. scripts/test.sh builds it again from the same build directory, which then
# only recompiles what changed.
QUARN_JOBS=${QUARN_JOBS:-$(nproc)} bash scripts/wheel.sh build/wheel-dist
python3 -m pip install -q --force-reinstall --no-deps build/wheel-dist/quarn-*.whl
