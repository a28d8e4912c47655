#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs N random soak sessions against the receiver simulator at a fast test pace, then the
# regression seeds, and prints the summary: sessions, operations and injected faults by
# kind, invariant failures, hangs, crashes and the time taken. Exits non-zero on any of
# the last three.
#   bash scripts/soak.sh 500                  # seeds 1..500 in build/
#   SEED=7000 bash scripts/soak.sh 200        # seeds 7000..7199
#   BUILD_DIR=build-asan bash scripts/soak.sh 40   # a sanitizer build (scripts/sanitize.sh)
# JOBS sets the sessions run at a time (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-100}
dir=${BUILD_DIR:-build}
soak="$dir/bin/kestrel-soak"
if [ ! -x "$soak" ]; then
  echo "soak: $soak is not built (cmake --build $dir --target kestrel-soak)" >&2
  exit 2
fi
export QT_QPA_PLATFORM=offscreen
# A sanitizer build stops at its first finding, so that the session counts as a crash.
export ASAN_OPTIONS="detect_leaks=1 abort_on_error=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}"
jobs=${JOBS:-$(nproc)}
status=0
echo "== regression seeds"
"$soak" --seeds-file tests/soak/regression-seeds.txt --jobs "$jobs" || status=1
echo "== $n random sessions from seed ${SEED:-1}"
"$soak" --seed "${SEED:-1}" --sessions "$n" --jobs "$jobs" ${SOAK_TIMEOUT:+--timeout "$SOAK_TIMEOUT"} || status=1
exit $status
