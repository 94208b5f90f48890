#!/usr/bin/env bash
# Builds bench/native/decode_loop.cpp against a build directory's core library (Release; add
# -DCMAKE_CXX_FLAGS=-g to that build for annotated profiles) and writes the text-heavy replies.
# Usage: bench/profile_decode.sh BUILD_DIR OUT_DIR
# then, e.g.:
#   OUT_DIR/decode_loop bulk_balance OUT_DIR/bulk_balance.json 20 --fresh-body --wrap
#   perf record -g -o OUT_DIR/perf.data OUT_DIR/decode_loop bulk_balance OUT_DIR/bulk_balance.json 30
#   valgrind --tool=callgrind --callgrind-out-file=OUT_DIR/cg.out OUT_DIR/decode_loop news OUT_DIR/news.json 2
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: profile_decode.sh BUILD_DIR OUT_DIR}
out=${2:?usage: profile_decode.sh BUILD_DIR OUT_DIR}
mkdir -p "$out"
cmake --build "$build" --target quarn_core >/dev/null
g++ -std=gnu++20 -O3 -g -DNDEBUG -Icore/src bench/native/decode_loop.cpp "$build/libquarn_core.a" \
  $(pkg-config --libs libcurl) -lsimdjson -lssl -lcrypto -lpthread -o "$out/decode_loop"
[ -f "$out/news.json" ] || python3 bench/text_replies.py "$out"
echo "$out/decode_loop"
