#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Small bitmaps of every depth the Holder draws, made with ImageMagick, as the starting corpus.
set -eu
out=$1
command -v convert >/dev/null || exit 0
for depth in 1 4 8 24 32; do
  convert -size 7x5 gradient:red-blue -type TrueColor -depth 8 "BMP3:$out/grad$depth.bmp" 2>/dev/null || true
done
convert -size 9x3 xc:gray -colors 16 "BMP3:$out/pal16.bmp" 2>/dev/null || true
convert -size 9x3 plasma: -colors 200 "BMP3:$out/pal256.bmp" 2>/dev/null || true
convert -size 3x3 xc:white -monochrome "BMP3:$out/mono.bmp" 2>/dev/null || true
