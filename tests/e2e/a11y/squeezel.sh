#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Squeezel's accessibility tree read through the real AT-SPI bus while a save runs (squeezel.py).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../squeezel/private-desktop.sh" sq-a11y
source="$work/source.avi"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=4 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=4 -c:v mjpeg -c:a pcm_s16le "$source"
"$GW_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/squeezel.py" "$build/squeezel/squeezel" "$source" "$work/copy.avi"
