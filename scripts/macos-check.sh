#!/usr/bin/env bash
# Compile and link check for macOS on 64-bit Arm, from this Linux machine; nothing runs there.
#
#   scripts/macos-check.sh
#
# The core and the extension (release sources, no test fixtures) are compiled for aarch64-macos
# with zig's C++ toolchain (ziglang from PyPI, pinned, in the wheel script's tools venv; its own
# libc++ and macOS SDK stubs), with the release build's flags at -O2, and linked into the
# extension's shared object, _native.abi3.so. Its inputs:
#   - the Python headers of the machine's interpreter (PYTHON, default python3), compiled for
#     the limited API of 3.10; the interpreter's symbols are left to be looked up when the
#     module is loaded (-undefined dynamic_lookup), as macOS extensions are linked;
#   - the machine's libcurl and OpenSSL headers (libcurl4-openssl-dev, libssl-dev). They are
#     linked as dynamic libraries: stubs (text-based .tbd files) named @rpath/libcurl.4.dylib,
#     @rpath/libssl.3.dylib and @rpath/libcrypto.3.dylib, listing what the machine's own shared
#     libraries export, so that a function they lack fails the link. No static macOS build of
#     them is made;
#   - simdjson compiled from its single-file form in Debian's source package of the installed
#     libsimdjson-dev (fetched once through a private apt state into the cache; its header is
#     checked to be the installed one).
# zig 0.17.1's Mach-O linker crashes on -bundle, so the module is an MH_DYLIB, which Python's
# import loads alike. After the link, the module's load commands and symbols are read: every
# symbol left to dynamic lookup must be Python's, and only libSystem, libcurl, libssl and
# libcrypto may be loaded.
#
# Needs (Debian): libcurl4-openssl-dev libssl-dev libsimdjson-dev binutils (nm) dpkg-dev cmake,
# the Python headers, apt access to the source archives. Environment: QUARN_JOBS (parallel
# compiles, default nproc), QUARN_WHEEL_CACHE, PYTHON.
set -euo pipefail
cd "$(dirname "$0")/.."
unset PYTHONPATH

jobs=${QUARN_JOBS:-$(nproc 2>/dev/null || echo 2)}
cache=${QUARN_WHEEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarn/wheel-deps}
python=${PYTHON:-python3}
target=aarch64-macos.11.0
build=build/macos
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

say() { echo "macos-check: $*"; }
fail() { say "FAILED: $*" >&2; exit 1; }

# ---- zig, in the wheel script's tools venv ----------------------------------------------------
. scripts/zig-env.sh
zig_tools
simdjson_ver=$(dpkg-query -W -f '${Version}' libsimdjson-dev)
simdjson_src=$cache/simdjson-single-$simdjson_ver
if [ ! -f "$simdjson_src/simdjson.cpp" ]; then
  # One fetch of the single-header sources at a time (the apt state has its own lock).
  exec 9>"$cache/.lock-simdjson-single"
  flock 9
  if [ ! -f "$simdjson_src/simdjson.cpp" ]; then
    tmp=$(mktemp -d "$cache/fetch.XXXXXX")
    debian_source simdjson "$tmp/src" "$host_suites" "$simdjson_ver"
    rm -rf "$simdjson_src.new"
    mkdir -p "$simdjson_src.new"
    cp "$tmp/src/singleheader/simdjson.cpp" "$tmp/src/singleheader/simdjson.h" "$simdjson_src.new/"
    rm -rf "$tmp" "$simdjson_src"
    mv "$simdjson_src.new" "$simdjson_src"
  fi
  flock -u 9
fi
cmp -s "$simdjson_src/simdjson.h" /usr/include/simdjson.h ||
  fail "simdjson.h of the source package $simdjson_ver is not the installed /usr/include/simdjson.h"

# ---- headers: the libraries' own, none of the system's C headers -------------------------------
# /usr/include itself stays off the include path (its C library headers are glibc's): only the
# libraries' directories are linked into one of our own.
rm -rf "$build"
mkdir -p "$build/include/openssl" "$build/include/python" "$build/generated/responses" "$build/obj" "$build/stubs"
inc=$build/include
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
for d in "/usr/include/$multiarch" /usr/include; do
  if [ -f "$d/curl/curl.h" ]; then ln -s "$d/curl" "$inc/curl"; break; fi
done
[ -e "$inc/curl" ] || fail "no curl/curl.h (libcurl4-openssl-dev)"
for d in /usr/include "/usr/include/$multiarch"; do
  [ -d "$d/openssl" ] && for f in "$d"/openssl/*; do ln -sf "$f" "$inc/openssl/"; done
done
[ -e "$inc/openssl/ssl.h" ] || fail "no openssl/ssl.h (libssl-dev)"
ln -s "$simdjson_src/simdjson.h" "$inc/simdjson.h"
read -r py_inc py_cfg < <("$python" - "$multiarch" <<'PY'
import os, sys, sysconfig
inc = sysconfig.get_paths()["include"]
cfg = sysconfig.get_config_h_filename()
# Debian's pyconfig.h only picks the one of a Linux architecture; take this machine's.
arch = os.path.join(os.path.dirname(inc), sys.argv[1], os.path.basename(inc), "pyconfig.h")
print(inc, arch if os.path.exists(arch) else cfg)
PY
)
[ -f "$py_inc/Python.h" ] || fail "no Python.h for $python (the Python headers, e.g. python3-dev)"
for f in "$py_inc"/*; do ln -s "$f" "$inc/python/"; done
ln -sf "$py_cfg" "$inc/python/pyconfig.h"

# ---- the build's generated sources ------------------------------------------------------------
gen=$build/generated
version=$(sed -n 's/^version = "\([^"]*\)"$/\1/p' pyproject.toml)
[ -n "$version" ] || fail 'pyproject.toml has no line version = "..."'
printf '// The package version.\n#pragma once\n#define QUARN_VERSION "%s"\n' "$version" > "$gen/quarn_version.h"
printf '// Every record header.\n#pragma once\n' > "$gen/quarn_records.h"
for header in core/src/responses/*.h; do
  stem=$(basename "$header" .h)
  printf '#include "responses/%s.h"\n' "$stem" >> "$gen/quarn_records.h"
  cmake -DHEADER="$PWD/$header" -DSTEM="$stem" -DUNIT="$gen/responses/$stem.cpp" -P tools/record_unit.cmake
done

# ---- compile ----------------------------------------------------------------------------------
common=(-target "$target" -std=gnu++20 -O2 -DNDEBUG -fPIC)
warn=(-Wall -Wextra -Werror=switch -fvisibility=hidden)
core_flags=("${common[@]}" "${warn[@]}" -Icore/src "-I$gen" -isystem "$inc")
ext_flags=("${common[@]}" "${warn[@]}" -fvisibility-inlines-hidden -DPy_LIMITED_API=0x030a0000
           -Iextension/src -Icore/src "-I$gen" -isystem "$inc" -isystem "$inc/python")
simdjson_flags=("${common[@]}" -fvisibility=hidden -w)
{
  echo "simdjson $simdjson_src/simdjson.cpp"  # the longest first
  find core/src -name '*.cpp' | sort | sed 's/^/core /'
  find "$gen/responses" -name '*.cpp' | sort | sed 's/^/core /'
  find extension/src -name '*.cpp' ! -name testing.cpp | sort | sed 's/^/ext /'
} > "$build/units"
compile() {
  local kind=$1 src=$2 obj flags
  obj=$build/obj/$(echo "$src" | tr '/' '_').o
  case $kind in
    core) flags=("${core_flags[@]}") ;;
    ext) flags=("${ext_flags[@]}") ;;
    simdjson) flags=("${simdjson_flags[@]}") ;;
  esac
  if $zig c++ "${flags[@]}" -c "$src" -o "$obj" >"$obj.log" 2>&1; then
    [ -s "$obj.log" ] && { echo "== $src (warnings)"; cat "$obj.log"; }
    return 0
  fi
  echo "== $src: compile error"; cat "$obj.log"; touch "$obj.failed"
  return 1
}
# Arrays do not cross into the workers: they are passed as one quoted string each.
core_flags_s=$(printf '%q ' "${core_flags[@]}") ext_flags_s=$(printf '%q ' "${ext_flags[@]}")
simdjson_flags_s=$(printf '%q ' "${simdjson_flags[@]}")
export -f compile
export build zig core_flags_s ext_flags_s simdjson_flags_s
units=$(wc -l < "$build/units")
say "compiling $units units for $target at $jobs jobs"
start=$SECONDS
xargs -P "$jobs" -L 1 bash -c 'eval "core_flags=($core_flags_s) ext_flags=($ext_flags_s) simdjson_flags=($simdjson_flags_s)"; compile "$@"' _ \
  < "$build/units" || true
failed=$(find "$build/obj" -name '*.failed' | wc -l)
[ "$failed" -eq 0 ] || fail "$failed of $units units did not compile for $target (above)"
say "compiled in $((SECONDS - start)) s"

# ---- stubs of the machine's libcurl, libssl and libcrypto -------------------------------------
stub() {  # NAME INSTALL-NAME SHARED-OBJECT
  local name=$1 install=$2 so=$3
  [ -e "$so" ] || fail "no $so"
  { printf -- '--- !tapi-tbd\ntbd-version: 4\ntargets: [ arm64-macos ]\ninstall-name: %s\n' "'$install'"
    printf 'exports:\n  - targets: [ arm64-macos ]\n    symbols: [ '
    nm -D --defined-only --format=posix "$so" | awk '{ sub(/@.*/, "", $1); if (!seen[$1]++) printf "%s_%s", (n++ ? ", " : ""), $1 }'
    printf ' ]\n...\n'; } > "$build/stubs/lib$name.tbd"
}
libdir=$(pkg-config --variable=libdir libcurl)
stub curl @rpath/libcurl.4.dylib "$libdir/libcurl.so"
ssl_libdir=$(pkg-config --variable=libdir openssl)
stub ssl @rpath/libssl.3.dylib "$ssl_libdir/libssl.so"
stub crypto @rpath/libcrypto.3.dylib "$ssl_libdir/libcrypto.so"

# ---- link and read the module -----------------------------------------------------------------
module=$build/_native.abi3.so
mapfile -t objs < <(find "$build/obj" -name '*.o' | sort)
$zig c++ -target "$target" -shared -undefined dynamic_lookup -dead_strip -fvisibility=hidden \
  "${objs[@]}" -L"$build/stubs" -lcurl -lssl -lcrypto -o "$module" >"$build/link.log" 2>&1 ||
  { cat "$build/link.log"; fail "the module does not link for $target"; }
"$tools/bin/python" - "$module" <<'PY' || fail "the module's symbols or libraries (above)"
import re, struct, sys

data = open(sys.argv[1], "rb").read()
magic, cpu, _, filetype, ncmds, _, flags, _ = struct.unpack_from("<IiiIIIII", data, 0)
if magic != 0xFEEDFACF or cpu != 0x0100000C or filetype not in (6, 8):
    sys.exit("not a 64-bit arm64 Mach-O dylib or bundle")
dylibs, symtab, at = [], None, 32
LOADS = {0xC, 0x80000018, 0x8000001F, 0x20, 0x80000023}  # load, weak, reexport, lazy, upward
for _ in range(ncmds):
    cmd, size = struct.unpack_from("<II", data, at)
    if cmd in LOADS:
        off = struct.unpack_from("<I", data, at + 8)[0]
        dylibs.append(data[at + off:at + size].split(b"\0")[0].decode())
    elif cmd == 0x2:
        symtab = struct.unpack_from("<IIII", data, at + 8)
    at += size
if symtab is None:
    sys.exit("no symbol table")
symoff, nsyms, stroff, _ = symtab
looked_up, bound, exported = [], {}, []
for i in range(nsyms):
    strx, ntype, _, desc, _ = struct.unpack_from("<IBBHQ", data, symoff + 16 * i)
    name = data[stroff + strx:data.index(b"\0", stroff + strx)].decode()
    if ntype & 0xE0 or not ntype & 0x1:  # debugging entries, local symbols
        continue
    if ntype & 0xE == 0:  # undefined
        # The library ordinal: 1.. a library loaded, else looked up in whatever is loaded
        # (0xFE, or 0 as zig's linker writes it), as in a flat namespace.
        ordinal = desc >> 8
        if 0 < ordinal <= len(dylibs) and flags & 0x80:
            bound[dylibs[ordinal - 1]] = bound.get(dylibs[ordinal - 1], 0) + 1
        else:
            looked_up.append(name)
    elif ntype & 0xE == 0xE and not ntype & 0x10:
        exported.append(name)
allowed = {"/usr/lib/libSystem.B.dylib", "@rpath/libcurl.4.dylib", "@rpath/libssl.3.dylib",
           "@rpath/libcrypto.3.dylib"}
bad = [n for n in looked_up if not re.match(r"_?_Py|_?Py_", n)]
if bad:
    print("symbols no library defines (not Python's):", " ".join(sorted(bad)))
if set(dylibs) - allowed:
    print("libraries outside the expected ones:", " ".join(sorted(set(dylibs) - allowed)))
if "_PyInit__native" not in exported:
    print("PyInit__native is not exported")
if bad or set(dylibs) - allowed or "_PyInit__native" not in exported:
    sys.exit(1)
print(f"{len(looked_up)} Python symbols looked up at load;",
      ", ".join(f"{d.rsplit('/', 1)[-1]} {n}" for d, n in sorted(bound.items())), "symbols bound")
PY
kind=$(file -b "$module" 2>/dev/null | cut -d, -f1 || true)
say "ok: $units units compiled and linked for $target: ${kind:-Mach-O arm64 dylib} ($module)"
