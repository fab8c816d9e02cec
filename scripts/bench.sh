#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the release tree and runs every benchmark of bench/ against its peers in one run, each
# under an X server of its own (1920x1080), printing the ratios. A folder bench/<name>/ either
# holds run.sh (called with the build folder as $1) or builds Google Benchmark programs, which
# are run as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run test bench
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
build="$PWD/build"
export GW_SCREEN=${GW_SCREEN:-1920x1080x24} GW_BUILD_DIR="$build" GW_SOURCE_DIR="$PWD"
echo "machine: $(nproc) cores, $(awk '/MemTotal/{printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
for dir in bench/*/; do
  name=$(basename "$dir")
  echo "== $name"
  if [ -x "$dir/run.sh" ]; then
    tests/e2e/with-x.sh "$dir/run.sh" "$build" || echo "!! $name failed"
  elif [ -d "$build/bench/$name" ]; then
    for bin in "$build/bench/$name"/*; do
      [ -f "$bin" ] && [ -x "$bin" ] || continue
      tests/e2e/with-x.sh "$bin" --benchmark_color=false || echo "!! $(basename "$bin") failed"
    done
  fi
done
