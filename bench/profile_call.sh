#!/usr/bin/env bash
# Profiles the timed calls of bench/profile_call.py only (not start-up or the warm-up call):
#   PYTHONPATH=build-NAME/stage bash bench/profile_call.sh DATA_DIR REPLY CALLS PERF_DATA [perf event options]
# e.g. "-F 997" (CPU samples, the default) or "-e page-faults -c 4" (every fourth page fault), then
#   perf script -i PERF_DATA | python3 bench/perf_phases.py CALLS 4
set -euo pipefail
cd "$(dirname "$0")/.."
data=${1:?DATA_DIR}; reply=${2:?REPLY}; calls=${3:?CALLS}; out=${4:?PERF_DATA}; shift 4
events=("$@"); [ ${#events[@]} -gt 0 ] || events=(-F 997)
tmp=$(mktemp -d); mkfifo "$tmp/go"; exec 7<>"$tmp/go"
python3 bench/profile_call.py "$data" --reply "$reply" --calls "$calls" --wait-for-perf <"$tmp/go" >"$tmp/out" 2>&1 &
py=$!
pid=""; for _ in $(seq 300); do pid=$(head -1 "$tmp/out" 2>/dev/null || true); [ -n "$pid" ] && break; sleep 0.2; done
perf record "${events[@]}" --call-graph dwarf,32768 -o "$out" -p "$pid" >/dev/null 2>&1 &
perf_pid=$!
sleep 1; echo go >&7
wait "$py"; wait "$perf_pid" || true
tail -1 "$tmp/out"; rm -rf "$tmp"
