#!/usr/bin/env bash
# Benchmarks the change journal: two databases seeded alike with a generated site of 100,000
# ports (whose seed journals 100,000 adds), one served by tessary-server, one by
# tessary-server-unjournalled (the same server built to keep no journal), and bench_journal
# against both: the 10,000-update batch with and without the journal, and POST /root/changes
# of 100,000 changes. With --pg both databases live in a throwaway PostgreSQL cluster instead.
#   bench/run_journal_bench.sh [--pg] [BUILD_DIR] [PORTS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
pg=
if [ "${1:-}" = --pg ]; then pg=1; shift; fi
build=$(cd "${1:-${TESSARY_BUILD_DIR:-$top/build}}" && pwd)
ports=${2:-100000}
server=$build/tessary-server
plain=$build/bench/tessary-server-unjournalled
bench=$build/bench/bench_journal
for needed in "$server" "$plain" "$bench"; do
  [ -x "$needed" ] || { echo "missing $needed: build first (scripts/build)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/tessary-journal-bench-XXXXXX")
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  [ -n "$pg" ] && "$top/scripts/pg-test-cluster" stop "$work/cluster" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')

if [ -n "$pg" ]; then
  "$top/scripts/pg-test-cluster" start "$work/cluster" >/dev/null
  port=$(cat "$work/cluster/port")
  bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  for name in journal plain; do
    "$bin/psql" -h 127.0.0.1 -p "$port" -U postgres -X -q -d postgres -c "CREATE DATABASE $name"
  done
  dbs=("postgresql://postgres@127.0.0.1:$port/journal" "postgresql://postgres@127.0.0.1:$port/plain")
else
  dbs=("$work/journal.db" "$work/plain.db")
fi

# serve PROGRAM DB: starts it on a free port; sets address.
serve() {
  local program=$1 db=$2 out
  out=$work/$(basename "$program").out
  "$program" serve --db "$db" --port 0 >"$out" 2>"$out.log" &
  pids+=($!)
  for _ in $(seq 300); do grep -q listening "$out" && break; sleep 0.1; done
  grep -q listening "$out" || { echo "$program did not start" >&2; cat "$out.log" >&2; exit 1; }
  address=$(sed -n 's/^listening on //p' "$out")
}

for db in "${dbs[@]}"; do
  "$server" init --db "$db" >/dev/null
  printf '%s\n' "$password" | "$server" user add bench --role Admin --db "$db" >/dev/null
  "$server" seed --scale "$ports" --db "$db" >/dev/null
done
serve "$server" "${dbs[0]}"
journal=$address
serve "$plain" "${dbs[1]}"
printf '%s\n' "$password" | "$bench" --journal "$journal" --plain "$address" --user bench \
  ${BENCH_RUNS:+--runs "$BENCH_RUNS"}
