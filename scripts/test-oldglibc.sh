#!/usr/bin/env bash
# The x86-64 release wheel on an older glibc than the build machine's: in a Debian 11 root
# (glibc 2.31, made with debootstrap), with a CPython built there from Debian's own source
# package of Debian 12's python3.11, pip installs the wheel as it picks it from its tag, the
# installed package imports and answers a call to a loopback server, and the Python suite passes
# against the wheel's fixture twin (the same build with the test fixture module). A symbol check
# cannot see everything an old loader refuses; this run is the loader's own word.
#
#   scripts/test-oldglibc.sh DIST          (needs root)
#
# DIST holds the x86_64 release wheel (and may hold others and the sdist: only wheels are
# considered) and DIST/fixtures/ its fixture twin, as scripts/wheel.sh DIST --fixtures leaves
# them. The root (QUARN_ROOT_DIR, default ~/.cache/quarn/roots/bullseye) and the CPython built
# in it (/opt/python3.11 there, with the build dependencies from Debian 11's own packages:
# OpenSSL 1.1.1, zlib, libffi, sqlite and the rest) are made once and kept; later runs reuse
# both. The Debian source is fetched inside the root through a private apt state of its own (a
# deb-src entry for Debian 12 on the root's archive, verified with the root's Debian archive
# keyring). The checkout is copied in afresh each run (tests/python and tests/wheel), DIST is
# mounted read-only at its own path; the venvs are made afresh each run.
# Environment: QUARN_JOBS (parallel compile jobs and test processes, default nproc),
# QUARN_ROOT_DIR, QUARN_DEBIAN_MIRROR (as for scripts/test-debian.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/python-env.sh
. scripts/debian-root.sh

# --prepare: only the root, its packages and the CPython build (so that a test run can start on
# them while other work goes on).
prepare=0
if [ "${1:-}" = --prepare ]; then prepare=1; set -- .; fi
dist=$(realpath "${1:?usage: scripts/test-oldglibc.sh DIST | --prepare}")
jobs=${QUARN_JOBS:-$(nproc 2>/dev/null || echo 2)}
say() { echo "old glibc: $*"; }
git rev-parse --show-toplevel >/dev/null 2>&1 || { echo "error: not a git checkout" >&2; exit 1; }

shopt -s nullglob
release=("$dist"/quarn-*-manylinux*_x86_64.whl)
fixtures=("$dist"/fixtures/quarn-*-manylinux*_x86_64.whl)
shopt -u nullglob
[ "$prepare" = 1 ] || [ ${#release[@]} = 1 ] || { say "expected one x86_64 release wheel in $dist, found ${#release[@]}"; exit 1; }
[ "$prepare" = 1 ] || [ ${#fixtures[@]} = 1 ] || { say "expected one x86_64 fixture wheel in $dist/fixtures, found ${#fixtures[@]}"; exit 1; }

python_src=python3.11        # Debian's source package
python_suite=bookworm        # the release whose version of it is built
prefix=/opt/python3.11       # where it is installed in the root
py=$prefix/bin/python3.11
# What the CPython build needs and what the suite runs beside the interpreter (the openssl
# program makes the test certificates), all from the root's own release.
packages=(build-essential dpkg-dev xz-utils ca-certificates openssl pkg-config libssl-dev zlib1g-dev libffi-dev
          libsqlite3-dev libbz2-dev liblzma-dev libreadline-dev libncursesw5-dev uuid-dev libexpat1-dev
          libgdbm-dev libgdbm-compat-dev libmpdec-dev)

total=$SECONDS
step_start=$SECONDS
root_init bullseye
root_make
say "root $root ready in $((SECONDS - step_start)) s; $(in_root ldd --version | head -n 1)"
root_mount_host

# ---- the root's packages, installed once (again when the list changes) -----------------------
if [ "$(cat "$root/.quarn-oldglibc-packages" 2>/dev/null)" != "${packages[*]}" ]; then
  step_start=$SECONDS
  say "installing the build dependencies from Debian 11"
  in_root apt-get update -qq
  in_root apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
  echo "${packages[*]}" > "$root/.quarn-oldglibc-packages"
  say "packages installed in $((SECONDS - step_start)) s"
fi
in_root update-ca-certificates >/dev/null

# ---- CPython from Debian's source package, built once ----------------------------------------
if [ ! -f "$root$prefix/.quarn-ready" ]; then
  step_start=$SECONDS
  say "building CPython from Debian's source package $python_src ($python_suite) into $prefix, $jobs jobs"
  in_root bash -s "$mirror" "$python_src" "$python_suite" "$prefix" "$jobs" > "$root.python-build.log" 2>&1 <<'EOF' ||
set -euo pipefail
mirror=$1 src=$2 suite=$3 prefix=$4 jobs=$5
# The private apt state: only the deb-src entry for that release, its own lists and cache.
state=/var/lib/quarn-python-src
rm -rf "$state" /root/cpython "$prefix"
mkdir -p "$state/sources" "$state/lists/partial" "$state/cache/archives/partial" /root/cpython
printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
  "$mirror" "$suite" > "$state/sources/$suite.sources"
opts=(-q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$state/sources"
      -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache")
apt-get "${opts[@]}" update
cd /root/cpython
apt-get "${opts[@]}" source --download-only "$src"
dpkg-source -x "$src"_*.dsc src
cd src
echo "source: $(dpkg-parsechangelog -S Source) $(dpkg-parsechangelog -S Version)"
# The interpreter's own build system, with the root's compiler and libraries. Debian's
# patches keep ensurepip from installing into the interpreter itself; venvs get pip from the
# wheel bundled with the sources. Debian's security fix to pyexpat uses the interpreter's
# internal headers, which Debian's own build allows by building the module in; built as a
# loadable module here, it is told it is one of the interpreter's own. CPython's own test suite
# and its test modules are neither built nor installed (nothing here runs them).
./configure --prefix="$prefix" --without-ensurepip --with-system-expat --with-system-libmpdec --disable-test-modules \
  LIBEXPAT_CFLAGS=-DPy_BUILD_CORE_MODULE
make -j "$jobs"
make install
"$prefix/bin/python3.11" - <<'PY'
import bz2, ctypes, curses, dbm.gnu, decimal, ensurepip, hashlib, lzma, pyexpat, readline, sqlite3, ssl, uuid, venv, zlib
print("built:", __import__("sys").version.split()[0], "with", ssl.OPENSSL_VERSION, "; pip", ensurepip.version())
PY
rm -rf /root/cpython "$state"
EOF
    { tail -n 40 "$root.python-build.log"; say "the CPython build failed (log: $root.python-build.log)"; exit 1; }
  grep -E '^(source|built):' "$root.python-build.log" | sed 's/^/old glibc: /'
  touch "$root$prefix/.quarn-ready"
  say "CPython built and installed in $((SECONDS - step_start)) s"
fi

if [ "$prepare" = 1 ]; then say "root and CPython ready in $((SECONDS - total)) s"; exit 0; fi

say "copying the checkout in"
root_copy_checkout /root/quarn
bind "$dist" ro

# pip's own decisions on DIST alone: no index, no find-links or configuration of the host's.
nopip=(env -u PIP_FIND_LINKS -u PIP_INDEX_URL -u PIP_EXTRA_INDEX_URL PIP_CONFIG_FILE=/dev/null
       PIP_DISABLE_PIP_VERSION_CHECK=1)

# ---- the release wheel as pip picks it from its tag --------------------------------------------
step_start=$SECONDS
in_root "$py" -m venv --clear /root/venv-release
in_root "${nopip[@]}" /root/venv-release/bin/python -m pip install --no-index --only-binary :all: \
  --find-links "$dist" quarn > "$root.pip.log" 2>&1 || { cat "$root.pip.log"; say "pip did not install quarn from $dist"; exit 1; }
chosen=$(sed -n 's|^Processing \(.*\.whl\)$|\1|p' "$root.pip.log")
grep -E '^(Processing|Successfully installed)' "$root.pip.log" | sed 's/^/old glibc: pip: /'
[ "$(basename "$chosen")" = "$(basename "${release[0]}")" ] ||
  { cat "$root.pip.log"; say "pip chose ${chosen:-nothing}, not ${release[0]}"; exit 1; }
tag=$(basename "$chosen" .whl); tag=${tag##*-}
say "pip chose $(basename "$chosen") (platform tag $tag) on glibc 2.31 ($(in_root /root/venv-release/bin/python -m pip --version | cut -d' ' -f1-2))"
# The same root refuses a glibc 2.34 tag: the same file under that name (pip judges by the name).
rm -rf "$root/root/newer-tag"
mkdir -p "$root/root/newer-tag"
cp "${release[0]}" "$root/root/newer-tag/quarn-1.0.0-cp310-abi3-manylinux_2_34_x86_64.whl"
if in_root "${nopip[@]}" /root/venv-release/bin/python -m pip download -q --no-deps --no-index --only-binary :all: \
     --find-links /root/newer-tag -d /root/newer-tag/got quarn >/dev/null 2>&1; then
  say "pip in the root accepted a manylinux_2_34 wheel: the root is not what it claims"; exit 1
fi
rm -rf "$root/root/newer-tag"
say "pip refuses the same wheel tagged manylinux_2_34, as it must on glibc 2.31"
# The wheel answers a call to a loopback server (tests/wheel/loopback_call.py).
in_root bash -c 'cd /root && /root/venv-release/bin/python /root/quarn/tests/wheel/loopback_call.py' | sed 's/^/old glibc: /' ||
  { say "the release wheel $(basename "${release[0]}") does not import or answer on glibc 2.31 (above)"; exit 1; }
say "release wheel installed and imported in $((SECONDS - step_start)) s"

# ---- the Python suite against the fixture twin --------------------------------------------------
step_start=$SECONDS
in_root "$py" -m venv --clear /root/venv-suite
in_root /root/venv-suite/bin/python -m pip install -q pytest pytest-xdist -r /root/quarn/tests/requirements.txt
in_root "${nopip[@]}" /root/venv-suite/bin/python -m pip install -q --no-deps --no-index --only-binary :all: \
  --find-links "$dist/fixtures" quarn
in_root /root/venv-suite/bin/python -c 'import quarn._native._testing' ||
  { say "the wheel in $dist/fixtures has no test fixture module"; exit 1; }
say "fixture twin $(basename "${fixtures[0]}") installed in $((SECONDS - step_start)) s; running the Python suite ($jobs processes)"
step_start=$SECONDS
in_root bash -c "cd /root/quarn/tests/python && /root/venv-suite/bin/python -m pytest -q -p no:cacheprovider -n $jobs" ||
  { say "the Python suite failed on glibc 2.31 against $(basename "${fixtures[0]}") (above)"; exit 1; }
say "Python suite passed in $((SECONDS - step_start)) s"
say "passed in $((SECONDS - total)) s"
