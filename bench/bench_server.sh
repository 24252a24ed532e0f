# Sourced by the bench scripts: starts a records server for one benchmark run.
#   bench_server BUILD_DIR PROGRAM [SEED_ARGS...]
# checks that tessary-server and bench/PROGRAM are built, makes a database in a temporary
# folder with an Admin "bench" and a random password (seeded with SEED_ARGS, e.g. --scale
# 100000, when given), and serves it on a free loopback port. It sets server, bench, work,
# db, password, address and server_pid; the folder and the server go when the script exits.

bench_server() {
  local build_dir=$1 program=$2
  shift 2
  # Absolute, so that a benchmark may run in another folder.
  build_dir=$(cd "$build_dir" 2>/dev/null && pwd || printf '%s' "$build_dir")
  server="$build_dir/tessary-server"
  bench="$build_dir/bench/$program"
  local needed
  for needed in "$server" "$bench"; do
    [ -x "$needed" ] || { echo "missing $needed: build first (scripts/build)" >&2; exit 1; }
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/tessary-bench-XXXXXX")
  server_pid=
  trap bench_server_cleanup EXIT
  db="$work/records.db"
  password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  "$server" init --db "$db" >/dev/null
  printf '%s\n' "$password" | "$server" user add bench --role Admin --db "$db" >/dev/null
  if [ $# -gt 0 ]; then
    "$server" seed "$@" --db "$db"
  fi
  mkfifo "$work/listening"
  "${BENCH_SERVER:-$server}" serve --db "$db" --port 0 >"$work/listening" 2>"$work/server.log" &
  server_pid=$!
  local line
  read -r line <"$work/listening" || { echo "the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
  address=${line#listening on }
}

bench_server_cleanup() {
  if [ -n "${server_pid:-}" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "${work:-}"
}
