#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Grabwell's accessibility tree read through the real AT-SPI bus (grabwell.py).
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" gw-a11y
export HOME="$work/home"
mkdir -p "$HOME"
"$GW_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/grabwell.py" "$build/grabwell/grabwell"
