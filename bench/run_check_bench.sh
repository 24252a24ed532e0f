#!/usr/bin/env bash
# Benchmarks the site error check on generated sites of 100,000 and 1,000,000 ports: builds
# a fresh database for each in a temporary folder, starts a records server on a free
# loopback port, runs bench_site_check, and prints how the check's time grows (goal: linear,
# at most 11x for 10x the ports). usage: bench/run_check_bench.sh [BUILD_DIR] [SMALL] [LARGE]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-${TESSARY_BUILD_DIR:-$top/build}}
small=${2:-100000}
large=${3:-1000000}
server="$build_dir/tessary-server"
bench="$build_dir/bench/bench_site_check"
for program in "$server" "$bench"; do
  [ -x "$program" ] || { echo "missing $program: build first (scripts/build)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tessary-check-bench-XXXXXX")
server_pid=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
  fi
}
trap 'stop_server; rm -rf "$work"' EXIT

password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
declare -A check_seconds
for ports in "$small" "$large"; do
  db="$work/records-$ports.db"
  "$server" init --db "$db" >/dev/null
  printf '%s\n' "$password" | "$server" user add bench --role Admin --db "$db" >/dev/null
  "$server" seed --scale "$ports" --db "$db"
  rm -f "$work/listening"
  mkfifo "$work/listening"
  "$server" serve --db "$db" --port 0 >"$work/listening" 2>"$work/server.log" &
  server_pid=$!
  read -r line <"$work/listening" || { echo "the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
  address=${line#listening on }
  output=$(printf '%s\n' "$password" | "$bench" --server "$address" --user bench)
  printf '%s\n' "$output" | grep -v '^CHECK_SECONDS'
  check_seconds[$ports]=$(printf '%s\n' "$output" | awk '/^CHECK_SECONDS/ {print $2}')
  stop_server
  rm -f "$db"
done
awk -v a="${check_seconds[$small]}" -v b="${check_seconds[$large]}" -v s="$small" -v l="$large" \
  'BEGIN { printf "check time from %d to %d ports: %.2fx (goal: at most 11x for 10x)\n", s, l, b / a }'
