# Sourced by the scripts that run quarn's tests in a Debian root made with debootstrap
# (scripts/test-debian.sh and the others that use one): making the root once and keeping it in
# the user's cache folder, mounting what a run needs and undoing every mount on exit (also on
# failure), running commands in the root, and copying the checkout in.
#
#   . scripts/debian-root.sh
#   root_init SUITE [ARCH]     sets root (QUARN_ROOT_DIR, default ~/.cache/quarn/roots/SUITE, or
#                              SUITE-ARCH for another architecture than the host's), mirror and
#                              the exit trap, and takes the root's lock (one run per root)
#   root_make [ARGS...]        debootstrap's minimal root, unless it is there; ARGS go to
#                              debootstrap (--include=... and the like)
#   root_mount_host            /proc, /sys and /dev, the host's local CA certificates and its pip
#                              configuration (with the local directories it names, read-only)
#   bind SRC [ro]              SRC mounted at the same path in the root
#   in_root CMD...             CMD in the root, in a clean environment
#   root_copy_checkout [DEST]  the files git lists for the working tree (tracked and untracked,
#                              not ignored) into DEST in the root (default /root/quarn), afresh
#   root_bind_self             the root bound onto itself, for runs that make a private mount
#                              namespace in it (after the other mounts)
#
# Needs root, debootstrap and git; the caller sets `say` (its own message prefix) and jobs.
# Environment: QUARN_ROOT_DIR, QUARN_DEBIAN_MIRROR (default: the host's first Debian mirror, else
# deb.debian.org).

root_init() {
  local suite=$1 arch=${2:-}
  local host_arch
  host_arch=$(dpkg --print-architecture 2>/dev/null || echo amd64)
  root_suite=$suite
  root_arch=${arch:-$host_arch}
  local name=$suite
  [ "$root_arch" = "$host_arch" ] || name=$suite-$root_arch
  root=${QUARN_ROOT_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quarn/roots/$name}
  if [ "$(id -u)" != 0 ]; then echo "error: $0 needs root (debootstrap, chroot, mounts)" >&2; exit 1; fi
  local tool
  for tool in debootstrap git; do
    command -v "$tool" >/dev/null || { echo "error: $tool is not installed (apt-get install $tool)" >&2; exit 1; }
  done
  mirror=${QUARN_DEBIAN_MIRROR:-$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null |
    grep -o -m 1 -E 'https?://[^ ]*/debian/?( |$)' | tr -d ' ' || true)}
  mirror=${mirror:-http://deb.debian.org/debian}
  mounts=()
  trap root_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  mkdir -p "$(dirname "$root")"
  exec 9>"$root.lock"
  flock -n 9 || { say "waiting for another run with this root"; flock 9; }
  unmount_below "$root"
  unmount_below "$root.new"
}

# ---- mounts: every one is recorded and undone on exit, innermost first ----------------------
# Anything still mounted below a directory (a run killed before its clean-up), innermost first.
unmount_below() {
  local dir=$1 t
  while read -r t; do
    umount -R "$t" 2>/dev/null || umount -R -l "$t" || true
  done < <(awk -v d="$dir/" 'index($5, d) == 1 { print $5 }' /proc/self/mountinfo | sort -r)
}
root_cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount -R "${mounts[i]}" 2>/dev/null || umount -R -l "${mounts[i]}" || true
  done
  mounts=()
  unmount_below "$root"
}
bind() {  # bind SRC [ro]: SRC at the same path in the root
  local src=$1 dst=$root$1
  mkdir -p "$dst"
  mount --rbind "$src" "$dst"
  mount --make-rslave "$dst"
  mounts+=("$dst")
  if [ "${2:-}" = ro ]; then mount -o remount,bind,ro "$dst"; fi
}
# Runs a command in the root, in a clean environment plus the host's pip and trust-store
# variables (their paths hold the same files in the root).
in_root() {
  local env=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
             DEBIAN_FRONTEND=noninteractive QUARN_JOBS="$jobs")
  local v
  for v in $(compgen -e); do
    case "$v" in
      PIP_*|SSL_CERT_FILE|SSL_CERT_DIR|REQUESTS_CA_BUNDLE|CURL_CA_BUNDLE|CI|TERM|http_proxy|https_proxy|no_proxy|HTTP_PROXY|HTTPS_PROXY|NO_PROXY)
        env+=("$v=${!v}") ;;
    esac
  done
  chroot "$root" /usr/bin/env -i "${env[@]}" "$@"
}

# ---- the root: made once, then kept ---------------------------------------------------------
root_make() {
  [ -f "$root/.quarn-root-ready" ] && return 0
  local arch_args=()
  [ "$root_arch" = "$(dpkg --print-architecture 2>/dev/null || echo amd64)" ] || arch_args=(--arch="$root_arch")
  say "making the root in $root (debootstrap ${arch_args[*]} from $mirror)"
  rm -rf --one-file-system "$root" "$root.new"
  debootstrap --variant=minbase --include=ca-certificates "${arch_args[@]}" "$@" "$root_suite" "$root.new" "$mirror" \
    >"$root.new.log" 2>&1 ||
    { tail -n 30 "$root.new.log"; echo "error: debootstrap failed (log: $root.new.log)" >&2; exit 1; }
  # No service starts in the root when a package is installed (nginx's, for one).
  printf '#!/bin/sh\nexit 101\n' >"$root.new/usr/sbin/policy-rc.d"
  chmod 755 "$root.new/usr/sbin/policy-rc.d"
  touch "$root.new/.quarn-root-ready"
  mv "$root.new" "$root"
  rm -f "$root.new.log"
}

root_mount_host() {
  bind /proc
  bind /sys
  bind /dev
  # The host's trust store: its local CA certificates, added the Debian way, so that the root's
  # bundle keeps them when its ca-certificates package rebuilds it.
  if [ -d /usr/local/share/ca-certificates ]; then
    rm -rf "$root/usr/local/share/ca-certificates"
    mkdir -p "$root/usr/local/share"
    cp -rL /usr/local/share/ca-certificates "$root/usr/local/share/"
  fi
  # The host's pip configuration files, and the local files and directories they name
  # (find-links, file:// indexes, constraints): files copied, directories mounted read-only. A
  # file:// index is mounted with the directory that holds it, as its pages link to files beside it.
  local f dst path
  for f in /etc/pip.conf /etc/xdg/pip/pip.conf "$HOME/.config/pip/pip.conf" "$HOME/.pip/pip.conf" ${PIP_CONFIG_FILE:-}; do
    [ -f "$f" ] || continue
    dst=$root${f/#$HOME//root}
    mkdir -p "$(dirname "$dst")"
    cp "$f" "$dst"
  done
  local -A seen=()
  while read -r path; do
    case "$path" in
      file://*) path=${path#file://}; path=$(dirname "${path%/}") ;;
      /*) ;;
      *) continue ;;
    esac
    [ "$path" != / ] && [ -z "${seen[$path]:-}" ] || continue
    seen[$path]=1
    if [ -d "$path" ]; then bind "$path" ro
    elif [ -f "$path" ] && [ ! -e "$root$path" ]; then mkdir -p "$(dirname "$root$path")"; cp "$path" "$root$path"
    fi
  done < <({ "$PYTHON" -m pip config list 2>/dev/null | sed 's/^[^=]*=//'; env | sed -n 's/^PIP_[A-Z_]*=//p'; } |
           tr -d "'\"" | tr ' ' '\n')
}

root_copy_checkout() {
  local dest=$root${1:-/root/quarn}
  rm -rf --one-file-system "$dest"
  mkdir -p "$dest"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar -c --null -T - | tar -x -C "$dest"
}

# The root as a mount point of its own (bound onto itself with everything mounted below it), so
# that a private mount namespace can be made inside it (unshare -m changes the propagation of
# its /, which must be a mount point); undone on exit with the other mounts.
root_bind_self() {
  mount --rbind "$root" "$root"
  mount --make-rslave "$root"
  mounts+=("$root")
}
