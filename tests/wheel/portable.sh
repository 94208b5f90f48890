#!/usr/bin/env bash
# The release wheel as another Linux machine sees it. In a private mount namespace (root and
# unshare needed; skipped otherwise) the system's libcurl, libsimdjson and OpenSSL libraries and
# their development files are hidden, and the trust store lives only at Fedora's path
# (/etc/pki/tls/certs/ca-bundle.crt, holding a test CA; /etc/ssl and OpenSSL's compiled-in
# directory are gone). There, for the oldest and the newest CPython of pyenv (3.10 and later),
# a fresh venv installs the wheel and check.py imports it, makes one HTTPS call to a loopback
# server whose certificate only that bundle trusts and round-trips a model through pickle. The
# same call goes to two TLS 1.3 servers with that certificate, one accepting only the hybrid
# post-quantum key exchange X25519MLKEM768 and one only X25519: the openssl program built with
# the wheel's OpenSSL (scripts/wheel.sh keeps it as build/wheel/openssl) serving a canned reply.
#
#   tests/wheel/portable.sh WHEEL
# Environment: PYENV_ROOT (default ~/.pyenv), QUARN_PORTABLE_PYTHONS (interpreters to use
# instead of pyenv's oldest and newest, separated by blanks), QUARN_PORTABLE_OPENSSL (the
# openssl program for those two servers instead of build/wheel/openssl).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
unset PYTHONPATH
bundle=/etc/pki/tls/certs/ca-bundle.crt

if [ "${1:-}" = --inside ]; then
  # ---- inside the namespace: hide, move, then check each interpreter ------------------------
  tmp=$2; wheel=$3; ports=$4; shift 4
  empty_file=$tmp/empty; empty_dir=$tmp/empty.d
  : > "$empty_file"; mkdir -p "$empty_dir"
  hidden=0
  while IFS= read -r f; do
    mount --bind "$empty_file" "$f"; hidden=$((hidden + 1))
  done < <(find /usr/lib /usr/local/lib -xdev -type f \( -name 'libcurl*' -o -name 'libsimdjson*' \
             -o -name 'libssl*' -o -name 'libcrypto*' -o -name 'libcurl.pc' -o -name 'simdjson.pc' \
             -o -name 'openssl.pc' -o -name 'libssl.pc' -o -name 'libcrypto.pc' \) 2>/dev/null)
  # Debian's multiarch directory for this machine (x86_64-linux-gnu, aarch64-linux-gnu), also
  # where dpkg-dev is not installed.
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo "$(uname -m)-linux-gnu")
  for d in /usr/include/curl /usr/include/$multiarch/curl /usr/include/openssl \
           /usr/include/$multiarch/openssl /usr/lib/$multiarch/cmake/simdjson /usr/lib/ssl; do
    if [ -d "$d" ]; then mount --bind "$empty_dir" "$d"; hidden=$((hidden + 1)); fi
  done
  for f in /usr/include/simdjson.h; do
    if [ -f "$f" ]; then mount --bind "$empty_file" "$f"; hidden=$((hidden + 1)); fi
  done
  # A private /etc without /etc/ssl, its trust store at the Fedora path only.
  cp -a /etc "$tmp/etc"
  rm -rf "$tmp/etc/ssl"
  mkdir -p "$tmp$(dirname "$bundle")"
  cp "$tmp/ca.pem" "$tmp$bundle"
  mount --bind "$tmp/etc" /etc
  echo "portable: hid $hidden system library and development paths; trust store only at $bundle"
  if python3 -c 'import ctypes; ctypes.CDLL("libcurl.so.4")' 2>/dev/null; then
    echo "portable: libcurl is still loadable; the hiding failed" >&2; exit 1
  fi
  unset SSL_CERT_FILE SSL_CERT_DIR
  export PIP_CONFIG_FILE=/dev/null PIP_DISABLE_PIP_VERSION_CHECK=1 PIP_NO_INDEX=1
  for py in "$@"; do
    venv=$tmp/venv-$(basename "$(dirname "$(dirname "$py")")")
    "$py" -m venv "$venv"
    "$venv/bin/python" -m pip install -q --no-deps "$wheel"
    (cd "$tmp" && "$venv/bin/python" "$here/check.py" $ports "$bundle")
  done
  exit 0
fi

wheel=$(realpath "${1:?usage: portable.sh WHEEL}")
if [ "$(id -u)" != 0 ] || ! unshare -m true 2>/dev/null; then
  echo "portable: SKIPPED: hiding the system libraries needs root and a private mount namespace (unshare -m)"
  exit 0
fi
openssl_app=${QUARN_PORTABLE_OPENSSL:-$here/../../build/wheel/openssl}
if [ ! -x "$openssl_app" ]; then
  echo "portable: no openssl program at $openssl_app (scripts/wheel.sh builds it; or set QUARN_PORTABLE_OPENSSL)" >&2
  exit 1
fi

if [ -n "${QUARN_PORTABLE_PYTHONS:-}" ]; then
  read -r -a pythons <<< "$QUARN_PORTABLE_PYTHONS"
else
  pyenv_root=${PYENV_ROOT:-$HOME/.pyenv}
  versions=()
  for d in "$pyenv_root"/versions/3.*; do
    v=$(basename "$d")
    # CPython 3.10 and later (the wheel's floor), each with an interpreter.
    if [[ "$v" =~ ^3\.([0-9]+)\.[0-9]+$ ]] && [ "${BASH_REMATCH[1]}" -ge 10 ] && [ -x "$d/bin/python3" ]; then
      versions+=("$v")
    fi
  done
  if [ ${#versions[@]} -eq 0 ]; then
    echo "portable: SKIPPED: no CPython 3.10 or later under $pyenv_root/versions"
    exit 0
  fi
  mapfile -t sorted < <(printf '%s\n' "${versions[@]}" | sort -V)
  pythons=("$pyenv_root/versions/${sorted[0]}/bin/python3")
  if [ ${#sorted[@]} -gt 1 ]; then pythons+=("$pyenv_root/versions/${sorted[-1]}/bin/python3"); fi
  if [ ${#sorted[@]} -lt 2 ]; then echo "portable: only CPython ${sorted[0]} is available: checking that one"; fi
fi

tmp=$(mktemp -d /tmp/quarn-portable-XXXXXX)
servers=()
cleanup() {
  local pid
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# A test CA, a server certificate for 127.0.0.1 it signs, and a stranger nobody trusts.
ossl() { openssl "$@" >/dev/null 2>&1; }
ossl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=quarn portable test CA" \
  -keyout "$tmp/ca.key" -out "$tmp/ca.pem"
ossl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout "$tmp/server.key" -out "$tmp/server.csr"
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' > "$tmp/server.ext"
ossl x509 -req -in "$tmp/server.csr" -CA "$tmp/ca.pem" -CAkey "$tmp/ca.key" -CAcreateserial -days 2 \
  -extfile "$tmp/server.ext" -out "$tmp/server.pem"
ossl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" \
  -keyout "$tmp/stranger.key" -out "$tmp/stranger.pem"

# started PID COMMAND...: waits until COMMAND succeeds, as long as the server PID takes to start
# (it fails at once when that process has ended, and after a minute against a hang).
started() {
  local pid=$1 i; shift
  for i in $(seq 1200); do
    if "$@"; then return 0; fi
    kill -0 "$pid" 2>/dev/null || { "$@"; return; }
    sleep 0.05
  done
  return 1
}
accepting() { grep -q '^ACCEPT ' "$tmp/$1.out" 2>/dev/null; }

python3 "$here/serve.py" "$tmp" &
servers+=($!)
started "$!" test -f "$tmp/ports" || { echo "portable: the loopback servers did not start" >&2; exit 1; }
ports=$(cat "$tmp/ports")

# The TLS 1.3 servers of one key exchange group each. In its HTTP mode the openssl server
# answers a GET with the file the request path names, relative to its working directory, that
# file holding the whole reply.
mkdir -p "$tmp/www/stable"
body='[{"symbol":"AAPL","price":232.8,"change":4.79,"volume":44489128}]'
printf 'HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s' \
  "${#body}" "$body" > "$tmp/www/stable/quote-short?symbol=AAPL"
groups=(X25519MLKEM768 X25519)
declare -A server_of
for group in "${groups[@]}"; do
  (cd "$tmp/www" && exec "$openssl_app" s_server -HTTP -tls1_3 -groups "$group" -accept 127.0.0.1:0 \
     -cert "$tmp/server.pem" -key "$tmp/server.key" >"$tmp/$group.out" 2>"$tmp/$group.err") &
  servers+=($!)
  server_of[$group]=$!
done
for group in "${groups[@]}"; do
  started "${server_of[$group]}" accepting "$group" || true  # the port read below tells
  port=$(sed -n 's/^ACCEPT 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$tmp/$group.out")
  [ -n "$port" ] || { cat "$tmp/$group.err" >&2; echo "portable: the $group server did not start" >&2; exit 1; }
  ports+=" $port"
  # Each server refuses a client that offers only the other group.
  other=$( [ "$group" = X25519 ] && echo X25519MLKEM768 || echo X25519 )
  if "$openssl_app" s_client -connect "127.0.0.1:$port" -groups "$other" -CAfile "$tmp/ca.pem" </dev/null >/dev/null 2>&1; then
    echo "portable: the $group server accepted a client offering only $other" >&2; exit 1
  fi
done
echo "portable: TLS 1.3 servers accepting only X25519MLKEM768 and only X25519 ($("$openssl_app" version))"

unshare -m --propagation private bash "$0" --inside "$tmp" "$wheel" "$ports" "${pythons[@]}"
