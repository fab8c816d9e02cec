#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# 300 bitmaps of 1920 x 1080 at 24 bits into a movie: our build against ffmpeg writing the same
# uncompressed AVI and against cat of the same bitmaps to the same disk (the I/O bound), best of
# three rounds each, with the peak memory of each. Then one movie past 1 GiB (long-movie.sh).
# Usage: run.sh BUILD_DIR   (GW_MOVIE_FRAMES and GW_BENCH_DIR may change the count and the disk)
set -euo pipefail
build=${1:?build folder}
tool="$build/bench/movie-tools/movie_bench"
frames=${GW_MOVIE_FRAMES:-300}
work=$(mktemp -d "${GW_BENCH_DIR:-/var/tmp}/movie-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
"$tool" make "$work/in" "$frames" 1920 1080
inputs=()
for ((n = 1; n <= frames; n++)); do inputs+=("$work/in/$n.bmp"); done
sync

# measure NAME COMMAND...: best wall time of three runs and the peak resident memory, the output
# removed and flushed between runs so that no run pays for another's write-back.
declare -A best peak
measure() {
  local name=$1; shift
  for round in 1 2 3; do
    rm -f "$work/out"; sync
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err"; exit 1; }
    read -r seconds kib < "$work/time"
    if [ -z "${best[$name]:-}" ] || awk "BEGIN{exit !($seconds < ${best[$name]})}"; then best[$name]=$seconds; fi
    peak[$name]=$kib
  done
}
measure ours "$tool" build "$work/in" "$frames" "$work/out"
ours_size=$(stat -c %s "$work/out")
measure ffmpeg ffmpeg -v error -nostdin -y -framerate 15 -i "$work/in/%d.bmp" -c:v rawvideo -f avi "$work/out"
measure cat sh -c 'cat "$@" > "$0"' "$work/out" "${inputs[@]}"

echo "movie of $frames frames 1920x1080x24 ($((ours_size / 1048576)) MiB), best of 3:"
for name in ours ffmpeg cat; do
  printf '  %-7s %6.2f s  peak %5d MiB\n' "$name" "${best[$name]}" $((peak[$name] / 1024))
done
awk -v o="${best[ours]}" -v f="${best[ffmpeg]}" -v c="${best[cat]}" 'BEGIN {
  printf "  ours / ffmpeg = %.2f (goal <= 1.00)   ours / cat = %.2f (goal <= 1.10)\n", o / f, o / c }'
rm -rf "$work/in"
"$(dirname "$0")/long-movie.sh" "$build"
