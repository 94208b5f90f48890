#!/usr/bin/env bash
# Builds and tests this tree on another Debian release, in a root made with debootstrap from
# Debian's packages: there, the README's set-up (scripts/setup.sh, with the release's own
# python3) and then scripts/test.sh --basic (the release build, the C++ tests, the stub checks,
# the whole Python suite and the benchmark smoke run).
#
#   scripts/test-debian.sh [SUITE]      (default trixie, Debian 13; needs root)
#
# The root is made once and kept in the user's cache folder (QUARN_ROOT_DIR, default
# ~/.cache/quarn/roots/SUITE); later runs refresh its packages. The checkout is copied in afresh
# each run: the files git lists for the working tree (tracked and untracked, not ignored), so
# nothing built on the host goes in. /proc, /sys and /dev are bind-mounted for the run and
# unmounted on exit, also on failure. The root gets the host's trust store (its local CA
# certificates) and pip configuration, with the local directories that configuration names
# mounted read-only, so pip inside reaches the same package index as on the host.
# The root's making and mounts are scripts/debian-root.sh's.
# Environment: QUARN_JOBS, QUARN_ROOT_DIR, QUARN_DEBIAN_MIRROR (default: the host's first
# Debian mirror, else deb.debian.org).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/python-env.sh
. scripts/debian-root.sh

suite=${1:-trixie}
jobs=${QUARN_JOBS:-$(nproc 2>/dev/null || echo 2)}
say() { echo "root $suite: $*"; }
git rev-parse --show-toplevel >/dev/null 2>&1 || { echo "error: not a git checkout" >&2; exit 1; }

root_init "$suite"
root_make
root_mount_host

say "refreshing packages"
in_root apt-get update -qq
in_root apt-get -y -qq dist-upgrade >/dev/null
in_root update-ca-certificates >/dev/null

say "copying the checkout in"
root_copy_checkout /root/quarn

say "scripts/setup.sh"
in_root bash -c 'cd /root/quarn && bash scripts/setup.sh'
say "scripts/test.sh --basic"
in_root bash -c 'cd /root/quarn && bash scripts/test.sh --basic'
say "passed"
