#!/usr/bin/env bash
# Benchmarks the records workbook on a generated site of 100,000 ports: generation, xlsx and
# BIFF8 export against libxlsxwriter writing the same values plainly, and the peak memory.
# Builds a fresh database in a temporary folder, starts a records server on a free loopback
# port and runs bench_workbook against it. usage: bench/run_workbook_bench.sh [BUILD_DIR] [PORTS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/bench_server.sh"
bench_server "${1:-${TESSARY_BUILD_DIR:-$top/build}}" bench_workbook --scale "${2:-100000}"
printf "%s\n" "$password" | ${BENCH_WRAPPER:-} "$bench" --server "$address" --user bench --out "$work"
