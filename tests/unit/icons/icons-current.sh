#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders every drawing of data/icons again and compares each committed PNG with its fresh
# rendering with ImageMagick: any differing pixel means an SVG was changed without rendering.
# Every PNG must have its drawing and every drawing all its sizes.
set -euo pipefail
icons="${GW_SOURCE_DIR:?}/data/icons"
work=$(mktemp -d "${TMPDIR:-/tmp}/gw-icons.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$icons/render.sh" "$work"
status=0
committed=$(cd "$icons/hicolor" && find . -name '*.png' | sort)
fresh=$(cd "$work" && find . -name '*.png' | sort)
[ "$committed" = "$fresh" ] || { echo "FAIL: the committed PNGs and the drawings' sizes differ:"; diff <(echo "$committed") <(echo "$fresh"); status=1; }
for png in $committed; do
  [ -f "$work/$png" ] || continue
  differing=$(compare -metric AE "$icons/hicolor/$png" "$work/$png" null: 2>&1 || true)
  [ "$differing" = 0 ] || { echo "FAIL: $png differs from its drawing in $differing pixels (run data/icons/render.sh)"; status=1; }
done
[ "$status" = 0 ] && echo "icons: $(echo "$committed" | wc -l) PNGs match their drawings"
exit $status
