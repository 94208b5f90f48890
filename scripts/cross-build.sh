#!/usr/bin/env bash
# Configures and builds this project for another machine with the release wheels' toolchain:
# zig's compiler for ARCH, glibc 2.17 and the baseline CPU, against the same static OpenSSL,
# libcurl and simdjson (scripts/zig-env.sh; built first when the cache lacks them), and
# GoogleTest built the same way from Debian's libgtest-dev sources. For ARCH other than this
# machine's, CMake cross-compiles: the C++ tests are listed when CTest runs them on the target.
#
#   scripts/cross-build.sh ARCH BUILDDIR [CMAKE ARGS...]      ARCH: x86_64 or aarch64
# e.g. scripts/cross-build.sh aarch64 build/cross-aarch64 -DQUARN_BUILD_TESTS=ON -DQUARN_BUILD_EXTENSION=OFF
#
# The build type is Release unless the arguments say otherwise. With the extension on, the
# Python headers are those of the tools venv's interpreter (the limited API's layout is the same
# on both 64-bit little-endian architectures).
# Environment: QUARN_JOBS (parallel jobs, default nproc), QUARN_WHEEL_CACHE, PYTHON (interpreter
# for the tools venv, default python3).
set -euo pipefail
cd "$(dirname "$0")/.."
unset PYTHONPATH

arch=${1:?usage: cross-build.sh ARCH BUILDDIR [CMAKE ARGS...]}
dir=${2:?usage: cross-build.sh ARCH BUILDDIR [CMAKE ARGS...]}
shift 2
jobs=${QUARN_JOBS:-$(nproc 2>/dev/null || echo 2)}
cache=${QUARN_WHEEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarn/wheel-deps}
python=${PYTHON:-python3}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
say() { echo "cross-build: $*"; }
. scripts/zig-env.sh

zig_check_arch "$arch"
zig_tools
zig_deps "$arch"
zig_gtest "$arch"

# Only this prefix's pkg-config files: none of the build machine's libraries.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
# A build directory configured against other libraries or another toolchain starts afresh.
stamp="$prefix $toolchain"
if [ "$(cat "$dir/.quarn-cross" 2>/dev/null)" != "$stamp" ]; then rm -rf "$dir"; fi
mkdir -p "$dir"
cmake -S . -B "$dir" -G Ninja --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DOPENSSL_ROOT_DIR="$prefix" -DOPENSSL_USE_STATIC_LIBS=ON \
  -DPython_EXECUTABLE="$tools/bin/python" "$@" >"$dir/configure.log" 2>&1 ||
  { tail -n 40 "$dir/configure.log"; say "cannot configure $dir for $arch"; exit 1; }
echo "$stamp" > "$dir/.quarn-cross"
cmake --build "$dir" -j "$jobs"
say "$arch build in $dir (zig $zig_version, glibc $zig_glibc, OpenSSL $zig_ssl_ver from $prefix)"
