#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the pictures of docs/ (README and user guide) from the program itself: builds it,
# then renders every window offscreen with an example memory. Extra arguments go to the
# renderer (for example --dark).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
QT_QPA_PLATFORM=offscreen "${BUILD_DIR:-build}/bin/app_window_screenshots" docs --docs "$@"
