#!/usr/bin/env bash
# The source distribution, from which pip builds quarn where no wheel fits, and its check.
#
#   scripts/sdist.sh [OUTDIR]                  builds OUTDIR/quarn-1.0.0.tar.gz (default: dist/)
#   scripts/sdist.sh --check SDIST             installs SDIST into a fresh venv and imports it
#
# The build is the usual PEP 517 one through scikit-build-core (`python -m build --sdist`, with
# build isolation; `build` lives in a tools venv in the wheel cache). pyproject.toml's sdist
# settings choose the files; in a git checkout the script then checks that the tarball holds
# every tracked file of what a source build needs (CMakeLists.txt, core/, extension/, python/,
# tools/, pyproject.toml, README.md) as it is in the tree, and nothing untracked: no build
# output, and no stub or facade module the generator no longer writes (scripts/check-stubs.sh
# checks that the committed ones are the generator's).
#
# The check unpacks nothing itself: `pip install SDIST` in a fresh venv builds the release
# extension from it as a user's machine would (build isolation, so scikit-build-core comes from
# the package index; g++ and the system's libcurl, OpenSSL and simdjson), with a `git` on PATH
# that fails and reports any call, since a build from the tarball has no repository. Then quarn
# imports from the venv, its client type is there and a model's repr is right, and the installed
# facade modules and stubs are the tarball's byte for byte. It prints the time each part took.
#
# Environment: QUARN_JOBS (parallel compile jobs, default nproc), QUARN_WHEEL_CACHE (default
# ~/.cache/quarn/wheel-deps), PYTHON (interpreter for the venvs, default python3).
set -euo pipefail
cd "$(dirname "$0")/.."
unset PYTHONPATH
root=$(pwd)
python=${PYTHON:-python3}
jobs=${QUARN_JOBS:-$(nproc 2>/dev/null || echo 2)}
say() { echo "sdist: $*"; }
name=quarn-$(sed -n 's/^version = "\(.*\)"$/\1/p' pyproject.toml | head -n 1)

# The paths of the tree a source build needs.
needed=(CMakeLists.txt pyproject.toml README.md core extension python tools)

if [ "${1:-}" != --check ]; then
  out=${1:-dist}
  cache=${QUARN_WHEEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarn/wheel-deps}
  mkdir -p "$cache" "$out"
  tools=$cache/sdist-tools-$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')
  start=$SECONDS
  if [ ! -x "$tools/bin/python" ]; then "$python" -m venv "$tools"; fi
  "$tools/bin/python" -m pip install -q --disable-pip-version-check build
  rm -f "$out/$name.tar.gz"
  "$tools/bin/python" -m build --sdist --outdir "$out" . >"$out/sdist-build.log" 2>&1 ||
    { tail -n 40 "$out/sdist-build.log"; say "the sdist build failed"; exit 1; }
  rm -f "$out/sdist-build.log"
  sdist=$out/$name.tar.gz
  [ -f "$sdist" ] || { say "the build wrote no $sdist: $(ls "$out")"; exit 1; }

  # The tarball against the tree: every tracked file of the needed paths present and equal,
  # nothing else but the metadata.
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    "$python" - "$sdist" "$name" "${needed[@]}" <<'PY'
import subprocess, sys, tarfile
sdist, name, needed = sys.argv[1], sys.argv[2], sys.argv[3:]
tracked = set(subprocess.run(["git", "ls-files", "-z", "--", *needed], check=True, capture_output=True,
                             text=True).stdout.split("\0")) - {""}
with tarfile.open(sdist) as t:
    files = {m.name.split("/", 1)[1]: t.extractfile(m).read() for m in t.getmembers() if m.isfile()}
problems = [f"not in the tarball: {p}" for p in sorted(tracked - files.keys())]
problems += [f"in the tarball but not a tracked file of {' '.join(needed)}: {p}"
             for p in sorted(files.keys() - tracked - {"PKG-INFO"})]
problems += [f"differs from the tree: {p}" for p in sorted(tracked & files.keys()) if open(p, "rb").read() != files[p]]
if problems:
    sys.exit("sdist: " + "\nsdist: ".join(problems))
changed = subprocess.run(["git", "status", "--porcelain", "--", *needed], check=True, capture_output=True,
                         text=True).stdout.split("\n")
changed = [line for line in changed if line and not line.startswith("??")]
note = f"; {len(changed)} of them changed since the last commit" if changed else ""
print(f"sdist: {len(files) - 1} files, every tracked file of {' '.join(needed)} as in the tree{note}")
PY
  fi
  say "$sdist: $(stat -c %s "$sdist") bytes, built in $((SECONDS - start)) s"
  exit 0
fi

# ---- --check SDIST ------------------------------------------------------------------------------
sdist=${2:?usage: $0 --check SDIST}
sdist=$(cd "$(dirname "$sdist")" && pwd)/$(basename "$sdist")
[ -f "$sdist" ] || { say "no such file: $sdist"; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quarn-sdist.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
start=$SECONDS
"$python" -m venv "$tmp/venv"
# A git that refuses and says it was called.
mkdir -p "$tmp/no-git"
printf '#!/bin/sh\necho "git $*" >> "%s/git-calls"\nexit 1\n' "$tmp" > "$tmp/no-git/git"
chmod +x "$tmp/no-git/git"
say "pip install $(basename "$sdist") into a fresh venv ($("$tmp/venv/bin/python" -c 'import platform; print("CPython", platform.python_version())'), build isolation, g++)"
(cd "$tmp" && PATH=$tmp/no-git:$PATH CXX=g++ CMAKE_BUILD_PARALLEL_LEVEL=$jobs PIP_DISABLE_PIP_VERSION_CHECK=1 \
   "$tmp/venv/bin/python" -m pip install -v "$sdist" >"$tmp/install.log" 2>&1) ||
  { tail -n 60 "$tmp/install.log"; say "pip install of the sdist failed"; exit 1; }
installed=$((SECONDS - start))
if [ -f "$tmp/git-calls" ]; then
  say "the build from the sdist ran git:"; cat "$tmp/git-calls"; exit 1
fi
(cd "$tmp" && "$tmp/venv/bin/python" - "$sdist" "$tmp/venv" <<'PY'
import os, sys, tarfile

import quarn
from quarn.quote import QuoteShort

sdist, venv = sys.argv[1:]
where = os.path.dirname(quarn.__file__)
assert where.startswith(venv + os.sep), f"quarn imports from {where}, not from the fresh venv"
assert isinstance(quarn.QuarnClient, type), quarn.QuarnClient
text = repr(QuoteShort(symbol="AAPL", price=232.8, change=1.5, volume=1000.0))
assert text == "QuoteShort(symbol='AAPL', price=232.8, change=1.5, volume=1000.0)", text
with tarfile.open(sdist) as t:
    prefix = t.getmembers()[0].name.split("/", 1)[0] + "/python/"
    package = {m.name[len(prefix):]: t.extractfile(m).read() for m in t.getmembers()
               if m.isfile() and m.name.startswith(prefix)}
site = os.path.dirname(where)
def installed(p):
    path = os.path.join(site, p)
    return open(path, "rb").read() if os.path.isfile(path) else None
differ = [p for p, data in package.items() if installed(p) != data]
assert not differ, f"installed files differ from the sdist's: {differ[:5]}"
native = [n for n in os.listdir(where) if n.startswith("_native") and n.endswith(".so")]
print(f"sdist: quarn imports from the venv ({native[0]}); QuarnClient there; {text}; "
      f"{len(package)} facade and stub files installed as the sdist holds them")
PY
) || { say "the installed sdist does not import as it should"; exit 1; }
say "no git called; built and installed in ${installed} s, checked in $((SECONDS - start)) s in all"
