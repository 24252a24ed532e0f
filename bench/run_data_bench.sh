#!/usr/bin/env bash
# Benchmarks the client's data layer on a generated site of 100,000 ports: builds a fresh
# database in a temporary folder, starts a records server on a free loopback port and runs
# bench_data against it. usage: bench/run_data_bench.sh [BUILD_DIR] [PORTS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/bench_server.sh"
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed for the floor" >&2; exit 1; }
bench_server "${1:-${TESSARY_BUILD_DIR:-$top/build}}" bench_data --scale "${2:-100000}"
printf '%s\n' "$password" | "$bench" --server "$address" --db "$db" --user bench ${BENCH_RUNS:+--runs "$BENCH_RUNS"}
