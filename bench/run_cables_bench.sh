#!/usr/bin/env bash
# Benchmarks the cable and system adds against a fresh records server on a free loopback
# port, with an empty records database beside it as the SQLite floor.
# usage: bench/run_cables_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/bench_server.sh"
bench_server "${1:-${TESSARY_BUILD_DIR:-$top/build}}" bench_cables
"$server" init --db "$work/floor.db" >/dev/null
printf '%s\n' "$password" | "$bench" --server "$address" --user bench --floor-db "$work/floor.db" --runs "${2:-5}"
