#!/usr/bin/env bash
# What the server holds in memory while many clients read a large site at once: a generated
# site of PORTS ports (default 1,000,000) read by CLIENTS clients (default 50), each READS
# times (default 2); prints the reads' figures and the server's peak memory (VmHWM).
# BENCH_SERVER=PATH measures another tessary-server build on the same database.
# usage: bench/run_stream_bench.sh [BUILD_DIR] [PORTS] [CLIENTS] [READS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/bench_server.sh"
bench_server "${1:-${TESSARY_BUILD_DIR:-$top/build}}" bench_stream_reads --scale "${2:-1000000}" >/dev/null
echo "server memory after start: $(awk '/VmHWM/ {print $2 / 1024 " MB"}' "/proc/$server_pid/status")"
status=0
printf '%s\n' "$password" | "$bench" --server "$address" --user bench --clients "${3:-50}" --reads "${4:-2}" || status=$?
echo "server peak memory: $(awk '/VmHWM/ {print $2 / 1024 " MB"}' "/proc/$server_pid/status")"
exit $status
