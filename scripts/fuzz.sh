#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each for a bounded time (GW_FUZZ_SECONDS,
# default 60; CI runs a minute each, run it with 3600 for an hour each) on its corpus in
# build-fuzz/corpus/<name>: the inputs kept in fuzz/<name>/seeds (among them every input that
# once found a fault) and those fuzz/<name>/make-seeds.sh makes. Exits non-zero when any target
# finds a crash, a leak or a hang; the reproducer is left in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run fuzz
seconds=${GW_FUZZ_SECONDS:-60}
cmake --preset fuzz >/dev/null
# Only the fuzz targets (one per folder, named after it) and the seed makers beside them: the
# programs themselves are not needed here.
targets=()
for dir in fuzz/*/; do [ -f "$dir/CMakeLists.txt" ] && targets+=("$(basename "$dir")"); done
targets+=($(sed -n 's/^add_executable(\([A-Za-z0-9_-]*\).*/\1/p' fuzz/*/CMakeLists.txt))
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]}"
mkdir -p build-fuzz/crashes
status=0
for dir in fuzz/*/; do
  name=$(basename "$dir")
  bin="build-fuzz/fuzz/$name/$name"
  [ -x "$bin" ] || continue
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  [ -d "$dir/seeds" ] && cp -n "$dir"/seeds/* "$corpus"/ 2>/dev/null || true
  [ -x "$dir/make-seeds.sh" ] && "$dir/make-seeds.sh" "$corpus" || true
  echo "== $name: ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
      QT_QPA_PLATFORM=offscreen "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="build-fuzz/crashes/$name-" "$corpus" >"build-fuzz/$name.log" 2>&1; then
    echo "!! $name failed:"; tail -40 "build-fuzz/$name.log"; status=1
  else
    grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units' "build-fuzz/$name.log" | tail -1 || true
  fi
done
exit $status
