#!/usr/bin/env bash
# The PostgreSQL engine against psql doing the same work, on a seed --scale 100000 site in a
# throwaway cluster: RetrieveIList of the site's ports (the server's row-set answer against
# COPY of the same rows as JSON) and a batch of 10,000 port updates (against the same UPDATEs
# in one transaction). Prints each time and its ratio.
#   bench/run_pg_bench.sh [BUILD_DIR] [PORTS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
ports=${2:-100000}
server=$build/tessary-server
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
work=$(mktemp -d "${TMPDIR:-/tmp}/tessary-pg-bench-XXXXXX")
chmod 755 "$work"
serve_pid=
cleanup() {
  [ -n "$serve_pid" ] && kill "$serve_pid" 2>/dev/null && wait "$serve_pid" 2>/dev/null || true
  "$top/scripts/pg-test-cluster" stop "$work/cluster"
  rm -rf "$work"
}
trap cleanup EXIT
"$top/scripts/pg-test-cluster" start "$work/cluster" >/dev/null
port=$(cat "$work/cluster/port")
psql=("$bin/psql" -h 127.0.0.1 -p "$port" -U postgres -X -q -v ON_ERROR_STOP=1)
"${psql[@]}" -d postgres -c "CREATE DATABASE bench"
uri="postgresql://postgres@127.0.0.1:$port/bench"
"$server" init --db "$uri" >/dev/null
printf 'bench\n' | "$server" user add bench --role Admin --db "$uri" >/dev/null
"$server" seed --scale "$ports" --db "$uri"
"$server" serve --db "$uri" --port 0 >"$work/serve.out" 2>/dev/null &
serve_pid=$!
for _ in $(seq 100); do grep -q listening "$work/serve.out" && break; sleep 0.1; done
http=http://$(sed -n 's/^listening on //p' "$work/serve.out")
token=$(curl -s "$http/root/auth" -d "{\"UName\":\"bench\",\"UPass\":\"$(printf bench | md5sum | cut -c1-32)\"}" |
  python3 -c 'import json,sys; print(json.load(sys.stdin)["session"])')
site=$("${psql[@]}" -d bench -At -c "SELECT SiteID FROM Port GROUP BY SiteID ORDER BY count(*) DESC LIMIT 1")
columns=$("${psql[@]}" -d bench -At -c "SELECT string_agg(column_name, ', ' ORDER BY ordinal_position) FROM information_schema.columns WHERE table_name = 'port'")

now() { date +%s.%N; }
ratio() { python3 -c "import sys; a, b = map(float, sys.argv[1:]); print(f'{a:.3f} s vs {b:.3f} s: {a / b:.2f}x')" "$1" "$2"; }
best() { sort -g | head -n 1; }

read_server() {
  local t0; t0=$(now)
  curl -s -o "$work/rows.json" -H "Authorization: Bearer $token" "$http/root/Port/query" -d "{\"where\":\"SiteID = ?\",\"params\":[$site]}"
  python3 -c "print($(now) - $t0)"
}
read_psql() {
  local t0; t0=$(now)
  "${psql[@]}" -d bench -c "COPY (SELECT json_agg(json_build_array($columns)) FROM Port WHERE SiteID = $site) TO STDOUT" >"$work/rows.copy"
  python3 -c "print($(now) - $t0)"
}
server_read=$(for _ in 1 2 3 4 5; do read_server; done | best)
psql_read=$(for _ in 1 2 3 4 5; do read_psql; done | best)
rows=$(python3 -c "import json; print(len(json.load(open('$work/rows.json'))['rows']))")
echo "RetrieveIList of $rows ports: server against psql COPY as JSON: $(ratio "$server_read" "$psql_read")"

ids=$("${psql[@]}" -d bench -At -c "SELECT ID FROM Port ORDER BY ID LIMIT 10000")
python3 - "$work" $ids <<'PY'
import json, sys
work, ids = sys.argv[1], sys.argv[2:]
json.dump({"ops": [{"op": "update", "table": "Port", "id": int(i), "values": {"Notes": f"bench {n}"}} for n, i in enumerate(ids)]},
          open(f"{work}/batch.json", "w"))
with open(f"{work}/updates.sql", "w") as out:
    out.write("BEGIN;\n")
    for n, i in enumerate(ids):
        out.write(f"UPDATE Port SET Notes = 'psql {n}' WHERE ID = {i};\n")
    out.write("COMMIT;\n")
PY
batch_server() {
  local t0; t0=$(now)
  curl -s -o "$work/batch.out" -H "Authorization: Bearer $token" "$http/root/batch" --data-binary "@$work/batch.json"
  python3 -c "print($(now) - $t0)"
}
batch_psql() {
  local t0; t0=$(now)
  "${psql[@]}" -d bench -f "$work/updates.sql" >/dev/null
  python3 -c "print($(now) - $t0)"
}
server_batch=$(for _ in 1 2 3; do batch_server; done | best)
grep -q '"ids"' "$work/batch.out" || { echo "the batch failed: $(head -c 300 "$work/batch.out")" >&2; exit 1; }
psql_batch=$(for _ in 1 2 3; do batch_psql; done | best)
echo "10,000-update batch: server against psql in one transaction: $(ratio "$server_batch" "$psql_batch")"
