#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds and runs every benchmark; one JSON object per line on stdout (progress on stderr).
#   bash scripts/bench.sh              # all: about 10 min at the real intervals (the whole
#                                      # All Banks Read among them), then the full
#                                      # 40 x 50 receiver at 1/50 of the intervals
#   bash scripts/bench.sh --quick      # without the full receiver, and only the first
#                                      # 20 s of All Banks Read (about 4 min)
#   BUILD_DIR=build-x bash scripts/bench.sh > figures.jsonl
# The benchmarks run in an empty temporary folder: a file dialog, once made, watches the
# current folder, and files changing there would be counted as the program's idle cost.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths relative to this clone, so that the compiler cache serves clones in other places.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
dir=${BUILD_DIR:-build}
schedule_args=()
case "${1:-}" in
  --quick) schedule_args+=(--skip-full --all-banks-read-s 20) ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac
export QT_QPA_PLATFORM=offscreen
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(kestrel-bench-tables kestrel-bench-schedule kestrel-bench-changes kestrel-bench-pacing kestrel-receiver-sim)
if cmake --build "$dir" --target help | grep -q kestrel-bench-serial; then targets+=(kestrel-bench-serial); fi
cmake --build "$dir" -j"${JOBS:-2}" --target "${targets[@]}" >&2
bin=$(cd "$dir/bin" && pwd)
quiet=$(mktemp -d)
trap 'rm -rf "$quiet"' EXIT
cd "$quiet"
"$bin/kestrel-bench-tables"
"$bin/kestrel-bench-changes"
"$bin/kestrel-bench-schedule" "${schedule_args[@]}"
"$bin/kestrel-bench-pacing"
# For information: the same operations with the terminal window open as well, its log painted.
"$bin/kestrel-bench-schedule" --skip-full --all-banks-read-s 20 --terminal-shown
if [ -x "$bin/kestrel-bench-serial" ]; then "$bin/kestrel-bench-serial"; fi
