#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program and runs the test suite. Exits non-zero on any failure.
# Extra arguments go to ctest (for example -LE long to leave out the full 40 x 50 round
# trip against the simulator, about two and a half minutes).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-build}"
# Most tests spend their time waiting for the simulator's paced answers, so twice as many
# run at once as there are cores.
ctest --output-on-failure -j"$((2 * $(nproc)))" "$@"
