#!/usr/bin/env bash
# Benchmarks the site error check on generated sites of 100,000 and 1,000,000 ports: for each
# a fresh database and records server (bench_server.sh), then bench_site_check, which times
# the check against the site's own load; at the end how the check's time grows (goal:
# linear, at most 11x for 10x the ports).
# usage: bench/run_check_bench.sh [BUILD_DIR] [SMALL] [LARGE]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/bench_server.sh"
build_dir=${1:-${TESSARY_BUILD_DIR:-$top/build}}
small=${2:-100000}
large=${3:-1000000}

declare -A check_seconds
for ports in "$small" "$large"; do
  # A subshell per size: its server and database go when it ends.
  output=$(
    bench_server "$build_dir" bench_site_check --scale "$ports" >&2
    printf '%s\n' "$password" | "$bench" --server "$address" --user bench
  )
  printf '%s\n' "$output" | grep -v '^CHECK_SECONDS'
  check_seconds[$ports]=$(printf '%s\n' "$output" | awk '/^CHECK_SECONDS/ {print $2}')
done
awk -v a="${check_seconds[$small]}" -v b="${check_seconds[$large]}" -v s="$small" -v l="$large" \
  'BEGIN { printf "check time from %d to %d ports: %.2fx (goal: at most 11x for 10x)\n", s, l, b / a }'
