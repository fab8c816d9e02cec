#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Small AVI files as the starting corpus, made with ffmpeg: uncompressed and palette video, MJPEG
# with PCM sound, ADPCM sound alone, MPEG-4 video.
set -eu
out=$1
command -v ffmpeg >/dev/null || exit 0
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@" 2>/dev/null || true; }
ff -f lavfi -i testsrc=size=16x12:rate=5:duration=0.6 -c:v rawvideo -pix_fmt bgr24 "$out/raw.avi"
ff -f lavfi -i testsrc=size=16x16:rate=5:duration=0.4 -f lavfi -i sine=duration=0.4:sample_rate=8000 \
  -c:v mjpeg -c:a pcm_s16le -ac 1 -shortest "$out/mjpeg-pcm.avi"
ff -f lavfi -i testsrc=size=8x8:rate=5:duration=0.4 -c:v rawvideo -pix_fmt pal8 "$out/pal8.avi"
ff -f lavfi -i sine=duration=0.3:sample_rate=8000 -c:a adpcm_ima_wav -ac 1 "$out/adpcm.avi"
ff -f lavfi -i testsrc=size=8x8:rate=5:duration=0.4 -c:v mpeg4 -f avi "$out/mpeg4.avi"
exit 0
