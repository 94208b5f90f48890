#!/usr/bin/env bash
# Links a macOS shared object (a module or a dynamic library) from a compiler driver's link line,
# for the macOS targets' C++ compiler wrapper (scripts/zig-env.sh copies this file beside it):
#
#   ld-module ZIG TARGET CFLAGS ARCH MIN SDK LD64 LIBSYSTEM_TBD -- DRIVER-ARGS...
#
# zig's own Mach-O linker is not fit for the extension: it refuses -exported_symbol, ignores an
# exported symbols list (the module would export thousands of symbols, the C++ runtime's
# operator new and delete among them, as weak definitions that the macOS loader coalesces across
# every image in the process) and leaves weak bindings. So the objects and archives are linked by
# LLVM's ld64.lld (LD64) for ARCH (arm64 or x86_64) and the oldest system MIN against SDK,
# with the C++ runtime zig builds for the target (libc++ and libc++abi, found from a small link of
# zig's own with the same flags) and zig's stub of libSystem (LIBSYSTEM_TBD), the one library the
# object may load. The compiler's builtins (128-bit division and the like) and the string
# functions come from libSystem (its libcompiler_rt and libsystem_platform), as with the system's
# own toolchain: zig's compiler runtime is one object that also defines memcpy, memset, strlen
# and the rest for the baseline CPU, which would take the place of the system's tuned ones. A
# symbol that neither defines is left to the loader (-undefined dynamic_lookup, for Python's),
# which the wheels' Mach-O floor refuses. ld64.lld signs arm64 output ad hoc, as the system's
# linker does (macOS refuses unsigned arm64 code).
#
# Of the driver's arguments, the objects, archives, -L and -l, -o and what -Wl, and -Xlinker pass
# go to the linker; -shared and -dynamiclib make a dynamic library, -bundle a module; the
# compiler's own flags are dropped. Debugging entries and local symbols are left out of the
# output (-S -x), as a release build's install would strip them.
set -euo pipefail
zig=$1 target=$2 cflags=$3 arch=$4 min=$5 sdk=$6 ld64=$7 tbd=$8
shift 8
[ "${1:-}" = -- ] || { echo "ld-module: usage: ld-module ZIG TARGET CFLAGS ARCH MIN SDK LD64 TBD -- ARGS..." >&2; exit 2; }
shift

out="" kind="" args=()
while [ $# -gt 0 ]; do
  case "$1" in
    -o) out=$2; shift ;;
    -o*) out=${1#-o} ;;
    -bundle) kind=-bundle ;;
    -shared|-dynamiclib) kind=-dylib ;;
    -Wl,*) IFS=, read -r -a words <<< "${1#-Wl,}"; args+=("${words[@]}") ;;
    -Xlinker) args+=("$2"); shift ;;
    -L|-l|-framework) args+=("$1" "$2"); shift ;;
    -L*|-l*) args+=("$1") ;;
    # Compiler flags with a separate value.
    -target|-arch|-Xclang|-isystem|-I|-include|-MF|-MT|-MQ|-isysroot) shift ;;
    -*) ;;
    *) args+=("$1") ;;
  esac
  shift
done
[ -n "$out" ] && [ -n "$kind" ] || { echo "ld-module: no output or no kind of shared object in the link line" >&2; exit 2; }

# The C++ runtime zig links for this target and these flags (built once into zig's cache).
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '#include <string>\nstd::string quarn_probe(int n) { return std::to_string(n); }\n' > "$probe/probe.cpp"
# shellcheck disable=SC2086
line=$("$zig" c++ -target "$target" $cflags -shared -v "$probe/probe.cpp" -o "$probe/probe.dylib" 2>&1 | sed -n 's/^zig ld //p' | tail -n 1)
runtime=()
for name in libc++.a libc++abi.a; do
  path=""
  for word in $line; do case "$word" in */"$name") path=$word ;; esac; done
  [ -n "$path" ] && [ -f "$path" ] || { echo "ld-module: zig's link for $target names no $name: $line" >&2; exit 1; }
  runtime+=("$path")
done

exec "$ld64" -arch "$arch" -platform_version macos "$min" "$sdk" "$kind" -o "$out" "${args[@]}" \
  "${runtime[@]}" "$tbd" -S -x
