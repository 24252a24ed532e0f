#!/usr/bin/env bash
# Seeds a generated site, starts the records server and runs the tail-label PDF benchmark
# against it. Usage: bench/run_labels_bench.sh [BUILD_DIR] [SITE_PORTS] [LABELS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/bench/bench_server.sh"
bench_server "${1:-${TESSARY_BUILD_DIR:-$top/build}}" bench_ui_labels --scale "${2:-100000}" >/dev/null
# The client keeps its layouts in Config.json in the working folder: the temporary one.
cd "$work"
QT_QPA_PLATFORM=offscreen "$bench" "${address%:*}" "${address##*:}" bench "$password" 1 "${3:-10000}"
