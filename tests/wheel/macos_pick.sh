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
# signature stays intact); out of those wheels and a copy of the wheel tagged for a newer system
# (macosx_12_0_arm64, macosx_11_0_x86_64), in a work folder (DIST is left as it is), pip for the
# wheel's own platform must refuse the copy and take the wheel, and pip for the copy's platform
# must take the copy (so the copy is seen at all); for x86-64, a system older than the wheel's
# (10.14) gets none (pip finds nothing to install; no arm64 Mac runs a system before 11). PYTHON:
# the interpreter whose pip is used (default: python3).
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

# pip's pick out of FOLDER for PLATFORM and Python PYVER, installed into $work/NAME (with its
# report and log beside it): the names of the wheels it takes, in $picked.
pick() { # FOLDER PLATFORM PYVER NAME
  local target=$work/$4
  "$python" -m pip install -q --disable-pip-version-check --no-index --find-links "$1" \
    --platform "$2" --python-version "$3" --implementation cp --only-binary :all: --no-deps \
    --target "$target" --report "$target.json" quarn >"$target.log" 2>&1 ||
    { cat "$target.log"; fail "pip installs no quarn for $2, Python $3"; }
  picked=$("$python" -c 'import json, sys; r = json.load(open(sys.argv[1]))["install"]
print(" ".join(i["download_info"]["url"].rsplit("/", 1)[-1] for i in r))' "$target.json")
}

for arch in "${arches[@]}"; do
  case "$arch" in
    arm64) floor=11_0 newer=15_0 seed=12_0 older="" ;;
    x86_64) floor=10_15 newer=14_0 seed=11_0 older=10_14 ;;
    *) fail "unknown architecture $arch (arm64 or x86_64)" ;;
  esac
  mapfile -t wheels < <(find "$dist" -maxdepth 1 -name "quarn-*-macosx_${floor}_$arch.whl")
  [ ${#wheels[@]} = 1 ] || fail "$dist holds ${#wheels[@]} wheels for macosx_${floor}_$arch"
  wheel=${wheels[0]}
  name=$(basename "$wheel")
  others=$(find "$dist" -maxdepth 1 -name 'quarn-*.whl' ! -name "$name" | wc -l)
  for plat in "macosx_${floor}_$arch" "macosx_${newer}_$arch"; do
    for pyver in 3.10 3.14; do
      pick "$dist" "$plat" "$pyver" "$plat-$pyver"
      [ "$picked" = "$name" ] || fail "pip took ${picked:-nothing} for $plat, Python $pyver, not $name"
      "$python" - "$wheel" "$work/$plat-$pyver" <<'PY' || fail "the module installed for $plat is not the wheel's"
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
  # The wheel's copy tagged for a newer system, beside links to DIST's wheels (in place of a link
  # of its name). pip reads a wheel's tags from its file's name alone, not from the WHEEL file's
  # Tag lines (left as the wheel's).
  copy=${name%"macosx_${floor}_$arch.whl"}macosx_${seed}_$arch.whl
  seeded=$work/seeded-$arch here=$(cd "$dist" && pwd)
  mkdir "$seeded"
  for w in "$dist"/quarn-*.whl; do ln -s "$here/${w##*/}" "$seeded/"; done
  rm -f "$seeded/$copy"
  cp "$wheel" "$seeded/$copy"
  pick "$seeded" "macosx_${floor}_$arch" 3.10 "seeded-$floor-$arch"
  [ "$picked" = "$name" ] ||
    fail "pip took ${picked:-nothing} for macosx_${floor}_$arch, Python 3.10, not $name, out of the wheels and its copy $copy"
  pick "$seeded" "macosx_${seed}_$arch" 3.10 "seeded-$seed-$arch"
  [ "$picked" = "$copy" ] ||
    fail "pip took ${picked:-nothing} for macosx_${seed}_$arch, Python 3.10, not the copy $copy tagged for that system"
  summary="macosx_${floor}_$arch and macosx_${newer}_$arch (Python 3.10 and 3.14): pip takes $name of $((others + 1)) wheels, its extension unchanged; a copy tagged macosx_${seed}_$arch: refused (taken for macosx_${seed}_$arch)"
  # An older system than the tag's: no wheel fits, and pip says so.
  if [ -z "$older" ]; then
    say "$summary"
    continue
  fi
  if "$python" -m pip install -q --disable-pip-version-check --no-index --find-links "$dist" \
       --platform "macosx_${older}_$arch" --only-binary :all: --no-deps --target "$work/older" quarn \
       >"$work/older.log" 2>&1; then
    fail "pip installed a wheel for macosx_${older}_$arch, older than the wheel's system"
  fi
  grep -q 'No matching distribution found for quarn' "$work/older.log" ||
    { cat "$work/older.log"; fail "pip failed for macosx_${older}_$arch, but not for want of a wheel"; }
  say "$summary; macosx_${older}_$arch: none"
done
