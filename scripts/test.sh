#!/usr/bin/env bash
# Runs the whole test suite over the tree it is run in: the C++ unit tests under CTest
# (plain, then under the sanitizers), short fuzz runs, the stub checks, the Python tests, the
# documentation site with its checks, a smoke run of the benchmark, then the release wheels
# (x86_64 and aarch64, glibc 2.17 and musl; macOS on 64-bit Arm and x86-64) with their checks and
# the source distribution.
#
#   scripts/test.sh [--basic] [--roots]
#     --basic     only the release build, the C++ tests, the stub checks, the Python tests, the
#                 documentation site and the benchmark smoke run: no sanitizer, fuzz or wheel
#                 steps
#     --roots     then, in Debian roots made with debootstrap (root only): the aarch64 wheel and
#                 the C++ tests built for it on 64-bit Arm under qemu (scripts/test-arm64.sh), the
#                 x86_64 wheel on Debian 11's glibc 2.31 (scripts/test-oldglibc.sh), the musl
#                 wheels on musl interpreters (scripts/test-musl.sh), and the same tree once more
#                 on Debian 13 with --basic, then the x86_64 wheel's portable check there
#                 (scripts/test-debian.sh); --debian13 is the same
# Python steps run in the environment of scripts/python-env.sh (.venv from scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

basic=0
roots=0
for arg in "$@"; do
  case "$arg" in
    --basic) basic=1 ;;
    --roots|--debian13) roots=1 ;;
    *) echo "usage: $0 [--basic] [--roots]" >&2; exit 2 ;;
  esac
done
# Each step's time goes to build/step-times.tsv (step, seconds, foreground or background), and
# the table of all of them is printed when the command ends, also when a step fails, so that a
# run's budget can be read from its log.
mkdir -p build
times=build/step-times.tsv
: > "$times"
step_name=""
step_start=0
step_done() {
  [ -z "$step_name" ] || printf '%s\t%d\tforeground\n' "$step_name" $((SECONDS - step_start)) >> "$times"
  step_name=""
}
step() {
  step_done
  step_name=$*
  step_start=$SECONDS
  printf '\n==== %s (at %ds)\n' "$*" "$SECONDS"
}
# Runs a command in the background's own record: TIMED NAME CMD...
timed() {
  local name=$1 start=$SECONDS rc=0
  shift
  "$@" || rc=$?
  printf '%s\t%d\tbackground\n' "$name" $((SECONDS - start)) >> "$times"
  return $rc
}
step_table() {
  local rc=$? line
  step_done
  printf '\n==== step times (%s, %d cores, %ds in all%s)\n' "$times" "$(nproc 2>/dev/null || echo 0)" "$SECONDS" \
    "$([ "$rc" = 0 ] || echo ", ended with status $rc")"
  awk -F '\t' '{ printf "%7ds  %-10s  %s\n", $2, $3, $1 }' "$times"
  for line in "${left_out[@]}"; do printf '   left out  %s\n' "$line"; done
  # A failed run stops what it left in the background (the root scripts undo their mounts).
  if [ "$rc" != 0 ]; then
    local pid
    for pid in ${deps_pids[*]:-} ${prep_pid:-} ${arm_prep_pid:-} ${musl_pid:-} ${deb13_pid:-} ${more_pid:-}; do stop_tree "$pid"; done
  fi
}
stop_tree() {
  local child
  for child in $(pgrep -P "$1" 2>/dev/null); do stop_tree "$child"; done
  kill -TERM "$1" 2>/dev/null || true
}
left_out=()
trap step_table EXIT
. scripts/python-env.sh

jobs=${QUARN_JOBS:-$(nproc 2>/dev/null || echo 2)}
# On a smaller machine the whole run would outlast CI's time: with fewer than 4 cores the slowest
# optional steps are left for larger machines, each named here and under the step table. They
# are the other targets' wheels and their runs: the aarch64 wheels (their static libraries and
# builds) with the arm64 root, which runs its programs under an emulator, the musl wheels with
# the musl interpreters, and the Debian 13 root, which repeats the set-up and the basic steps
# there. What always runs: the C++ tests plain and under the sanitizers, the stub checks, the
# Python suite, the documentation site's checks, the x86_64 glibc wheel with its floor and
# portable checks, the macOS arm64 wheel with its floor and pip's view of it, the source
# distribution and the Debian 11 root.
# With 4 to 11 cores, what runs under the emulator is left out: the arm64 root and the aarch64
# musl interpreter with the suite on it; and the aarch64 musl wheel and the macOS x86-64 wheel
# (their static libraries and builds). The aarch64 glibc wheel is still built and held to its
# floor, and the x86_64 musl wheel still runs the suite.
# QUARN_ALL_STEPS=1 runs every step whatever the cores.
cores=$(nproc 2>/dev/null || echo 2)
small=0 medium=0
[ "${QUARN_ALL_STEPS:-0}" = 1 ] || [ "$cores" -ge 4 ] || small=1
[ "${QUARN_ALL_STEPS:-0}" = 1 ] || [ "$small" = 1 ] || [ "$cores" -ge 12 ] || medium=1
leave_out() {
  left_out+=("$1 ($cores cores; QUARN_ALL_STEPS=1 runs it)")
  printf '\n==== left out on %d cores, for larger machines: %s (QUARN_ALL_STEPS=1 runs it)\n' "$cores" "$1"
}
wheel_arches="x86_64 aarch64"
wheel_libcs="glibc musl"
# The macOS wheels' architectures (the arm64 one on every machine: macOS on 64-bit Arm is the
# platform the package is made for first).
macos_arches="aarch64 x86_64"
arm64=$roots musl=$roots debian13=$roots
if [ "$small" = 1 ] && [ "$basic" = 0 ]; then
  leave_out "the aarch64 wheels"; wheel_arches=x86_64
  leave_out "the musl wheels"; wheel_libcs=glibc
  if [ "$roots" = 1 ]; then
    leave_out "the arm64 root: the C++ tests, the Python suite and the portable check of the aarch64 wheel under qemu"; arm64=0
    leave_out "the musl interpreters and the musl wheels' run"; musl=0
    leave_out "the Debian 13 root: set-up, release build, C++ and Python tests, the x86_64 wheel's portable check"; debian13=0
  fi
fi
if [ "$medium" = 1 ] && [ "$roots" = 1 ]; then
  leave_out "the arm64 root: the C++ tests, the Python suite and the portable check of the aarch64 wheel under qemu"; arm64=0
  leave_out "the aarch64 musl interpreter and the Python suite on it under qemu"
  export QUARN_MUSL_ARCHS=x86_64
fi
# The C libraries of the aarch64 wheels.
aarch64_libcs=$wheel_libcs
if { [ "$small" = 1 ] || [ "$medium" = 1 ]; } && [ "$basic" = 0 ]; then
  [ "$small" = 1 ] || { leave_out "the aarch64 musl wheel: its static libraries, build and musl floor"; aarch64_libcs=glibc; }
  leave_out "the macOS x86-64 wheel: its static libraries, build, Mach-O floor and pip's view"; macos_arches=aarch64
fi
export QUARN_WHEEL_ARCHES=$wheel_arches QUARN_WHEEL_LIBCS=$wheel_libcs
# What later steps build once per cache key is prepared in the background while the first steps
# run, at a lower priority, so that it takes the cores the foreground leaves idle (its configure
# scripts, single-threaded tests, the emulator's waits) rather than slowing it. A step that needs
# a preparation waits for it.
bg() { nice -n 10 "$@"; }
# The wheels' static libraries (OpenSSL, libcurl and simdjson for each target), built side by
# side, and the wheels' optimisation profile (scripts/wheel.sh --deps); the wheel steps find them
# in the cache, or wait on a target's lock (the profile's) until its build ends. They are made in
# the order they are needed: the x86_64 glibc libraries and the profile, which every wheel waits
# for, and the x86_64 musl ones (the musl run's), then the rest (the aarch64 and macOS targets)
# at a lower priority (wheel.sh adds 5 to the niceness of every target but the profile's own).
deps_pids=()
if [ "$basic" = 0 ]; then
  step "preparing the wheels' static libraries and profile in the background (build/wheel-deps-*.log)"
  prepare() { # NAME NICENESS ARCHES LIBCS
    ( timed "the $1 static libraries prepared" nice -n "$2" env QUARN_JOBS="$jobs" QUARN_WHEEL_ARCHES="$3" QUARN_WHEEL_LIBCS="$4" \
        bash scripts/wheel.sh --deps ) >"build/wheel-deps-${1// /-}.log" 2>&1 &
    deps_pids+=("$!")
  }
  prepare "x86_64 glibc" 10 x86_64 glibc
  case " $wheel_libcs " in *" musl "*) prepare "x86_64 musl" 5 x86_64 musl ;; esac
  case " $wheel_arches " in *" aarch64 "*) prepare aarch64 10 aarch64 "$aarch64_libcs" ;; esac
  prepare macOS 10 "$macos_arches" macos
fi
# The Debian roots are made (or refreshed): debootstrap, the arm64 root's packages under the
# emulator and Debian 11's CPython build take minutes on a machine that has none of them yet.
# Each root's lock makes its test step wait for its preparation. The Debian 11 and 13 roots'
# work is needed last: it runs below the wheels' first libraries (niceness 12).
later() { nice -n 12 "$@"; }
prep_pid=""
arm_prep_pid=""
musl_pid=""
deb13_pid=""
more_pid=""
if [ "$roots" = 1 ]; then
  step "preparing the Debian 11 and arm64 roots in the background (build/roots-prepare.log, build/arm64-prepare.log)"
  ( timed "Debian 11 root and its CPython prepared" later env QUARN_JOBS=2 bash scripts/test-oldglibc.sh --prepare ) \
    >build/roots-prepare.log 2>&1 &
  prep_pid=$!
  # The arm64 root on its own: its run (in the background after the aarch64 wheels) waits on the
  # root's lock, the Debian 11 step does not wait for it.
  if [ "$arm64" = 1 ]; then
    ( timed "arm64 root prepared" bg bash scripts/test-arm64.sh --prepare ) >build/arm64-prepare.log 2>&1 &
    arm_prep_pid=$!
  fi
  # The Debian 13 root beside them, and in it the set-up and the basic steps over this tree,
  # which need nothing the later steps build; the x86_64 wheel's portable check there comes last.
  if [ "$debian13" = 1 ]; then
    step "the Debian 13 root in the background: set-up, release build, C++ and Python tests (build/debian13.log)"
    ( timed "Debian 13 root: set-up, release build, C++ and Python tests" later env QUARN_JOBS="$jobs" \
        bash scripts/test-debian.sh trixie ) >build/debian13.log 2>&1 &
    deb13_pid=$!
  fi
  # The musl interpreters (CPython built against musl for x86-64, and cross-built for aarch64)
  # beside them, each built once per cache key.
  if [ "$musl" = 1 ]; then
    step "preparing the musl interpreters in the background (build/musl-prepare.log)"
    ( timed "musl interpreters prepared" bg env QUARN_JOBS=2 bash scripts/test-musl.sh --prepare ) >build/musl-prepare.log 2>&1 &
    musl_pid=$!
  fi
fi
# Core, C++ tests and the extension with its test fixture module, built from this tree into
# build-test/ and staged as a package there; every Python step below imports that build,
# never an installed one.
step "release build with the test fixture module (build-test)"
QUARN_JOBS=$jobs bash scripts/dev-build.sh test
export PYTHONPATH=$(pwd)/build-test/stage
"$PYTHON" -c 'import sys, quarn; sys.exit(0 if quarn.__file__.startswith(sys.argv[1]) else 1)' "$PYTHONPATH/" ||
  { echo "error: quarn does not import from $PYTHONPATH" >&2; exit 1; }
step "C++ tests"
ctest --test-dir build-test --output-on-failure -j "$jobs"

# The same C++ tests under AddressSanitizer and UndefinedBehaviorSanitizer (any finding
# fails), then a short fixed run of every fuzz target over its corpus. One clang build
# directory serves both, and also builds the sanitized extension for the allocation-failure
# run further down.
if [ "$basic" = 0 ]; then
  step "C++ tests under the sanitizers, and fuzz runs (build/harden)"
  export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  clang=$(command -v clang++-14 || command -v clang++)
  CXX=$clang cmake -S . -B build/harden -G Ninja -DQUARN_SANITIZE=address,undefined \
    -DQUARN_BUILD_FUZZERS=ON -DQUARN_BUILD_TESTS=ON -DQUARN_BUILD_EXTENSION=ON -DQUARN_TEST_FIXTURES=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/harden -j "$jobs"
  ctest --test-dir build/harden --output-on-failure -j "$jobs"
  QUARN_FUZZ_BUILD_DIR=build/harden QUARN_JOBS=$jobs bash scripts/fuzz.sh --runs 50000
  unset ASAN_OPTIONS UBSAN_OPTIONS

  # The C++ tests once more under ThreadSanitizer (core and C++ tests only, in a clang build
  # directory of their own): any race fails. The tests that fork or count the process's threads
  # are left out: the sanitizer cannot start threads in a child forked from several, and keeps a
  # thread of its own.
  step "C++ tests under ThreadSanitizer (build/tsan)"
  CXX=$clang cmake -S . -B build/tsan -G Ninja -DQUARN_SANITIZE=thread -DQUARN_BUILD_TESTS=ON \
    -DQUARN_BUILD_EXTENSION=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/tsan -j "$jobs"
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j "$jobs" \
    -E 'Workspace\.(LargeParserIsKeptSharedAndReleased|NoThreadIsLeftOnceNothingIsKept|ChildForkedWhileTheReaperWaitsReadsLargeReplies)|KeeperClock\.ChildForkedDuringATrimTrimsToo|Pages\.RecordStorageOfAMegabyteIsAMapping'
fi

# The committed facade package and stubs must match the generator, and pass stubtest
# against the staged build.
step "stub checks"
QUARN_STUBS_BUILD_DIR=build-test QUARN_STUBTEST_PATH=build-test/stage bash scripts/check-stubs.sh

if [ -d tests/python ] && ls tests/python/test_*.py >/dev/null 2>&1; then
  # In as many processes as there are jobs (the roots run it so too).
  step "Python tests"
  (cd tests/python && "$PYTHON" -m pytest -q -p no:cacheprovider -n "$jobs")
fi

# The allocation-failure test once more against the sanitized extension, with the leak
# checker on: the test asks it after each operation (the interpreter on the plain allocator,
# so the checker sees every object that holds a reference).
if [ "$basic" = 0 ]; then
  step "allocation-failure test against the sanitized extension"
  PYTHONMALLOC=malloc QUARN_ASAN_BUILD_DIR=build/harden CXX=$clang \
    ASAN_OPTIONS=detect_leaks=1:leak_check_at_exit=0:halt_on_error=1:detect_stack_use_after_return=0 \
    bash scripts/asan-pytest.sh test_alloc_failure.py
  # The interpreter-exit cases once more against the sanitized extension (every interpreter the
  # test runs gets the sanitizer runtime preloaded).
  step "interpreter-exit test against the sanitized extension"
  QUARN_ASAN_BUILD_DIR=build/harden CXX=$clang bash scripts/asan-pytest.sh test_exit.py
fi

# The documentation site, built from the staged package and checked (coverage, links, browser).
step "documentation site (scripts/docs.sh)"
bash scripts/docs.sh

# A few seconds of the benchmark, so it cannot rot: it fails only when a contender is
# missing or returns wrong rows, never on timings.
step "benchmark smoke run"
"$PYTHON" bench/run.py --smoke --strict --json build/bench-smoke.json

# The release wheels and the source distribution (scripts/wheel.sh), each wheel's floor (no glibc
# symbol newer than 2.17, no library outside the manylinux policy, nothing an old loader refuses;
# the checkers' own tests first), then the x86_64 wheel as another machine sees it: no system
# libcurl, OpenSSL or simdjson, the trust store at another distribution's path, installed into
# fresh venvs of the oldest and newest CPython at hand. The source distribution installs into a
# fresh venv. The macOS wheels, which nothing here can run, are held to their Mach-O floor (only
# libSystem loaded, no minimum above the tag, one export, every symbol the interpreter's limited
# API or libSystem's, nothing weak, a code signature that matches the file) and installed as pip
# picks them for a Mac.
if [ "$basic" = 0 ]; then
  # The x86_64 wheel needs its target's libraries and the profile, which the background
  # preparation makes first: this waits for those alone (on their locks), not for the other
  # targets' libraries, whose preparation is waited for at the end.
  step "the x86_64 static libraries' and the profile's preparation"
  QUARN_JOBS=$jobs QUARN_WHEEL_ARCHES=x86_64 QUARN_WHEEL_LIBCS=glibc bash scripts/wheel.sh --deps >build/wheel-deps-x86_64-wait.log 2>&1 ||
    { cat build/wheel-deps-x86_64-wait.log; echo "error: preparing the x86_64 static libraries or the profile failed (above)" >&2; exit 1; }
  # The Mach-O floor's tests build their objects with the wheels' tools (zig, abi3info, delocate,
  # in the tools venv the preparation has made): here none may be missing. pip's view of the
  # macOS wheels (tests/wheel/macos_pick.sh) is tested over stub wheels beside them.
  step "the wheel floor checkers' tests"
  QUARN_WHEEL_TOOLS_REQUIRED=1 "$PYTHON" -m pytest -q -p no:cacheprovider tests/wheel/test_floor.py \
    tests/wheel/test_floor_musl.py tests/wheel/test_floor_macho.py tests/wheel/test_macos_pick.py
  # The other targets' wheels are built in the background beside the x86_64 one and the steps
  # after it, and each goes on to its run as soon as its wheels are there: the aarch64 wheels to
  # the arm64 root, then the musl wheels (the manylinux wheels beside them, for pip to refuse) to
  # the musl run. Each is copied into build/wheel-dist when built. A fixture twin is built only
  # where a later step runs it (the arm64 root, a musl interpreter of its architecture).
  rm -f build/wheel-dist/.x86_64-built
  if [ "$small" = 0 ]; then
    step "the aarch64 and musl wheels and their runs in the background (build/wheels-more.log)"
    ( more() { # NAME ARCHES LIBCS FIXTURES(0|1)
        local what=wheels flags=(--no-sdist)
        [ "$4" = 0 ] || { what="wheels and their fixture twins"; flags+=(--fixtures); }
        rm -rf "build/wheel-more/$1"
        timed "the $1 $what (scripts/wheel.sh)" bg env QUARN_JOBS="$jobs" QUARN_WHEEL_ARCHES="$2" \
          QUARN_WHEEL_LIBCS="$3" bash scripts/wheel.sh "build/wheel-more/$1" "${flags[@]}" || return 1
        mkdir -p build/wheel-dist/fixtures
        local w
        for w in build/wheel-more/"$1"/quarn-*.whl build/wheel-more/"$1"/fixtures/quarn-*.whl; do
          [ -f "$w" ] || continue
          d=build/wheel-dist${w#build/wheel-more/$1}
          cp "$w" "$d.tmp" && mv "$d.tmp" "$d"
        done
      }
      musl_runs() { [ "$musl" = 1 ] && case " ${QUARN_MUSL_ARCHS:-x86_64 aarch64} " in *" $1 "*) true ;; *) false ;; esac; }
      musl_twin() { if musl_runs "$1"; then echo 1; else echo 0; fi; }
      # The musl run goes on once the wheels of the architectures it runs are there, the other
      # wheels' builds beside it; the run that waits longest goes first (the arm64 root's, where
      # it runs, else the musl one).
      run_musl() {
        [ "$musl" = 1 ] || return 0
        # The run also shows pip the x86_64 manylinux wheel, which the foreground builds.
        while [ ! -e build/wheel-dist/.x86_64-built ]; do sleep 2; done
        # The musl interpreters' preparation holds their cache's lock until it ends.
        timed "musl: the musllinux wheels by their tags and the Python suite on musl interpreters" bg \
          env QUARN_JOBS="$jobs" bash scripts/test-musl.sh build/wheel-dist >build/musl.log 2>&1
      }
      rc=0 arm_pid="" musl_pid="" musl_built=0
      order="musl-x86_64 aarch64"
      [ "$arm64" = 0 ] || order="aarch64 musl-x86_64"
      case " $aarch64_libcs " in *" musl "*) order="$order musl-aarch64" ;; esac
      for target in $order; do
        case "$target" in
          aarch64)
            if ! more aarch64 aarch64 glibc "$arm64"; then rc=1; continue; fi
            if [ "$arm64" = 1 ]; then
              ( timed "arm64 root: the C++ tests, the Python suite and the portable check of the aarch64 wheel" bg sh -c \
                  "QUARN_JOBS=$jobs bash scripts/cross-build.sh aarch64 build/cross-aarch64 -DQUARN_BUILD_TESTS=ON -DQUARN_BUILD_EXTENSION=OFF &&
                   QUARN_JOBS=$jobs bash scripts/test-arm64.sh build/wheel-dist build/cross-aarch64" ) >build/arm64.log 2>&1 &
              arm_pid=$!
            fi ;;
          musl-*)
            arch=${target#musl-}
            if ! more "$target" "$arch" musl "$(musl_twin "$arch")"; then rc=1; continue; fi
            musl_built=$((musl_built + 1))
            # Every architecture the run needs is built: x86_64 alone, or both.
            if [ -z "$musl_pid" ] && { { [ "$arch" = x86_64 ] && ! musl_runs aarch64; } || [ "$musl_built" = 2 ]; }; then
              run_musl & musl_pid=$!
            fi ;;
        esac
      done
      [ -z "$musl_pid" ] || wait "$musl_pid" || rc=1
      [ -z "$arm_pid" ] || wait "$arm_pid" || rc=1
      exit $rc ) >build/wheels-more.log 2>&1 &
    more_pid=$!
  fi
  step "the x86_64 release wheel, its fixture twin and the source distribution (scripts/wheel.sh)"
  QUARN_JOBS=$jobs QUARN_WHEEL_ARCHES=x86_64 QUARN_WHEEL_LIBCS=glibc bash scripts/wheel.sh build/wheel-dist --fixtures
  touch build/wheel-dist/.x86_64-built
  step "the x86_64 wheel without the system's libraries"
  bash tests/wheel/portable.sh build/wheel-dist/quarn-*-manylinux*_x86_64.whl
  step "two installs compared, smoke: the source build (the set-up's) and the x86_64 wheel"
  rm -rf build/compare-wheel
  "$PYTHON" -m venv build/compare-wheel
  build/compare-wheel/bin/python -m pip install -q --no-deps --no-index build/wheel-dist/quarn-*-manylinux*_x86_64.whl
  "$PYTHON" bench/compare_installs.py --smoke --a "$("$PYTHON" -c 'import sys; print(sys.executable)')" \
    --b "$(pwd)/build/compare-wheel/bin/python"
  step "the source distribution installed into a fresh venv"
  QUARN_JOBS=$jobs bash scripts/sdist.sh --check build/wheel-dist/quarn-*.tar.gz
  # Built apart and copied into build/wheel-dist (wheel.sh empties its output folder first), then
  # installed for each Mac's platform out of that folder of every wheel.
  step "the macOS wheels ($macos_arches; scripts/wheel.sh) and pip's view of them"
  rm -rf build/wheel-more/macos
  QUARN_JOBS=$jobs QUARN_WHEEL_ARCHES="$macos_arches" QUARN_WHEEL_LIBCS=macos bash scripts/wheel.sh build/wheel-more/macos --no-sdist
  cp build/wheel-more/macos/quarn-*.whl build/wheel-dist/
  picks=()
  for arch in $macos_arches; do case "$arch" in aarch64) picks+=(arm64) ;; *) picks+=("$arch") ;; esac; done
  bash tests/wheel/macos_pick.sh build/wheel-dist "${picks[@]}"
fi

# In Debian roots: the x86_64 wheel on Debian 11's glibc, the Debian 13 root's run (above) with
# the x86_64 wheel's portable check there; then what ran in the background: the aarch64 wheel
# and C++ tests on 64-bit Arm under qemu and the musl wheels on musl interpreters.
if [ "$roots" = 1 ]; then
  step "the Debian 11 root's preparation"
  wait "$prep_pid" || { cat build/roots-prepare.log; echo "error: preparing the Debian 11 root failed (above)" >&2; exit 1; }
  grep -E 'ready' build/roots-prepare.log || true
  step "Debian 11 root: the x86_64 wheel on glibc 2.31"
  QUARN_JOBS=$jobs bash scripts/test-oldglibc.sh build/wheel-dist
  if [ "$debian13" = 1 ]; then
    step "Debian 13 root: set-up, release build, C++ and Python tests (their run above), the x86_64 wheel's portable check"
    if ! wait "$deb13_pid"; then cat build/debian13.log; echo "error: the Debian 13 root's run failed (above)" >&2; exit 1; fi
    tail -n 30 build/debian13.log
    QUARN_PORTABLE_ONLY=1 QUARN_PORTABLE_WHEEL=$(ls build/wheel-dist/quarn-*-manylinux*_x86_64.whl) QUARN_JOBS=$jobs \
      bash scripts/test-debian.sh trixie
  fi
  if [ -n "$arm_prep_pid" ]; then
    step "the arm64 root's preparation"
    wait "$arm_prep_pid" || { cat build/arm64-prepare.log; echo "error: preparing the arm64 root failed (above)" >&2; exit 1; }
  fi
  if [ "$musl" = 1 ]; then
    step "the musl interpreters' preparation"
    wait "$musl_pid" || { cat build/musl-prepare.log; echo "error: preparing the musl interpreters failed (above)" >&2; exit 1; }
  fi
fi
if [ ${#deps_pids[@]} -gt 0 ]; then
  step "the wheels' static libraries' and profile's preparation"
  for pid in "${deps_pids[@]}"; do
    wait "$pid" || { cat build/wheel-deps-*.log; echo "error: preparing the wheels' static libraries or profile failed (above)" >&2; exit 1; }
  done
fi
if [ -n "$more_pid" ]; then
  step "the aarch64 and musl wheels and their runs (in the background since the x86_64 wheel)"
  rc=0; wait "$more_pid" || rc=$?
  for log in build/wheels-more.log build/arm64.log build/musl.log; do
    [ -f "$log" ] || continue
    printf '\n---- %s\n' "$log"
    if [ "$rc" = 0 ]; then grep -E '^(wheel|arm64|root|musl|old glibc)[^:]*: |passed|failed' "$log" | tail -n 60; else cat "$log"; fi
  done
  [ "$rc" = 0 ] || { echo "error: the aarch64 or musl wheels or their runs failed (above)" >&2; exit 1; }
fi
