#!/usr/bin/env bash
# Times small requests on one keep-alive connection against a fresh records server.
# BENCH_SERVER names another tessary-server binary to time instead (an older build, say).
# usage: bench/run_keep_alive_bench.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/bench_server.sh"
bench_server "${1:-${TESSARY_BUILD_DIR:-$top/build}}" bench_keep_alive
printf '%s\n' "$password" | "$bench" --server "$address" --user bench
