#!/usr/bin/env bash
# Tests the aarch64 build on 64-bit Arm Linux without an Arm machine: in a Debian 12 arm64 root
# made with debootstrap, whose programs run under qemu's user-mode emulator (qemu-user-static,
# registered with the kernel's binfmt_misc by binfmt-support). There:
#   - the C++ tests cross-built for aarch64 (quarn_core_tests in parallel shards, and the other
#     checks CTest lists for that build directory, such as the decode probe's);
#   - the Python suite, with the root's own python3, against the aarch64 wheel built with the
#     test fixture module, installed into a venv kept in the root;
#   the tests whose measure the emulator falsifies (the process's resident size, its threads and
#   mappings as /proc shows them) are left out, each with its reason printed: the C++ ones listed
#   below, the Python ones in tests/python/conftest.py (QUARN_UNDER_EMULATION=qemu selects them);
#   - the portable-wheel check (tests/wheel/portable.sh) of the aarch64 release wheel.
#
#   scripts/test-arm64.sh DIST [CROSS_BUILD_DIR]      (needs root)
#   scripts/test-arm64.sh --prepare                   only the root and its venv, made or
#                                                     refreshed (so that a test run can start
#                                                     on them while other work goes on)
#     DIST             holds quarn-*_aarch64.whl (the release wheel, scripts/wheel.sh) and
#                      DIST/fixtures/quarn-*_aarch64.whl (its twin with the test fixture module)
#     CROSS_BUILD_DIR  the aarch64 build of the C++ tests (scripts/cross-build.sh aarch64 DIR
#                      -DQUARN_BUILD_TESTS=ON -DQUARN_BUILD_EXTENSION=OFF); default
#                      build/cross-aarch64, the C++ step skipped (and said so) if that is not built
#
# The root is made once and kept in the user's cache folder (QUARN_ROOT_DIR, default
# ~/.cache/quarn/roots/bookworm-arm64), its venv (/opt/quarn-venv) with it; later runs refresh
# its packages. The checkout is copied in afresh each run. The openssl program for portable.sh's
# TLS 1.3 servers is the aarch64 one scripts/wheel.sh keeps (build/wheel/aarch64/openssl).
# Environment: QUARN_QEMU_JOBS (parallel processes under the emulator, default the core count),
# QUARN_JOBS, QUARN_ROOT_DIR, QUARN_DEBIAN_MIRROR, QUARN_PORTABLE_OPENSSL.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/python-env.sh
. scripts/debian-root.sh

usage() { echo "usage: $0 DIST [CROSS_BUILD_DIR] | $0 --prepare" >&2; exit 2; }
prepare=0
if [ "${1:-}" = --prepare ]; then prepare=1; [ $# -eq 1 ] || usage; set -- .; fi
[ $# -ge 1 ] && [ $# -le 2 ] || usage
dist=$(realpath "$1")
cross_given=0
if [ $# -ge 2 ]; then cross=$(realpath "$2"); cross_given=1; else cross=$(pwd)/build/cross-aarch64; fi
jobs=${QUARN_JOBS:-$(nproc 2>/dev/null || echo 2)}
qjobs=${QUARN_QEMU_JOBS:-$(nproc 2>/dev/null || echo 2)}
say() { echo "arm64: $*"; }
t0=$SECONDS
took() { say "$1 took $((SECONDS - $2)) s"; }
git rev-parse --show-toplevel >/dev/null 2>&1 || { echo "error: not a git checkout" >&2; exit 1; }
[ "$(id -u)" = 0 ] || { echo "error: $0 needs root (binfmt_misc, debootstrap, chroot, mounts)" >&2; exit 1; }

# The wheels first, so that a missing one fails before minutes of set-up.
find_wheel() {
  if [ "$prepare" = 1 ]; then return; fi
  local found=("$1"/quarn-*-manylinux*_aarch64.whl)
  [ -f "${found[0]}" ] || { echo "error: no aarch64 wheel in $1 (scripts/wheel.sh builds it)" >&2; exit 1; }
  [ ${#found[@]} -eq 1 ] || { echo "error: more than one aarch64 wheel in $1: ${found[*]}" >&2; exit 1; }
  echo "${found[0]}"
}
release_wheel=$(find_wheel "$dist")
fixture_wheel=$(find_wheel "$dist/fixtures")
openssl_app=$(realpath -m "${QUARN_PORTABLE_OPENSSL:-build/wheel/aarch64/openssl}")
[ "$prepare" = 1 ] || [ -x "$openssl_app" ] ||
  { echo "error: no aarch64 openssl program at $openssl_app (scripts/wheel.sh keeps it; or set QUARN_PORTABLE_OPENSSL)" >&2; exit 1; }
cpp_tests=$cross/quarn_core_tests
if [ ! -x "$cpp_tests" ] && [ "$cross_given" = 1 ]; then
  echo "error: no quarn_core_tests in $cross (scripts/cross-build.sh aarch64 $cross -DQUARN_BUILD_TESTS=ON -DQUARN_BUILD_EXTENSION=OFF)" >&2
  exit 1
fi

# ---- 1. arm64 programs run here: qemu's handler registered with binfmt_misc ------------------
t=$SECONDS
for pkg in qemu-user-static binfmt-support; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' ||
    { echo "error: $pkg is not installed (apt-get install qemu-user-static binfmt-support; scripts/setup.sh does)" >&2; exit 1; }
done
if ! mountpoint -q /proc/sys/fs/binfmt_misc; then
  say "mounting binfmt_misc"
  mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc
fi
if [ "$(head -n 1 /proc/sys/fs/binfmt_misc/qemu-aarch64 2>/dev/null)" != enabled ]; then
  say "enabling the qemu-aarch64 handler"
  update-binfmts --enable qemu-aarch64
fi
# The smallest aarch64 Linux program: exit(42) through the system call, no loader or library.
probe=$(mktemp /tmp/quarn-aarch64-probe-XXXXXX)
"$PYTHON" - "$probe" <<'EOF'
import struct, sys
code = struct.pack("<3I", 0xD2800540, 0xD2800BA8, 0xD4000001)  # mov x0, #42; mov x8, #93 (exit); svc #0
size = 64 + 56 + len(code)
header = b"\x7fELF\x02\x01\x01\x00" + bytes(8) + struct.pack(
    "<HHIQQQIHHHHHH", 2, 0xB7, 1, 0x400078, 64, 0, 0, 64, 56, 1, 0, 0, 0)
segment = struct.pack("<IIQQQQQQ", 1, 5, 0, 0x400000, 0x400000, size, size, 0x1000)
open(sys.argv[1], "wb").write(header + segment + code)
EOF
chmod 755 "$probe"
rc=0; "$probe" 2>/dev/null || rc=$?
rm -f "$probe"
if [ "$rc" != 42 ]; then
  echo "error: an aarch64 program does not run here (exit status $rc, not 42): qemu-aarch64 is not registered with binfmt_misc" >&2
  echo "       (update-binfmts --display qemu-aarch64; /proc/sys/fs/binfmt_misc/qemu-aarch64)" >&2
  exit 1
fi
say "aarch64 programs run under $(qemu-aarch64-static --version | head -n 1)"

# ---- 2. the Debian 12 arm64 root, with its venv ----------------------------------------------
root_init bookworm arm64
t=$SECONDS
fresh=0; [ -f "$root/.quarn-root-ready" ] || fresh=1
# One stage: the handler runs the root's programs for debootstrap's second stage.
root_make --include=python3,python3-venv,openssl
[ "$fresh" = 0 ] || took "making the root" "$t"
# The root a mount point of its own, for portable.sh's private mount namespace in it.
mountpoint -q "$root" || root_bind_self
root_mount_host
if [ "$fresh" = 0 ]; then
  t=$SECONDS
  say "refreshing packages"
  in_root apt-get update -qq
  in_root apt-get -y -qq dist-upgrade >/dev/null
  took "refreshing packages" "$t"
fi
in_root update-ca-certificates >/dev/null

# The venv for the Python suite, kept in the root, made again when what it holds changes.
venv=/opt/quarn-venv
venv_spec=$(printf 'pytest\npytest-xdist\n'; grep -v '^\s*#' tests/requirements.txt | sed '/^\s*$/d')
if [ "$(cat "$root$venv/.quarn-spec" 2>/dev/null)" != "$venv_spec" ]; then
  t=$SECONDS
  say "making the venv $venv in the root: $(echo $venv_spec)"
  rm -rf "$root$venv"
  in_root python3 -m venv "$venv"
  printf '%s\n' "$venv_spec" >"$root/tmp/quarn-venv-spec.txt"
  in_root "$venv/bin/python" -m pip install -q --disable-pip-version-check -r /tmp/quarn-venv-spec.txt
  printf '%s' "$venv_spec" >"$root$venv/.quarn-spec"
  took "making the venv" "$t"
fi

if [ "$prepare" = 1 ]; then say "root and venv ready in $((SECONDS - t0)) s"; exit 0; fi

say "copying the checkout in"
root_copy_checkout /root/quarn

# Paths in the root for what this run brings in.
work=/tmp/quarn-arm64
rm -rf "$root$work"; mkdir -p "$root$work"
failed=()

# ---- 3. the C++ tests ------------------------------------------------------------------------
if [ -x "$cpp_tests" ]; then
  t=$SECONDS
  # The build directory and the sources it was configured from, at their own paths, so that the
  # paths CMake wrote into the tests hold in the root too.
  src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cross/CMakeCache.txt")
  if [ -n "$src" ]; then bind "$src" ro; fi
  if [ -z "$src" ] || [[ "$cross/" != "$src"/* ]]; then bind "$cross" ro; fi
  # The tests left out under the emulator, each for what the emulator shows the program of itself
  # that the kernel shows otherwise; the host's own build of them fails the same way under qemu.
  declare -A cpp_skips=(
    [Pages.RecordStorageOfAMegabyteIsAMapping]="qemu's /proc/self/maps merges a mapping with its neighbours, so its start is not seen"
    [Pages.GrowingMovesThePagesInsteadOfCopyingThem]="qemu's own mremap moves a mapping that it shrinks, so the space behind it is not the test's"
    [Pipeline.DeadlineWithCustomExecutor]="a joined thread still shows in /proc/self/task for a moment under qemu"
    [Workspace.ChildForkedWhileTheReaperWaitsReadsLargeReplies]="a joined thread still shows in /proc/self/task for a moment under qemu"
  )
  for name in "${!cpp_skips[@]}"; do say "  $name: SKIPPED under emulation: ${cpp_skips[$name]}"; done
  say "C++ tests: quarn_core_tests in $qjobs shards"
  pids=()
  for ((i = 0; i < qjobs; i++)); do
    in_root GTEST_TOTAL_SHARDS="$qjobs" GTEST_SHARD_INDEX="$i" GTEST_COLOR=no \
      GTEST_FILTER="-$(IFS=:; echo "${!cpp_skips[*]}")" \
      bash -c 'cd /tmp && exec "$0"' "$cpp_tests" >"$root$work/shard-$i.log" 2>&1 &
    pids+=($!)
  done
  passed=0; nfailed=0
  for ((i = 0; i < qjobs; i++)); do
    rc=0; wait "${pids[i]}" || rc=$?
    log=$root$work/shard-$i.log
    n=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -n 1)
    passed=$((passed + ${n:-0}))
    mapfile -t bad < <(sed -n 's/^\[  FAILED  \] \([^ ,]*\)\( (.*)\)\?$/\1/p' "$log" | sort -u)
    nfailed=$((nfailed + ${#bad[@]}))
    if [ "$rc" != 0 ] || ! grep -q '^\[  PASSED  \]' "$log"; then
      # Each failed test's output, from its start to its verdict; the log's end after a crash.
      awk '/^\[ RUN      \]/ { block = $0 "\n"; next } { block = block $0 "\n" }
           /^\[  FAILED  \] [^ ]+ \(/ { printf "%s", block; block = "" }
           END { if (block !~ /PASSED/) printf "%s", block }' "$log" | tail -n 200 >&2
      if [ ${#bad[@]} -eq 0 ]; then
        echo "arm64: shard $i ended with status $rc without a test failing (a crash?): $log" >&2
        nfailed=$((nfailed + 1))
      fi
    fi
  done
  # Every other check CTest lists for the build (the decode probe's), run in the root as CTest
  # runs it: its command, and the output it must match or the status it must end with. CTest
  # lists the tests on this machine, running the aarch64 programs with the root's libraries.
  QEMU_LD_PREFIX=$root ctest --test-dir "$cross" --show-only=json-v1 >"$root$work/ctest.json"
  while IFS=$'\t' read -r name status rest; do
    say "  $name: $status${rest:+ ($rest)}"
    if [ "$status" = passed ]; then passed=$((passed + 1)); else nfailed=$((nfailed + 1)); fi
  done < <("$PYTHON" - "$root$work/ctest.json" "$cpp_tests" "$root" <<'PYEOF'
import json, os, re, subprocess, sys
tests = json.load(open(sys.argv[1]))["tests"]
gtest, root = sys.argv[2], sys.argv[3]
env = {"HOME": "/root", "PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LANG": "C.UTF-8"}
for test in tests:
    command = test.get("command") or []
    if not command or os.path.basename(command[0]) == os.path.basename(gtest):
        continue
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    cwd = props.get("WORKING_DIRECTORY", "/tmp")
    run = subprocess.run(["chroot", root, "/bin/sh", "-c", 'cd "$0" && exec "$@"', cwd, *command],
                         env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    out = run.stdout.decode(errors="replace")
    if "PASS_REGULAR_EXPRESSION" in props:
        ok = any(re.search(p, out) for p in props["PASS_REGULAR_EXPRESSION"])
    else:
        ok = run.returncode == 0
    if props.get("WILL_FAIL"):
        ok = not ok
    if any(re.search(p, out) for p in props.get("FAIL_REGULAR_EXPRESSION", [])):
        ok = False
    detail = "" if ok else f"status {run.returncode}, output: " + " | ".join(out.strip().splitlines()[-5:])
    print(f"{test['name']}\t{'passed' if ok else 'FAILED'}\t{detail}")
PYEOF
  )
  took "C++ tests" "$t"
  say "C++ tests: $passed passed, $nfailed failed (${#cpp_skips[@]} left out under emulation)"
  [ "$nfailed" = 0 ] || failed+=("C++ tests")
else
  say "C++ tests: SKIPPED: no aarch64 build in $cross (scripts/cross-build.sh aarch64 $cross -DQUARN_BUILD_TESTS=ON -DQUARN_BUILD_EXTENSION=OFF)"
fi

# ---- 4. the Python suite against the fixture wheel -------------------------------------------
t=$SECONDS
mkdir -p "$root$work/fixtures"
cp "$fixture_wheel" "$root$work/fixtures/"
cp "$release_wheel" "$root$work/"
in_root "$venv/bin/python" -m pip install -q --disable-pip-version-check --no-deps --force-reinstall \
  "$work/fixtures/$(basename "$fixture_wheel")"
in_root bash -c "cd /root/quarn/tests/python && $venv/bin/python -c 'import sys, quarn, quarn._native._testing; sys.exit(0 if quarn.__file__.startswith(\"$venv/\") else 1)'" ||
  { echo "error: quarn with its test fixture module does not import from $venv in the root" >&2; exit 1; }
say "Python suite: $(basename "$fixture_wheel") with the root's $(in_root python3 --version), $qjobs processes"
rc=0
in_root QUARN_UNDER_EMULATION=qemu bash -c \
  "cd /root/quarn/tests/python && exec $venv/bin/python -m pytest -q -p no:cacheprovider -rs -n $qjobs" || rc=$?
took "Python suite" "$t"
[ "$rc" = 0 ] || failed+=("Python suite")

# ---- 5. the portable check of the release wheel ----------------------------------------------
t=$SECONDS
cp "$openssl_app" "$root$work/openssl"
rc=0
# Its loopback servers run on the venv's interpreter (the fixtures they share with the suite
# import pytest); the wheel goes into fresh venvs of the root's own python3.
in_root PATH="$venv/bin:/usr/sbin:/usr/bin:/sbin:/bin" QUARN_PORTABLE_PYTHONS=/usr/bin/python3 QUARN_PORTABLE_OPENSSL="$work/openssl" \
  bash /root/quarn/tests/wheel/portable.sh "$work/$(basename "$release_wheel")" 2>&1 | tee "$root$work/portable.log" ||
  rc=$?
took "portable check" "$t"
# Skipping is no pass here: the root has all that the check needs.
if [ "$rc" != 0 ] || grep -q '^portable: SKIPPED' "$root$work/portable.log"; then failed+=("portable check"); fi

took "the arm64 step" "$t0"
if [ ${#failed[@]} -gt 0 ]; then
  echo "arm64: FAILED: $(IFS=,; echo "${failed[*]}" | sed 's/,/, /g')" >&2
  exit 1
fi
say "passed"
