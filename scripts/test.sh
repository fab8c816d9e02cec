#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds with warnings as errors, and runs every tier of the test suite:
# unit, widgets (offscreen Qt) and e2e (each test under an Xvfb and openbox of its own).
# GW_SANITIZE_RUN=1 also builds the unit and widget tiers with address and undefined-behaviour
# sanitizers and runs them (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run test
jobs=$(nproc)
cmake --preset ci
cmake --build --preset ci -j "$jobs"
status=0
if [ "${GW_SANITIZE_RUN:-0}" = 1 ]; then
  cmake --preset asan
  cmake --build --preset asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan -L 'unit|widgets' -j "$jobs" --output-on-failure --timeout 600 || status=1
fi
ctest --test-dir build-ci -j "$jobs" --output-on-failure --timeout 900 || status=1
exit $status
