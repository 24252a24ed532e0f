#!/usr/bin/env bash
# Seeds a generated site of 100,000 ports, starts the records server and runs the batch port
# edit and patch grid benchmark against it. Usage: bench/run_patch_bench.sh [BUILD_DIR] [PORTS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
ports=${2:-100000}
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
QT_QPA_PLATFORM=offscreen "$build/bench/bench_ui_patch_edits" "${address%:*}" "${address##*:}" bench bench-pw "$db" 1
