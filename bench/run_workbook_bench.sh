#!/usr/bin/env bash
# Benchmarks the records workbook on a generated site of 100,000 ports: generation, xlsx and
# BIFF8 export against libxlsxwriter writing the same values plainly, and the peak memory.
# Builds a fresh database in a temporary folder, starts a records server on a free loopback
# port and runs bench_workbook against it. usage: bench/run_workbook_bench.sh [BUILD_DIR] [PORTS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-${TESSARY_BUILD_DIR:-$top/build}}
ports=${2:-100000}
server="$build_dir/tessary-server"
bench="$build_dir/bench/bench_workbook"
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
printf '%s\n' "$password" | "$server" user add bench --role Admin --db "$db" >/dev/null
"$server" seed --scale "$ports" --db "$db"

mkfifo "$work/listening"
"$server" serve --db "$db" --port 0 >"$work/listening" 2>"$work/server.log" &
server_pid=$!
read -r line <"$work/listening" || { echo "the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
address=${line#listening on }
printf "%s\n" "$password" | ${BENCH_WRAPPER:-} "$bench" --server "$address" --user bench --out "$work"
