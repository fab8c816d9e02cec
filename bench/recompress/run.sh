#!/usr/bin/env bash
# Re-compression of the same source through our AVISaveV and through the ffmpeg command line
# with the same codecs and settings, best wall time of three runs each, and the ratio
# (ffmpeg's time / ours: above 1 means we are faster). Variants: MJPEG q5 + IMA ADPCM, MPEG-4 q5
# (sound copied), x264 crf 23 + MP3 128k, and stream copy. A variant whose encoder this FFmpeg
# lacks is skipped. Usage: run.sh BUILD_DIR  (GW_RECOMPRESS_SECONDS sets the source's length)
set -euo pipefail
build=${1:?build folder}
tool="$build/bench/recompress-tools/recompress_tool"
seconds=${GW_RECOMPRESS_SECONDS:-20}
work=$(mktemp -d "${GW_BENCH_DIR:-/var/tmp}/recompress-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
source="$work/source.avi"
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$seconds" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" -ac 2 \
  -c:v mjpeg -q:v 3 -c:a pcm_s16le "$source"
echo "source: 1280x720 MJPEG at 25 fps + 44.1 kHz stereo PCM, $seconds s ($(du -h "$source" | cut -f1))"

best() {  # best wall time of three runs of COMMAND...; status 2 passes through (skip)
  local fastest=
  for round in 1 2 3; do
    rm -f "$work/out.avi"
    local start end status=0
    start=$(date +%s.%N)
    "$@" >/dev/null 2>"$work/err" || status=$?
    end=$(date +%s.%N)
    [ $status -eq 2 ] && return 2
    [ $status -eq 0 ] || { cat "$work/err" >&2; return 1; }
    local t
    t=$(awk "BEGIN{print $end - $start}")
    if [ -z "$fastest" ] || awk "BEGIN{exit !($t < $fastest)}"; then fastest=$t; fi
  done
  echo "$fastest"
}

printf '%-10s %10s %10s %8s %s\n' variant "ours (s)" "ffmpeg (s)" ratio goal
run() {
  local name=$1 goal=$2; shift 2
  local ours theirs status=0
  ours=$(best "$tool" "$source" "$work/out.avi" "$name") || status=$?
  if [ $status -eq 2 ]; then echo "$name: skipped (encoder not in this FFmpeg build)"; return; fi
  [ $status -eq 0 ] || { echo "$name: our copy failed"; return; }
  theirs=$(best ffmpeg -nostdin -v error -y -i "$source" "$@" "$work/out.avi") || { echo "$name: ffmpeg failed"; return; }
  printf '%-10s %10.3f %10.3f %7.2fx >= %s\n' "$name" "$ours" "$theirs" "$(awk "BEGIN{print $theirs / $ours}")" "$goal"
}
run mjpeg-ima 0.95 -c:v mjpeg -q:v 5 -c:a adpcm_ima_wav
run mpeg4 0.95 -c:v mpeg4 -q:v 5 -c:a copy
encoders=$(ffmpeg -hide_banner -encoders 2>/dev/null)
if grep -q libx264 <<<"$encoders" && grep -q libmp3lame <<<"$encoders"; then
  run x264-mp3 0.95 -c:v libx264 -crf 23 -c:a libmp3lame -b:a 128k
else
  echo "x264-mp3: skipped (libx264 or libmp3lame not in this FFmpeg build)"
fi
run copy 1.0 -c copy
