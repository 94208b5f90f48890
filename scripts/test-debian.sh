#!/usr/bin/env bash
# Builds and tests this tree on another Debian release, in a root made with debootstrap from
# Debian's packages: there, the README's set-up (scripts/setup.sh, with the release's own
# python3) and then scripts/test.sh --basic (the release build, the C++ tests, the stub checks,
# the whole Python suite and the benchmark smoke run).
#
#   scripts/test-debian.sh [--prepare] [SUITE]      (default trixie, Debian 13; needs root)
#
# The root is made once and kept in the user's cache folder (QUARN_ROOT_DIR, default
# ~/.cache/quarn/roots/SUITE); later runs refresh its packages. The checkout is copied in afresh
# each run: the files git lists for the working tree (tracked and untracked, not ignored), so
# nothing built on the host goes in. /proc, /sys and /dev are bind-mounted for the run and
# unmounted on exit, also on failure. The root gets the host's trust store (its local CA
# certificates) and pip configuration, with the local directories that configuration names
# mounted read-only, so pip inside reaches the same package index as on the host.
# The root's making and mounts are scripts/debian-root.sh's.
# Given a wheel (QUARN_PORTABLE_WHEEL), the portable-wheel check (tests/wheel/portable.sh) then
# runs in the root against it with the root's own python3: the wheel and the openssl program
# its TLS servers use (QUARN_PORTABLE_OPENSSL, default build/wheel/openssl, as scripts/wheel.sh
# leaves it) are copied in. QUARN_PORTABLE_ONLY=1 runs that check alone, without the set-up and
# the basic tests (the root gets only the packages the check needs).
# Environment: QUARN_JOBS, QUARN_ROOT_DIR, QUARN_DEBIAN_MIRROR (default: the host's first
# Debian mirror, else deb.debian.org), QUARN_PORTABLE_WHEEL, QUARN_PORTABLE_OPENSSL,
# QUARN_PORTABLE_ONLY.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/python-env.sh
. scripts/debian-root.sh

# --prepare: only make the root, if it is not there (so that a test run can start on it while
# other work goes on).
prepare=0
if [ "${1:-}" = --prepare ]; then prepare=1; shift; fi
suite=${1:-trixie}
jobs=${QUARN_JOBS:-$(nproc 2>/dev/null || echo 2)}
say() { echo "root $suite: $*"; }
git rev-parse --show-toplevel >/dev/null 2>&1 || { echo "error: not a git checkout" >&2; exit 1; }
portable_wheel=${QUARN_PORTABLE_WHEEL:-}
portable_openssl=${QUARN_PORTABLE_OPENSSL:-build/wheel/openssl}
portable_only=${QUARN_PORTABLE_ONLY:-0}
if [ -n "$portable_wheel" ]; then
  [ -f "$portable_wheel" ] || { echo "error: no wheel at $portable_wheel (QUARN_PORTABLE_WHEEL)" >&2; exit 1; }
  [ -x "$portable_openssl" ] ||
    { echo "error: no openssl program at $portable_openssl (scripts/wheel.sh builds it; or set QUARN_PORTABLE_OPENSSL)" >&2; exit 1; }
elif [ "$portable_only" = 1 ]; then
  echo "error: QUARN_PORTABLE_ONLY=1 needs a wheel (QUARN_PORTABLE_WHEEL)" >&2; exit 1
fi

root_init "$suite"
root_make
if [ "$prepare" = 1 ]; then say "root ready"; exit 0; fi
root_mount_host

say "refreshing packages"
# A mirror serving a snapshot of the archive serves unstable's Release file past its short
# validity; its packages are then taken as they are, said so, by every apt run in the root (the
# set-up's own too).
no_valid_until=$root/etc/apt/apt.conf.d/99quarn-no-valid-until
rm -f "$no_valid_until"
if ! in_root apt-get update -qq 2>"$root.update.log" || grep -q 'is expired' "$root.update.log"; then
  cat "$root.update.log" >&2
  grep -q 'is expired' "$root.update.log" || exit 1
  say "the archive's Release file for $suite has expired (a snapshot mirror?): apt in the root updates without the validity check"
  echo 'Acquire::Check-Valid-Until "false";' >"$no_valid_until"
  in_root apt-get update -qq
fi
rm -f "$root.update.log"
in_root apt-get -y -qq dist-upgrade >/dev/null
in_root update-ca-certificates >/dev/null

say "copying the checkout in"
root_copy_checkout /root/quarn

if [ "$portable_only" = 0 ]; then
  say "scripts/setup.sh"
  in_root bash -c 'cd /root/quarn && bash scripts/setup.sh'
  say "scripts/test.sh --basic"
  in_root bash -c 'cd /root/quarn && bash scripts/test.sh --basic'
fi

# The wheel as a machine of this release without the system's libraries sees it, installed into
# a venv of the release's own python3.
if [ -n "$portable_wheel" ]; then
  say "tests/wheel/portable.sh $(basename "$portable_wheel") with the root's python3"
  # The check's loopback servers run on the root's python3 too, with the test suite's server
  # (which imports pytest: Debian's).
  in_root apt-get install -y -qq --no-install-recommends python3 python3-venv python3-pytest openssl >/dev/null
  rm -rf "$root/root/portable"
  mkdir -p "$root/root/portable"
  cp "$portable_wheel" "$root/root/portable/"
  cp -L "$portable_openssl" "$root/root/portable/openssl"
  root_bind_self
  in_root env QUARN_PORTABLE_PYTHONS=/usr/bin/python3 QUARN_PORTABLE_OPENSSL=/root/portable/openssl \
    bash /root/quarn/tests/wheel/portable.sh "/root/portable/$(basename "$portable_wheel")"
fi
say "passed"
