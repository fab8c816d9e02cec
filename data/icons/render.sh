#!/usr/bin/env bash
# Renders the committed PNG icons from the scalable drawings (needs rsvg-convert, librsvg2-bin).
# Run it after changing an SVG; the PNGs are committed so building needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/hicolor"
for svg in scalable/apps/*.svg; do
  name=$(basename "$svg" .svg)
  for size in 16 24 32 48 64 128 256; do
    mkdir -p "${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$svg" -o "${size}x${size}/apps/$name.png"
  done
done
