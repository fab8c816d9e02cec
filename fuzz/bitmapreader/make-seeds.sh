#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The starting corpus of the bitmap targets: the tests' own bitmap forms (bitmap-seeds, built
# beside the fuzzers) and what ImageMagick writes (palette depths, RLE8, OS/2 core headers).
set -eu
out=$1
seeds="$(dirname "$0")/../../build-fuzz/fuzz/bitmapreader/bitmap-seeds"
[ -x "$seeds" ] && "$seeds" "$out"
command -v convert >/dev/null || exit 0
convert -size 9x5 gradient:red-blue -type TrueColor "BMP3:$out/im24.bmp" 2>/dev/null || true
convert -size 9x5 plasma: -colors 200 "BMP3:$out/im8.bmp" 2>/dev/null || true
convert -size 9x5 plasma: -colors 200 -compress RLE "BMP3:$out/im8rle.bmp" 2>/dev/null || true
convert -size 9x5 plasma: -colors 12 "BMP3:$out/im4.bmp" 2>/dev/null || true
convert -size 9x5 xc:white -monochrome "BMP3:$out/im1.bmp" 2>/dev/null || true
convert -size 9x5 plasma: -colors 200 "BMP2:$out/imcore.bmp" 2>/dev/null || true
exit 0
