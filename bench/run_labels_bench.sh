#!/usr/bin/env bash
# Seeds a generated site, starts the records server and runs the tail-label PDF benchmark
# against it. Usage: bench/run_labels_bench.sh [BUILD_DIR] [SITE_PORTS] [LABELS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
ports=${2:-100000}
labels=${3:-10000}
work=$(mktemp -d)
trap 'kill "${server_pid:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT
db="$work/records.db"
"$build/tessary-server" init --db "$db" > /dev/null
"$build/tessary-server" seed --scale "$ports" --db "$db" > /dev/null
printf 'bench-pw\n' | "$build/tessary-server" user add bench --role User --db "$db" > /dev/null
coproc SERVER { exec "$build/tessary-server" serve --db "$db" --port 0 2> /dev/null; }
server_pid=$SERVER_PID
read -r -t 10 line <&"${SERVER[0]}"
address=${line#listening on }
QT_QPA_PLATFORM=offscreen "$build/bench/bench_ui_labels" "${address%:*}" "${address##*:}" bench bench-pw 1 "$labels"
