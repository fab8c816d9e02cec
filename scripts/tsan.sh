#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the thread primitives' tests, the saver's tests and the file helpers' tests (the registry
# of temporaries) with the thread sanitizer (preset tsan, build-tsan/) and runs them; any race
# reported outside FFmpeg's own libraries (tests/tsan.supp) fails the run. Only those three test
# programs are built.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run test
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$(nproc)" --target unit_threads unit_avi_recompress unit_files
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1"
status=0
for bin in build-tsan/tests/unit/threads/unit_threads build-tsan/tests/unit/avi_recompress/unit_avi_recompress \
  build-tsan/tests/unit/files/unit_files; do
  echo "== $bin"
  "$bin" --gtest_brief=1 || status=1
done
exit $status
