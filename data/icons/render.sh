#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the PNG icons from the scalable drawings (needs rsvg-convert, librsvg2-bin) into
# OUT/<size>x<size>/apps/ (default: beside the drawings, where they are committed, so building
# needs no SVG renderer). Run it after changing an SVG.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)/hicolor"
out=${1:-$here}
for svg in "$here"/scalable/apps/*.svg; do
  name=$(basename "$svg" .svg)
  for size in 16 24 32 48 64 128 256; do
    mkdir -p "$out/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$out/${size}x${size}/apps/$name.png"
  done
done
