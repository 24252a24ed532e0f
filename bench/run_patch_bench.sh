#!/usr/bin/env bash
# Seeds a generated site of 100,000 ports, starts the records server and runs the batch port
# edit and patch grid benchmark against it. Usage: bench/run_patch_bench.sh [BUILD_DIR] [PORTS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/bench_server.sh"
bench_server "${1:-${TESSARY_BUILD_DIR:-$top/build}}" bench_ui_patch_edits --scale "${2:-100000}" >/dev/null
# The client keeps its layouts in Config.json in the working folder: the temporary one.
cd "$work"
QT_QPA_PLATFORM=offscreen "$bench" "${address%:*}" "${address##*:}" bench "$password" "$db" 1
