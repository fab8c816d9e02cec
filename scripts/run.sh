#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts a program: grabwell (default) or squeezel.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-grabwell}
case "$program" in grabwell|squeezel) ;; *) echo "usage: $0 [grabwell|squeezel]" >&2; exit 2;; esac
scripts/install-deps.sh run
cmake --preset default >/dev/null
cmake --build --preset default --target "$program"
case "$program" in grabwell) exec build/grabwell/grabwell ;; squeezel) exec build/squeezel/squeezel ;; esac
