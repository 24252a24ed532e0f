#!/usr/bin/env bash
# Benchmarks the cable and system adds against a fresh records server on a free loopback
# port, with an empty records database beside it as the SQLite floor.
# usage: bench/run_cables_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-${TESSARY_BUILD_DIR:-$top/build}}
runs=${2:-5}
server="$build_dir/tessary-server"
bench="$build_dir/bench/bench_cables"
for program in "$server" "$bench"; do
  [ -x "$program" ] || { echo "missing $program: build first (scripts/build)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tessary-bench-XXXXXX")
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

db="$work/records.db"
password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
"$server" init --db "$db" >/dev/null
"$server" init --db "$work/floor.db" >/dev/null
printf '%s\n' "$password" | "$server" user add bench --role Admin --db "$db" >/dev/null

mkfifo "$work/listening"
"$server" serve --db "$db" --port 0 >"$work/listening" 2>"$work/server.log" &
server_pid=$!
read -r line <"$work/listening" || { echo "the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
address=${line#listening on }
printf '%s\n' "$password" | "$bench" --server "$address" --user bench --floor-db "$work/floor.db" --runs "$runs"
