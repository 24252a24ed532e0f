#!/usr/bin/env bash
# Loads a records server on a generated site of PORTS ports (default 100,000) with 50 and
# then 200 clients for SECONDS each (default 60); see bench_load.cpp for the figures.
# usage: bench/run_load_bench.sh [BUILD_DIR] [SECONDS] [PORTS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/bench_server.sh"
seconds=${2:-60}
bench_server "${1:-${TESSARY_BUILD_DIR:-$top/build}}" bench_load --scale "${3:-100000}" >/dev/null
for clients in 50 200; do
  printf '%s\n' "$password" | "$bench" --server "$address" --user bench --clients "$clients" --seconds "$seconds"
  echo "server peak memory: $(awk '/VmHWM/ {print $2 / 1024 " MB"}' "/proc/$server_pid/status")"
done
