#!/usr/bin/env bash
# Times small requests on one keep-alive connection against a fresh records server.
# usage: bench/run_keep_alive_bench.sh [BUILD_DIR] [SERVER_BINARY]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-${TESSARY_BUILD_DIR:-$top/build}}
server=${2:-$build_dir/tessary-server}
bench="$build_dir/bench/bench_keep_alive"
work=$(mktemp -d "${TMPDIR:-/tmp}/tessary-bench-XXXXXX")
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
"$server" serve --db "$db" --port 0 >"$work/out" 2>/dev/null &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$work/out" && break; sleep 0.05; done
address=$(sed -n 's/^listening on //p' "$work/out")
printf '%s\n' "$password" | "$bench" --server "$address" --user bench
