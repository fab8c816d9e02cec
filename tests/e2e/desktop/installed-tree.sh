#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` of the build into a folder of its own, checked as a packager would
# (check-tree.sh).
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/gw-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
cmake --install "${GW_BUILD_DIR:?}" --prefix "$work/usr" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
"$(dirname "$0")/check-tree.sh" "$work/usr"
