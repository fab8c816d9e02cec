#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The capture benchmarks in one run: the quick save of a full-screen window in a running strip
# (capture_quicksave, under the X server scripts/bench.sh gives), then the whole-screen capture
# as whole processes against the peer tools, with our in-process grab against the bare read
# beside it, on X servers of their own at 1920 x 1080 and 3840 x 2160 (whole-process.sh).
#   run.sh BUILD
set -euo pipefail
build=${1:?build folder}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$build/bench/capture/capture_quicksave" --benchmark_color=false
for size in 1920x1080 3840x2160; do
  GW_SCREEN=${size}x24 GW_NO_WM=1 "$here/../../tests/e2e/with-x.sh" "$here/whole-process.sh" "$build"
done
