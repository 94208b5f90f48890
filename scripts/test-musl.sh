#!/usr/bin/env bash
# The musllinux wheels on musl interpreters: a CPython 3.11 from Debian's python3.11 source
# package, built for each architecture against musl, and for each:
#   - pip installs quarn from DIST as it picks it from its tag (no index, wheels only): the
#     musllinux wheel, and it refuses the same file under a manylinux tag;
#   - the installed package imports and answers a call to a loopback server;
#   - the Python suite passes against the architecture's fixture twin.
# x86-64: built with Debian's musl-gcc (musl 1.2.3, packages musl, musl-dev and musl-tools) and
# run here, through the musl loader that the musl package installs. aarch64: cross-built with
# zig for aarch64-linux-musl and run under qemu's user-mode emulator (qemu-user-static with
# binfmt-support) in a small root holding the interpreter and the loader and C library from
# Debian's arm64 musl package; the tests whose measures the emulator falsifies are left out as in
# scripts/test-arm64.sh (QUARN_UNDER_EMULATION=qemu).
#
#   scripts/test-musl.sh DIST          (needs root)
#   scripts/test-musl.sh --prepare     only the interpreters, built when the cache lacks them
#
# DIST holds the musllinux release wheels (quarn-*-musllinux_*_x86_64.whl and ..._aarch64.whl;
# other wheels may sit beside them) and DIST/fixtures/ their fixture twins.
#
# zlib, OpenSSL and libffi (for the interpreter's zlib, ssl/hashlib and ctypes modules) are built
# as static libraries from Debian's source packages of the machine's release (the versions
# installed here when they are), with the same compiler as the interpreter: musl-gcc cannot link
# glibc's. Each interpreter is built once into the cache (QUARN_MUSL_CACHE, default
# ~/.cache/quarn/musl/python-ARCH-KEY, KEY a digest of its inputs: source versions, compiler, flags
# and the build steps themselves); the venvs are made afresh each run.
# Environment: QUARN_JOBS (compile jobs and test processes, default nproc), QUARN_QEMU_JOBS (test
# processes under the emulator, default QUARN_JOBS), QUARN_MUSL_CACHE, QUARN_MUSL_ARCHS (the
# architectures, default "x86_64 aarch64"; the aarch64 build needs the x86-64 interpreter, which
# is built for it either way).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/python-env.sh

usage() { echo "usage: $0 DIST | $0 --prepare" >&2; exit 2; }
prepare=0
if [ "${1:-}" = --prepare ]; then prepare=1; [ $# -eq 1 ] || usage; set -- .; fi
[ $# -eq 1 ] || usage
dist=$(realpath "$1")
jobs=${QUARN_JOBS:-$(nproc 2>/dev/null || echo 2)}
qjobs=${QUARN_QEMU_JOBS:-$jobs}
say() { echo "musl: $*"; }
t0=$SECONDS
took() { say "$1 took $((SECONDS - $2)) s"; }
git rev-parse --show-toplevel >/dev/null 2>&1 || { echo "error: not a git checkout" >&2; exit 1; }
[ "$(id -u)" = 0 ] || { echo "error: $0 needs root (binfmt_misc, chroot, mounts)" >&2; exit 1; }

read -r -a archs <<<"${QUARN_MUSL_ARCHS:-x86_64 aarch64}"
for arch in "${archs[@]}"; do
  case "$arch" in x86_64|aarch64) ;; *) echo "error: unknown architecture $arch in QUARN_MUSL_ARCHS" >&2; exit 2 ;; esac
done
# The wheels first, so that a missing one fails before minutes of set-up.
declare -A release=() fixture=()
if [ "$prepare" = 0 ]; then
  for arch in "${archs[@]}"; do
    for kind in release fixture; do
      if [ "$kind" = release ]; then d=$dist; else d=$dist/fixtures; fi
      shopt -s nullglob; found=("$d"/quarn-*-musllinux_*_"$arch".whl); shopt -u nullglob
      [ ${#found[@]} = 1 ] || { echo "error: expected one musllinux $arch wheel in $d, found ${#found[@]} (scripts/wheel.sh builds them)" >&2; exit 1; }
      if [ "$kind" = release ]; then release[$arch]=${found[0]}; else fixture[$arch]=${found[0]}; fi
    done
  done
fi

for pkg in musl musl-dev musl-tools qemu-user-static binfmt-support; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' ||
    { echo "error: $pkg is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
done

cache=${QUARN_MUSL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quarn/musl}
wheel_cache=${XDG_CACHE_HOME:-$HOME/.cache}/quarn/wheel-deps
mkdir -p "$cache"
python=$PYTHON
# Debian's sources through the private apt state (in this cache) and zig, from the wheel
# toolchain; the mount helpers of the Debian roots for the aarch64 root.
. scripts/zig-env.sh
. scripts/debian-root.sh
mounts=()
# Only the mounts this run made (bind records them), innermost first.
musl_cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount -R "${mounts[i]}" 2>/dev/null || umount -R -l "${mounts[i]}" || true
  done
  mounts=()
}
trap musl_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# ---- the interpreters' inputs ---------------------------------------------------------------
# The source version of the package installed here, or "" (then the newest the release lists).
installed_source() { dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true; }
src_python=$(installed_source python3.11)
src_zlib=$(installed_source zlib1g)
src_ffi=$(installed_source libffi8)
src_ssl=$(installed_source libssl3)
musl_ver=$(dpkg-query -W -f='${Version}' musl-dev)
musl_release=$host_release     # Debian's arm64 musl package of the machine's release
prefix_in_root=/opt/python3.11  # the aarch64 interpreter's place in its root

# A compiler wrapper for ARCH in DIR/bin (cc, ar, ranlib). CPython's configure asks the compiler
# for its multiarch name and insists that it matches the C library's triplet; gcc answers glibc's.
# zig links musl statically unless told otherwise (an interpreter that loads no module).
# zig's clang makes errors of what older C allowed and these versions of Debian's sources still
# do in places (libffi's trampolines); a source's own -Werror flags come later and still hold.
# musl-gcc's headers are musl's alone: the kernel's (linux/, asm/) come from the machine's
# linux-libc-dev, as a musl distribution ships them beside its C library.
cc_wrappers() {
  local arch=$1 dir=$2
  mkdir -p "$dir/bin" "$dir/kernel-include"
  if [ "$arch" = x86_64 ]; then
    ln -sfn /usr/include/linux "$dir/kernel-include/linux"
    ln -sfn /usr/include/asm-generic "$dir/kernel-include/asm-generic"
    ln -sfn /usr/include/x86_64-linux-gnu/asm "$dir/kernel-include/asm"
    printf '#!/bin/sh\nfor a; do case "$a" in -print-multiarch|--print-multiarch) echo x86_64-linux-musl; exit 0 ;; esac; done\nexec musl-gcc -isystem %s "$@"\n' \
      "$dir/kernel-include" > "$dir/bin/cc"
    ln -sfn /usr/bin/ar "$dir/bin/ar"
    ln -sfn /usr/bin/ranlib "$dir/bin/ranlib"
  else
    printf '#!/bin/sh\nfor a; do case "$a" in -print-multiarch|--print-multiarch) echo aarch64-linux-musl; exit 0 ;; esac; done\nexec "%s" cc -target aarch64-linux-musl -mcpu=baseline %s "$@"\n' \
      "$zig" "-dynamic -Wno-error=implicit-function-declaration -Wno-error=incompatible-function-pointer-types -Wno-error=int-conversion" \
      > "$dir/bin/cc"
    printf '#!/bin/sh\nexec "%s" ar "$@"\n' "$zig" > "$dir/bin/ar"
    printf '#!/bin/sh\nexec "%s" ranlib "$@"\n' "$zig" > "$dir/bin/ranlib"
  fi
  chmod +x "$dir/bin/cc" "$dir/bin/ar" "$dir/bin/ranlib" 2>/dev/null || true
}

# The functions in C library function names that musl 1.2.3 lacks and zig's newer musl has: CPython's
# configure would find them in zig's C library and the 1.2.3 loader would refuse the interpreter.
newer_musl_functions=(preadv2 pwritev2)

# zlib, libffi and OpenSSL, static and position-independent (linked into the interpreter's
# loadable modules), into DEPS; HOST is the configure triplet.
build_deps() {
  local arch=$1 work=$2 deps=$3 host=$4 cc=$2/bin/cc
  (cd "$work/zlib" && CC=$cc AR="$work/bin/ar" CFLAGS="-O2 -fPIC" ./configure --static --prefix="$deps" &&
     make -j "$jobs" && make install) > "$work/zlib.log" 2>&1 || { tail -n 30 "$work/zlib.log"; return 1; }
  (cd "$work/libffi" && ./configure --host="$host" --prefix="$deps" --libdir="$deps/lib" --disable-shared \
     --enable-static --with-pic --disable-docs --disable-multi-os-directory CC="$cc" AR="$work/bin/ar" RANLIB="$work/bin/ranlib" &&
     make -j "$jobs" && make install) > "$work/libffi.log" 2>&1 || { tail -n 30 "$work/libffi.log"; return 1; }
  # OpenSSL's directory is Debian's (/usr/lib/ssl): the machine's configuration and trust store
  # (x86-64); the aarch64 root has neither, and the suite trusts its own certificate by file.
  (cd "$work/openssl" && ./Configure "linux-$arch" no-shared no-tests no-afalgeng -fPIC \
     --prefix="$deps" --libdir=lib --openssldir=/usr/lib/ssl CC="$cc" AR="$work/bin/ar" RANLIB="$work/bin/ranlib" &&
     make -j "$jobs" build_sw && make install_dev && cp apps/openssl "$deps/openssl") > "$work/openssl.log" 2>&1 ||
    { tail -n 30 "$work/openssl.log"; return 1; }
}

# CPython into PREFIX (under DESTDIR when given), with the dependencies in DEPS; BUILD_PY is the
# build machine's interpreter of the same version for a cross build ("" for a native one).
build_python() {
  local arch=$1 work=$2 deps=$3 host=$4 prefix=$5 destdir=$6 build_py=$7 cross=()
  if [ -n "$build_py" ]; then
    # The build machine named as musl's: this CPython's configure takes the C library of the
    # platform triplet from the build machine's name, not from the host's.
    cross=(--build=x86_64-pc-linux-musl --host="$host" --with-build-python="$build_py"
           ac_cv_file__dev_ptmx=yes ac_cv_file__dev_ptc=no)
    local f; for f in "${newer_musl_functions[@]}"; do cross+=("ac_cv_func_$f=no"); done
  fi
  # Only the static libraries built here: nothing of the machine's own (glibc's) libraries, and
  # none of the modules whose libraries are not built (their headers would be glibc's). Debian's
  # security fix to pyexpat uses the interpreter's internal headers, which Debian's own build
  # allows by building the module in; built as a loadable module here, it is told it is one of
  # the interpreter's own. Debian's musl exports no crypt functions (zig's does): no crypt module.
  # Debian's install names the build's configuration data by the multiarch name alone, which a
  # cross build names with the system's name too. CPython's own test suite and test modules are
  # neither built nor installed.
  local m na=()
  for m in readline _curses _curses_panel _dbm _gdbm _tkinter nis _sqlite3 _bz2 _lzma _uuid _crypt; do
    na+=("py_cv_module_$m=n/a")
  done
  (cd "$work/python" &&
     PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig PKG_CONFIG_PATH="" ./configure --prefix="$prefix" --without-ensurepip --disable-test-modules \
       --with-openssl="$deps" "${cross[@]}" "${na[@]}" CC="$work/bin/cc" AR="$work/bin/ar" RANLIB="$work/bin/ranlib" \
       CPPFLAGS="-I$deps/include" LDFLAGS="-L$deps/lib" &&
     sed -i 's|^MODULE_PYEXPAT_CFLAGS=.*|& -DPy_BUILD_CORE_MODULE|' Makefile &&
     make -j "$jobs" &&
     { [ -z "$build_py" ] || cp "$(cat pybuilddir.txt)/_sysconfigdata__linux_$host.py" "$(cat pybuilddir.txt)/_sysconfigdata__$host.py"; } &&
     make install DESTDIR="$destdir") > "$work/python.log" 2>&1 ||
    { tail -n 40 "$work/python.log"; return 1; }
}

# The modules the suite and pip need, present: a missing optional module is only a line in
# CPython's build log.
check_python='
import ctypes, decimal, ensurepip, hashlib, json, pyexpat, select, socket, ssl, sys, venv, zlib
assert ctypes.CDLL(None).getpid() > 0
assert zlib.decompress(zlib.compress(b"quarn")) == b"quarn"
hashlib.sha256(b"").hexdigest()
ssl.create_default_context()
print("built:", sys.version.split()[0], "with", ssl.OPENSSL_VERSION, "; zlib", zlib.ZLIB_RUNTIME_VERSION,
      "; pip", ensurepip.version())
'

# Sets dir to ARCH's interpreter in the cache, building it when the cache lacks it.
python_for() {
  local arch=$1 key work deps start destdir="" prefix build_py="" host
  key=$(printf '%s\n' "$arch" "python3.11 $src_python" "zlib $src_zlib" "libffi $src_ffi" "openssl $src_ssl" \
          "$(if [ "$arch" = x86_64 ]; then echo "musl-gcc $musl_ver $(gcc -dumpfullversion)"; else echo "zig $zig_version $musl_release"; fi)" \
          "${newer_musl_functions[*]}" "$(declare -f cc_wrappers build_deps build_python)" | sha256sum | cut -c1-16)
  dir=$cache/python-$arch-$key
  [ -f "$dir/.done" ] && return 0
  exec 8>"$cache/.lock"
  flock -n 8 || { say "waiting for another build using $cache"; flock 8; }
  if [ -f "$dir/.done" ]; then flock -u 8; return 0; fi
  start=$SECONDS
  work=$cache/work-$arch-$key
  rm -rf "$work" "$dir"
  mkdir -p "$work"
  if [ "$arch" = x86_64 ]; then
    host=x86_64-linux-musl; prefix=$dir/python
  else
    host=aarch64-linux-musl; prefix=$prefix_in_root; destdir=$dir/root
    build_py=${pydir[x86_64]}/python/bin/python3.11
    local saved=$cache; cache=$wheel_cache; zig_tools; cache=$saved
    musl_root "$dir/root"
  fi
  cc_wrappers "$arch" "$work"
  debian_source zlib "$work/zlib" "$host_suites" "$src_zlib"
  debian_source libffi "$work/libffi" "$host_suites" "$src_ffi"
  debian_source openssl "$work/openssl" "$host_suites" "$src_ssl"
  debian_source python3.11 "$work/python" "$host_suites" "$src_python"
  say "$arch: building zlib, libffi and OpenSSL (static) and CPython with $("$work/bin/cc" --version | head -n 1), $jobs jobs"
  build_deps "$arch" "$work" "$work/deps" "$host" || { say "$arch: the libraries' build failed (logs in $work)"; exit 1; }
  # A cross build of CPython reads the host's objects with readelf, which binutils' reads for any
  # architecture, and cannot run its check of getaddrinfo (musl's has none of the bugs it seeks);
  # zig's clang refuses __DATE__ (in the build information) unless told otherwise.
  if [ "$arch" = x86_64 ]; then
    build_python "$arch" "$work" "$work/deps" "$host" "$prefix" "$destdir" "$build_py"
  else
    READELF=$(command -v readelf) ac_cv_buggy_getaddrinfo=no CFLAGS=-Wno-error=date-time \
      build_python "$arch" "$work" "$work/deps" "$host" "$prefix" "$destdir" "$build_py"
  fi || { say "$arch: the CPython build failed (log: $work/python.log)"; exit 1; }
  # The openssl program beside the interpreter: the suite makes its test certificates with it.
  cp "$work/deps/openssl" "$destdir$prefix/bin/openssl"
  if [ "$arch" = aarch64 ]; then check_symbols "$dir/root"; fi
  # Mounted here, not in the pipeline's subshell, so that the exit trap undoes the mounts.
  mount_root "$arch" "$dir"
  run_python "$arch" "$dir" -c "$check_python" | sed "s/^/musl: $arch: /"
  rm -rf "$work"
  touch "$dir/.done"
  flock -u 8
  took "$arch: building the interpreter" "$start"
}

# ---- aarch64: the root, and programs run in it -----------------------------------------------
# The root holds the loader and C library of Debian's arm64 musl package (downloaded through a
# private apt state for arm64 with the machine's own sources), the interpreter, /etc's name
# files and a /tmp; /proc, /sys and /dev are mounted for each run.
musl_root() {
  local r=$1 state=$cache/apt-arm64 f n=0 deb
  rm -rf "$state"
  mkdir -p "$state/sources" "$state/lists/partial" "$state/cache/archives/partial" "$r/etc" "$r/tmp" "$r/root"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    n=$((n + 1)); cp "$f" "$state/sources/$n.${f##*.}"
  done
  local opts=(-q -o APT::Architecture=arm64 -o APT::Architectures::=arm64 -o Dir::Etc::SourceList=/dev/null
              -o Dir::Etc::SourceParts="$state/sources" -o Dir::State::Lists="$state/lists"
              -o Dir::State::Status=/dev/null -o Dir::Cache="$state/cache")
  apt-get "${opts[@]}" update >"$state/update.log" 2>&1 || { cat "$state/update.log"; say "apt-get update for arm64 failed"; exit 1; }
  (cd "$state" && apt-get "${opts[@]}" download musl:arm64 >"$state/download.log" 2>&1) ||
    { cat "$state/download.log"; say "cannot download Debian's arm64 musl package"; exit 1; }
  deb=$(ls "$state"/musl_*_arm64.deb)
  dpkg-deb -x "$deb" "$r"
  say "aarch64: loader and C library from $(basename "$deb")"
  chmod 1777 "$r/tmp"
  rm -rf "$state"
}
# Every C library function the interpreter and its modules need is one that the root's musl
# exports (zig's own musl is newer: see newer_musl_functions).
check_symbols() {
  local r=$1 libc missing
  libc=$r/lib/aarch64-linux-musl/libc.so
  [ -f "$libc" ] || { say "aarch64: no $libc in Debian's arm64 musl package"; exit 1; }
  missing=$(comm -23 \
    <(find "$r$prefix_in_root" -type f \( -name '*.so' -o -name python3.11 \) -print0 |
        xargs -0 readelf -W --dyn-syms 2>/dev/null | awk '$7 == "UND" && $8 != "" { sub(/@.*/, "", $8); print $8 }' | sort -u) \
    <(readelf -W --dyn-syms "$libc" | awk '$7 != "UND" && $8 != "" { sub(/@.*/, "", $8); print $8 }' | sort -u) |
    grep -v -E '^(_ITM_|__gmon_start__|_Py|Py)' || true)
  [ -z "$missing" ] || { say "aarch64: the interpreter needs what Debian's musl $musl_ver lacks: $(echo $missing)"; exit 1; }
}
# Mounts for running in ARCH's root (nothing for x86_64): /proc, /sys and /dev, the machine's pip
# configuration with what it names and its trust store (pip's own downloads), its name files.
mount_root() {
  [ "$1" = aarch64 ] || return 0
  root=$2/root
  [ ${#mounts[@]} = 0 ] || return 0
  root_mount_host
  bind /etc/ssl ro
  # The openssl program the suite makes its test certificates with reads its configuration at
  # Debian's path.
  mkdir -p "$root/usr/lib/ssl"; ln -sfn /etc/ssl/openssl.cnf "$root/usr/lib/ssl/openssl.cnf"
  cp /etc/hosts /etc/resolv.conf "$root/etc/"
}
# Runs ARCH's program CMD... with the interpreter in directory D, in a clean environment plus the
# machine's pip and proxy variables (none of pip's when isolate=1: pip then sees DIST alone) and
# those in extra_env.
isolate=0
extra_env=()
in_musl() {
  local arch=$1 d=$2; shift 2
  local env=(LANG=C.UTF-8 PIP_DISABLE_PIP_VERSION_CHECK=1 "${extra_env[@]}") v
  if [ "$isolate" = 1 ]; then env+=(PIP_CONFIG_FILE=/dev/null); fi
  for v in $(compgen -e); do
    case "$v" in
      PIP_DISABLE_PIP_VERSION_CHECK) ;;
      PIP_*) [ "$isolate" = 1 ] || env+=("$v=${!v}") ;;
      SSL_CERT_FILE|SSL_CERT_DIR|http_proxy|https_proxy|no_proxy|HTTP_PROXY|HTTPS_PROXY|NO_PROXY|CI|TERM) env+=("$v=${!v}") ;;
    esac
  done
  if [ "$arch" = x86_64 ]; then
    env -i "${env[@]}" HOME="$HOME" PATH="$d/python/bin:/usr/local/bin:/usr/bin:/bin" "$@"
  else
    env -i "${env[@]}" HOME=/root PATH="$prefix_in_root/bin" "$(command -v chroot)" "$d/root" "$@"
  fi
}
run_python() {
  local arch=$1 d=$2; shift 2
  if [ "$arch" = x86_64 ]; then in_musl "$arch" "$d" "$d/python/bin/python3.11" "$@"
  else mount_root aarch64 "$d"; in_musl "$arch" "$d" "$prefix_in_root/bin/python3.11" "$@"; fi
}

# ---- aarch64 programs run here: qemu's handler registered with binfmt_misc -------------------
binfmt_check() {
  if ! mountpoint -q /proc/sys/fs/binfmt_misc; then mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc; fi
  if [ "$(head -n 1 /proc/sys/fs/binfmt_misc/qemu-aarch64 2>/dev/null)" != enabled ]; then
    say "enabling the qemu-aarch64 handler"
    update-binfmts --enable qemu-aarch64
  fi
}

binfmt_check
declare -A pydir=()
for arch in x86_64 aarch64; do
  [[ " ${archs[*]} " == *" $arch "* ]] || [ "$arch" = x86_64 ] || continue
  python_for "$arch"
  pydir[$arch]=$dir
  say "$arch: interpreter $dir"
done
if [ "$prepare" = 1 ]; then say "interpreters ready in $((SECONDS - t0)) s"; exit 0; fi

# ---- on each interpreter: the release wheel as pip picks it, then the suite -----------------
# pytest in directory DIR (there is no shell in the aarch64 root to change to it).
pytest_in='import os, sys; os.chdir(sys.argv.pop(1)); import pytest; sys.exit(pytest.main(sys.argv[1:]))'
suite_spec=$(printf 'pytest\npytest-xdist\n'; grep -v '^\s*#' tests/requirements.txt | sed '/^\s*$/d')

failed=()
test_on() {
  local arch=$1 d=${pydir[$1]} r="" w py t name chosen tag renamed n rc=0 venv
  if [ "$arch" = x86_64 ]; then
    w=$cache/run-x86_64; py=$d/python/bin/python3.11; venv=$d/venv-suite; n=$jobs
    # pyenv's interpreters, which some tests run beside this one, are glibc's: the musl wheel
    # loads in none of them (the aarch64 root has none).
    extra_env=(PYENV_ROOT=$w/no-pyenv)
  else
    w=/tmp/quarn-musl; py=$prefix_in_root/bin/python3.11; venv=/opt/venv-suite; n=$qjobs
    extra_env=(QUARN_UNDER_EMULATION=qemu)
    mount_root aarch64 "$d"
  fi
  r=${root:-}; [ "$arch" = aarch64 ] || r=""
  local musl; musl=$(in_musl "$arch" "$d" "$py" -c 'import os, re, subprocess, sys
print(re.search(r"Version (\S+)", subprocess.run([os.path.realpath("/lib/ld-musl-'"$arch"'.so.1")], stderr=subprocess.PIPE, text=True).stderr).group(1))')
  say "$arch: $(in_musl "$arch" "$d" "$py" --version) on musl $musl$([ "$arch" = x86_64 ] || echo " (under qemu)")"
  rm -rf "$r$w"
  mkdir -p "$r$w/dist" "$r$w/fixtures" "$r$w/renamed"
  cp "$dist"/*.whl "$r$w/dist/"
  cp "${fixture[$arch]}" "$r$w/fixtures/"
  (root=$r; root_copy_checkout "$w/quarn")

  # The release wheel, as pip picks it from DIST alone.
  t=$SECONDS
  isolate=1 in_musl "$arch" "$d" "$py" -m venv --clear "$w/venv-release"
  isolate=1 in_musl "$arch" "$d" "$w/venv-release/bin/python" -m pip install --no-index --only-binary :all: \
    --find-links "$w/dist" quarn > "$r$w/pip.log" 2>&1 || { cat "$r$w/pip.log"; say "$arch: pip did not install quarn from $dist"; return 1; }
  chosen=$(sed -n 's|^Processing \(.*\.whl\)$|\1|p' "$r$w/pip.log")
  name=$(basename "${release[$arch]}")
  [ "$(basename "$chosen")" = "$name" ] || { cat "$r$w/pip.log"; say "$arch: pip chose ${chosen:-nothing}, not $name"; return 1; }
  tag=${name%.whl}; tag=${tag##*-}
  say "$arch: pip chose $name (platform tag $tag) among $(ls "$r$w/dist" | wc -l) wheels"
  # Refused under a glibc tag: the same file renamed (pip judges by the name), and the manylinux
  # wheel of the architecture when DIST has one.
  cp "${release[$arch]}" "$r$w/renamed/${name%-*}-manylinux_2_17_$arch.manylinux2014_$arch.whl"
  local refuse=("$w/renamed") m what
  shopt -s nullglob
  for m in "$dist"/quarn-*-manylinux*_"$arch".whl; do
    mkdir -p "$r$w/manylinux"; cp "$m" "$r$w/manylinux/"; refuse+=("$w/manylinux")
  done
  shopt -u nullglob
  for m in "${refuse[@]}"; do
    if isolate=1 in_musl "$arch" "$d" "$w/venv-release/bin/python" -m pip download -q --no-deps --no-index \
         --only-binary :all: --find-links "$m" -d "$m/got" quarn >/dev/null 2>&1; then
      say "$arch: pip on musl accepted $(ls "$r$m/got"): a manylinux wheel"; return 1
    fi
    if [ "$m" = "$w/renamed" ]; then what="the same wheel renamed"; else what="DIST's manylinux wheel"; fi
    say "$arch: pip refuses $what, $(cd "$r$m" && ls *.whl)"
  done
  in_musl "$arch" "$d" "$w/venv-release/bin/python" "$w/quarn/tests/wheel/loopback_call.py" | sed "s/^/musl: $arch: /" ||
    { say "$arch: the release wheel $name does not import or answer (above)"; return 1; }
  took "$arch: installing and calling the release wheel" "$t"

  # The suite's venv, kept with the interpreter, made again when what it holds changes.
  t=$SECONDS
  if [ "$(cat "$r$venv/.quarn-spec" 2>/dev/null)" != "$suite_spec" ]; then
    say "$arch: making the suite's venv: $(echo $suite_spec)"
    rm -rf "$r$venv"
    in_musl "$arch" "$d" "$py" -m venv "$venv"
    printf '%s\n' "$suite_spec" > "$r$w/spec.txt"
    in_musl "$arch" "$d" "$venv/bin/python" -m pip install -q -r "$w/spec.txt"
    printf '%s' "$suite_spec" > "$r$venv/.quarn-spec"
  fi
  isolate=1 in_musl "$arch" "$d" "$venv/bin/python" -m pip install -q --no-deps --no-index --only-binary :all: \
    --force-reinstall --find-links "$w/fixtures" quarn
  in_musl "$arch" "$d" "$venv/bin/python" -c 'import quarn._native._testing' ||
    { say "$arch: the wheel in $dist/fixtures has no test fixture module"; return 1; }
  took "$arch: the suite's venv and the fixture twin" "$t"
  t=$SECONDS
  say "$arch: the Python suite against $(basename "${fixture[$arch]}"), $n processes"
  in_musl "$arch" "$d" "$venv/bin/python" -c "$pytest_in" "$w/quarn/tests/python" -q -p no:cacheprovider -rs -n "$n" ||
    rc=$?
  took "$arch: the Python suite" "$t"
  return "$rc"
}

for arch in "${archs[@]}"; do
  test_on "$arch" || failed+=("$arch")
  musl_cleanup
done
took "the musl step" "$t0"
if [ ${#failed[@]} -gt 0 ]; then echo "musl: FAILED on ${failed[*]}" >&2; exit 1; fi
say "passed"
