#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the scalable icon into the hicolor PNG sizes kept beside it (packaging/icons/).
# Run after changing kestrel-datautility.svg and commit the PNGs; the build does not need
# the renderer.
set -euo pipefail
cd "$(dirname "$0")"
command -v rsvg-convert >/dev/null || bash ../scripts/install-deps.sh librsvg2-bin
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" kestrel-datautility.svg -o "icons/${size}x${size}/kestrel-datautility.png"
done
