#!/usr/bin/env bash
# Installs everything quarn's development needs on a fresh Debian machine (system packages, build
# and test tools, the benchmark's libraries), then builds and installs the package itself: the
# release build, without the test fixture module (scripts/test.sh builds that for itself).
#
# Every Python package goes into a virtual environment, never into the machine's interpreter:
# the checkout's .venv, made from the python3 on PATH (the distribution's or pyenv's), or the
# venv the user has activated (VIRTUAL_ENV). The other scripts use the same environment
# (scripts/python-env.sh). Nothing is written outside the checkout, the user's cache folder and
# the system's package manager.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq

offered() { apt-cache show --no-all-versions "$1" >/dev/null 2>&1; }
# The clang and compiler-rt (sanitizer and fuzzer runtimes) the release has: its default clang
# where compiler-rt comes under an unversioned name too (Debian 13; Debian 12 since a point
# release, clang 14 either way), otherwise the clang version that the default clang stands for,
# with that version's compiler-rt.
if offered libclang-rt-dev; then
  clang_pkgs=(clang libclang-rt-dev)
else
  v=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
  clang_pkgs=("clang-${v:-14}" "libclang-rt-${v:-14}-dev")
fi

# The LLVM release of the wheels' compiler (zig's clang, scripts/zig-env.sh): its llvm-profdata and
# profile runtime make and merge the profile the release wheels are compiled with, its ld64.lld
# links the macOS wheels' extension (scripts/wheel.sh), its llvm-nm reads it. Debian 12 has it
# from its security archive, Debian 13 in its own.
llvm=$(sed -n 's/^zig_llvm=\([0-9][0-9]*\)$/\1/p' scripts/zig-env.sh)
llvm_pkgs=()
if offered "llvm-$llvm" && offered "libclang-rt-$llvm-dev"; then
  llvm_pkgs=("llvm-$llvm" "libclang-rt-$llvm-dev")
else
  echo "setup: this release offers no llvm-$llvm: the release wheels build only with QUARN_WHEEL_PGO=0 here"
fi
if offered "lld-$llvm"; then llvm_pkgs+=("lld-$llvm"); else echo "setup: this release offers no lld-$llvm: no macOS wheels here"; fi

# The interpreter the venv is made from (or the activated venv's). The distribution's python3
# (or none yet) needs Debian's venv support and headers; pyenv's brings both.
if [ -n "${VIRTUAL_ENV:-}" ] && [ -x "$VIRTUAL_ENV/bin/python" ]; then base=$VIRTUAL_ENV/bin/python
else base=$(command -v python3 || true); fi
py_pkgs=()
if [ -z "$base" ] || [ "$("$base" -c 'import sys; print(sys.base_prefix)')" = /usr ]; then
  py_pkgs=(python3 python3-venv python3-dev)
fi

# Beside the build's own: Chromium and its driver for the documentation site's browser check;
# Debian's musl (1.2.3 on Debian 12), whose C library the musl wheels' floor tests read and whose
# musl-gcc builds the x86-64 musl interpreter (scripts/test-musl.sh).
$SUDO apt-get install -y -qq --no-install-recommends \
  g++ cmake pkg-config libcurl4-openssl-dev libssl-dev libsimdjson-dev libgtest-dev nginx-light openssl \
  "${clang_pkgs[@]}" "${llvm_pkgs[@]}" dpkg-dev debootstrap chromium chromium-driver musl musl-dev musl-tools "${py_pkgs[@]}" >/dev/null
# The arm64 root's programs run under qemu's user-mode emulator, which binfmt-support registers
# with the kernel; not inside a root of the test script's own (scripts/test-debian.sh), where
# registering would reach the host's kernel and nothing runs an arm64 program.
if ! ischroot 2>/dev/null; then
  $SUDO apt-get install -y -qq --no-install-recommends qemu-user-static binfmt-support >/dev/null
fi

if [ -z "${VIRTUAL_ENV:-}" ] || [ ! -x "$VIRTUAL_ENV/bin/python" ]; then
  # A .venv whose interpreter has gone (its base interpreter removed) is made anew.
  if [ ! -x .venv/bin/python ] || ! .venv/bin/python -c '' 2>/dev/null; then
    python3 -m venv --clear .venv
  fi
fi
. scripts/python-env.sh
echo "setup: Python packages go into $VIRTUAL_ENV ($("$PYTHON" --version))"

"$PYTHON" -m pip install -q --upgrade pip "scikit-build-core>=0.9" cmake ninja pytest mypy
"$PYTHON" -m pip install -q -r tests/requirements.txt
# The libraries the benchmark compares quarn with.
"$PYTHON" -m pip install -q -r bench/requirements.txt
# The documentation site's generator and checkers (scripts/docs.sh).
"$PYTHON" -m pip install -q -r docs/requirements.txt
# The package itself, for the user: the release build from this checkout against the system's
# libraries (as `pip install .` builds it; no test fixture module), installed into the
# environment. Its build directory is kept, so running the set-up again only recompiles what
# changed. scripts/test.sh builds the portable wheel (scripts/wheel.sh) for itself.
CMAKE_BUILD_PARALLEL_LEVEL=${QUARN_JOBS:-$(nproc)} "$PYTHON" -m pip install -q --no-build-isolation \
  --config-settings=build-dir=build/release .
