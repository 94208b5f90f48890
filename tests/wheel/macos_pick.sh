#!/usr/bin/env bash
# pip's view of the macOS wheels, from this Linux machine: installing for a Mac's platform out of
# a folder of every wheel picks the wheel of that platform and refuses the others.
#
#   tests/wheel/macos_pick.sh DIST [ARCH...]        ARCH: arm64, x86_64 (default: both)
#
# For each architecture, `pip install --platform P --only-binary :all: --no-deps --target` from
# DIST alone (no index) with P the wheel's own platform and a newer system's, for the oldest and
# newest Python the wheel serves, must take exactly the macosx wheel of that architecture (its
# name in pip's report), install the extension byte for byte as the wheel holds it (so its code
# signature stays intact); for x86-64, a system older than the wheel's (10.14) gets none (pip
# finds nothing to install; no arm64 Mac runs a system before 11). PYTHON: the interpreter whose pip is used
# (default: python3).
set -euo pipefail
dist=${1:?usage: macos_pick.sh DIST [ARCH...]}
shift
arches=("$@")
[ ${#arches[@]} -gt 0 ] || arches=(arm64 x86_64)
python=${PYTHON:-python3}
say() { echo "macos-pick: $*"; }
fail() { say "FAILED: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for arch in "${arches[@]}"; do
  case "$arch" in
    arm64) floor=11_0 newer=15_0 older="" ;;
    x86_64) floor=10_15 newer=14_0 older=10_14 ;;
    *) fail "unknown architecture $arch (arm64 or x86_64)" ;;
  esac
  mapfile -t wheels < <(find "$dist" -maxdepth 1 -name "quarn-*-macosx_${floor}_$arch.whl")
  [ ${#wheels[@]} = 1 ] || fail "$dist holds ${#wheels[@]} wheels for macosx_${floor}_$arch"
  wheel=${wheels[0]}
  others=$(find "$dist" -maxdepth 1 -name 'quarn-*.whl' ! -name "$(basename "$wheel")" | wc -l)
  for plat in "macosx_${floor}_$arch" "macosx_${newer}_$arch"; do
    for pyver in 3.10 3.14; do
      target=$work/$plat-$pyver
      "$python" -m pip install -q --disable-pip-version-check --no-index --find-links "$dist" \
        --platform "$plat" --python-version "$pyver" --implementation cp --only-binary :all: --no-deps \
        --target "$target" --report "$target.json" quarn >"$target.log" 2>&1 ||
        { cat "$target.log"; fail "pip installs no quarn for $plat, Python $pyver"; }
      picked=$("$python" -c 'import json, sys; r = json.load(open(sys.argv[1]))["install"]
print(" ".join(i["download_info"]["url"].rsplit("/", 1)[-1] for i in r))' "$target.json")
      [ "$picked" = "$(basename "$wheel")" ] || fail "pip took ${picked:-nothing} for $plat, Python $pyver, not $(basename "$wheel")"
      "$python" - "$wheel" "$target" <<'PY' || fail "the module installed for $plat is not the wheel's"
import pathlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    names = [n for n in z.namelist() if n.startswith("quarn/_native.") and n.endswith(".so")]
    assert len(names) == 1, names
    built = z.read(names[0])
installed = (pathlib.Path(sys.argv[2]) / names[0]).read_bytes()
sys.exit(0 if installed == built else 1)
PY
    done
  done
  # An older system than the tag's: no wheel fits, and pip says so.
  if [ -z "$older" ]; then
    say "macosx_${floor}_$arch and macosx_${newer}_$arch (Python 3.10 and 3.14): pip takes $(basename "$wheel") of $((others + 1)) wheels, its extension unchanged"
    continue
  fi
  if "$python" -m pip install -q --disable-pip-version-check --no-index --find-links "$dist" \
       --platform "macosx_${older}_$arch" --only-binary :all: --no-deps --target "$work/older" quarn \
       >"$work/older.log" 2>&1; then
    fail "pip installed a wheel for macosx_${older}_$arch, older than the wheel's system"
  fi
  grep -q 'No matching distribution found for quarn' "$work/older.log" ||
    { cat "$work/older.log"; fail "pip failed for macosx_${older}_$arch, but not for want of a wheel"; }
  say "macosx_${floor}_$arch and macosx_${newer}_$arch (Python 3.10 and 3.14): pip takes $(basename "$wheel") of $((others + 1)) wheels, its extension unchanged; macosx_${older}_$arch: none"
done
