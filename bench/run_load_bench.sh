#!/usr/bin/env bash
# Loads a records server on a generated site of PORTS ports (default 100,000) with 50 and
# then 200 clients for SECONDS each (default 60); see bench_load.cpp for the figures.
# usage: bench/run_load_bench.sh [BUILD_DIR] [SECONDS] [PORTS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-${TESSARY_BUILD_DIR:-$top/build}}
seconds=${2:-60}
ports=${3:-100000}
server="$build_dir/tessary-server"
bench="$build_dir/bench/bench_load"
for program in "$server" "$bench"; do
  [ -x "$program" ] || { echo "missing $program: build first (scripts/build)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/tessary-load-XXXXXX")
server_pid=
cleanup() {
  [ -z "$server_pid" ] || { kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
db="$work/records.db"
password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
"$server" init --db "$db" >/dev/null
printf '%s\n' "$password" | "$server" user add bench --role Admin --db "$db" >/dev/null
"$server" seed --scale "$ports" --db "$db" >/dev/null
"$server" serve --db "$db" --port 0 >"$work/out" 2>/dev/null &
server_pid=$!
for _ in $(seq 200); do grep -q listening "$work/out" && break; sleep 0.05; done
address=$(sed -n 's/^listening on //p' "$work/out")
for clients in 50 200; do
  printf '%s\n' "$password" | "$bench" --server "$address" --user bench --clients "$clients" --seconds "$seconds"
  echo "server peak memory: $(awk '/VmHWM/ {print $2 / 1024 " MB"}' /proc/$server_pid/status)"
done
