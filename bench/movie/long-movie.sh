#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One real movie past 1 GiB: 200 bitmaps of 1920 x 1080 at 24 bits (1.16 GiB of frames), so the
# file continues in OpenDML form. ffprobe must count every frame, ffmpeg must decode every frame to
# exactly the pixels it decodes from the bitmaps, and a seek near the end must land on its frame.
# Usage: long-movie.sh BUILD_DIR
set -euo pipefail
build=${1:?build folder}
tool="$build/bench/movie-tools/movie_bench"
frames=${GW_LONG_FRAMES:-200}
work=$(mktemp -d "${GW_BENCH_DIR:-/var/tmp}/long-movie.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
"$tool" make "$work/in" "$frames" 1920 1080
"$tool" build "$work/in" "$frames" "$work/long.avi"
size=$(stat -c %s "$work/long.avi")
riffs=$("$tool" riffs "$work/long.avi" | grep -c '^RIFF')
echo "long movie: $frames frames, $((size / 1048576)) MiB in $riffs RIFF chunks"
[ "$size" -gt 1073741824 ] && [ "$riffs" -ge 2 ] || { echo "FAIL: not past 1 GiB in OpenDML form"; exit 1; }

counted=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_frames,nb_read_packets \
  -of csv=p=0 "$work/long.avi")
[ "$counted" = "$frames,$frames" ] || { echo "FAIL: ffprobe counts $counted"; exit 1; }

# Frame-exact: the md5 of every decoded frame against those of the bitmaps themselves.
ffmpeg -v error -nostdin -i "$work/long.avi" -fps_mode passthrough -pix_fmt bgr24 -f framemd5 - | grep -v '^#' \
  | awk -F, '{print $NF}' > "$work/movie.md5"
ffmpeg -v error -nostdin -i "$work/in/%d.bmp" -fps_mode passthrough -pix_fmt bgr24 -f framemd5 - | grep -v '^#' \
  | awk -F, '{print $NF}' > "$work/bitmaps.md5"
[ "$(wc -l < "$work/movie.md5")" -eq "$frames" ] && cmp -s "$work/movie.md5" "$work/bitmaps.md5" \
  || { echo "FAIL: decoded frames differ from the bitmaps"; exit 1; }

# A seek into the last RIFF chunk: frame (frames - 5) at 15 fps.
target=$((frames - 5))
seeked=$(ffmpeg -v error -nostdin -ss "$(awk -v t=$target 'BEGIN{printf "%.6f", t / 15}')" -i "$work/long.avi" \
  -frames:v 1 -pix_fmt bgr24 -f framemd5 - | grep -v '^#' | awk -F, '{print $NF}')
[ "$seeked" = "$(sed -n "$((target + 1))p" "$work/bitmaps.md5")" ] || { echo "FAIL: seek to frame $target"; exit 1; }
echo "long movie: every frame decodes exactly, the seek to frame $target lands on it: OK"
