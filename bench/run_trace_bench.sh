#!/usr/bin/env bash
# Benchmarks the circuit trace and the cut impact on generated sites of 100,000 and
# 1,000,000 ports: for each a fresh database and records server (bench_server.sh), then
# bench_trace over the loaded site.
# usage: bench/run_trace_bench.sh [BUILD_DIR] [SIZES...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/bench_server.sh"
build_dir=${1:-${TESSARY_BUILD_DIR:-$top/build}}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)

for ports in "${sizes[@]}"; do
  # A subshell per size: its server and database go when it ends.
  (
    bench_server "$build_dir" bench_trace --scale "$ports" >&2
    printf '%s\n' "$password" | "$bench" --server "$address" --user bench
  )
done
