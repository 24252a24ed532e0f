#!/usr/bin/env bash
# The load benchmark on PostgreSQL: CLIENTS clients (default 50) spread over two
# tessary-server instances on one database in a throwaway cluster, on a generated site of
# PORTS ports (default 100,000), for SECONDS (default 60); see bench_load.cpp for the figures.
#   bench/run_pg_load_bench.sh [BUILD_DIR] [SECONDS] [PORTS] [CLIENTS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
seconds=${2:-60}
ports=${3:-100000}
clients=${4:-50}
server=$build/tessary-server
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
work=$(mktemp -d "${TMPDIR:-/tmp}/tessary-pg-load-XXXXXX")
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  "$top/scripts/pg-test-cluster" stop "$work/cluster"
  rm -rf "$work"
}
trap cleanup EXIT
"$top/scripts/pg-test-cluster" start "$work/cluster" >/dev/null
port=$(cat "$work/cluster/port")
"$bin/psql" -h 127.0.0.1 -p "$port" -U postgres -X -q -d postgres -c "CREATE DATABASE bench"
uri="postgresql://postgres@127.0.0.1:$port/bench"
"$server" init --db "$uri" >/dev/null
printf 'bench\n' | "$server" user add bench --role Admin --db "$uri" >/dev/null
"$server" seed --scale "$ports" --db "$uri" >/dev/null

addresses=()
for instance in 1 2; do
  "$server" serve --db "$uri" --port 0 >"$work/serve$instance.out" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do grep -q listening "$work/serve$instance.out" && break; sleep 0.1; done
  addresses+=("$(sed -n 's/^listening on //p' "$work/serve$instance.out")")
done
echo "two instances: ${addresses[*]}"
printf 'bench\n' | "$build/bench/bench_load" --server "$(IFS=,; echo "${addresses[*]}")" --user bench \
  --clients "$clients" --seconds "$seconds"
for pid in "${pids[@]}"; do
  echo "instance $pid peak memory: $(awk '/VmHWM/ {print $2 / 1024 " MB"}' "/proc/$pid/status")"
done
