#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Re-compression of the same source through our AVISaveV and through the ffmpeg command line
# with the same codecs and settings, best wall time of three runs each, and the ratio
# (ffmpeg's time / ours: above 1 means we are faster). Beside our time: the CPU time and peak
# memory of our fastest run, our time on one thread (GW_SAVE_THREADS=1), which the copy on every
# core must never be slower than, and the bound: the slower of the copy's two heaviest parts
# alone (decoding the pictures as the copy does; compressing them from memory), with our time
# over it (1.3 at most is the goal). Beside ffmpeg's time: its CPU time and peak memory, and
# our peak memory over ffmpeg's (1.2 at most is the goal). Sources: 1280 x 720 MJPEG, 1920 x 1080
# uncompressed BGR
# (the movie Grabwell writes) and 1920 x 1080 MJPEG, each with 44.1 kHz stereo PCM; for each, how
# long ffmpeg takes to decode its pictures alone on one thread. Variants: MJPEG q5 + IMA ADPCM,
# MPEG-4 q5 (sound copied), x264 crf 23 + MP3 128k, and stream copy. A variant whose encoder this
# FFmpeg lacks is skipped. Usage: run.sh BUILD_DIR  (GW_RECOMPRESS_SECONDS sets the length of
# the 720p and the 1080p MJPEG sources; the uncompressed one, a gigabyte every 7 s, is a third of
# it; GW_RECOMPRESS_CPUS=0,1 runs every copy, ours and ffmpeg's, on those cores alone, as on a
# smaller machine)
set -euo pipefail
build=${1:?build folder}
tool="$build/bench/recompress-tools/recompress_tool"
seconds=${GW_RECOMPRESS_SECONDS:-20}
short=$(( (seconds + 2) / 3 ))
work=$(mktemp -d "${GW_BENCH_DIR:-/var/tmp}/recompress-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
pin=()
if [ -n "${GW_RECOMPRESS_CPUS:-}" ]; then
  pin=(taskset -c "$GW_RECOMPRESS_CPUS")
  echo "every copy on cores $GW_RECOMPRESS_CPUS only"
fi
echo "load before the run: $(cut -d' ' -f1-3 /proc/loadavg)"

best() {  # best wall time of three runs of COMMAND...: "wall cpu peak-KiB"; status 2 passes through (skip)
  local fastest= line=
  for round in 1 2 3; do
    rm -f "$work/out.avi"
    local status=0
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "${pin[@]}" "$@" >/dev/null 2>"$work/err" || status=$?
    [ $status -eq 2 ] && return 2
    [ $status -eq 0 ] || { cat "$work/err" >&2; return 1; }
    local t
    t=$(tail -1 "$work/time")
    if [ -z "$fastest" ] || awk "BEGIN{exit !(${t%% *} < $fastest)}"; then
      fastest=${t%% *}
      line=$(awk '{printf "%s %.2f %d", $1, $2 + $3, $4}' <<<"$t")
    fi
  done
  echo "$line"
}

encoders=$(ffmpeg -hide_banner -encoders 2>/dev/null)
part() {  # SOURCE VARIANT decode|encode: best of three of the part's own seconds
  local fastest= t
  for round in 1 2 3; do
    t=$("${pin[@]}" "$tool" "$1" "$work/out.avi" "$2" "$3") || return 1
    if [ -z "$fastest" ] || awk "BEGIN{exit !($t < $fastest)}"; then fastest=$t; fi
  done
  echo "$fastest"
}

run() {  # SOURCE VARIANT FFMPEG-ARGS...
  local source=$1 name=$2; shift 2
  local ours serial theirs decode=- encode=- bound=- over=- status=0
  ours=$(best "$tool" "$source" "$work/out.avi" "$name") || status=$?
  if [ $status -eq 2 ]; then echo "$name: skipped (encoder not in this FFmpeg build)"; return; fi
  [ $status -eq 0 ] || { echo "$name: our copy failed"; return; }
  serial=$(GW_SAVE_THREADS=1 best "$tool" "$source" "$work/out.avi" "$name") || { echo "$name: our serial copy failed"; return; }
  theirs=$(best ffmpeg -nostdin -v error -y -i "$source" "$@" "$work/out.avi") || { echo "$name: ffmpeg failed"; return; }
  read -r wall cpu peak <<<"$ours"
  read -r fwall fcpu fpeak <<<"$theirs"
  if [ "$name" != copy ]; then
    decode=$(part "$source" "$name" decode) || { echo "$name: timing the decoding failed"; return; }
    encode=$(part "$source" "$name" encode) || { echo "$name: timing the compression failed"; return; }
    bound=$(awk "BEGIN{print ($decode > $encode) ? $decode : $encode}")
    over=$(awk "BEGIN{printf \"%.2f\", $wall / $bound}")
  fi
  printf '%-10s %7.3f %6.2f %5.1f %5.0f %7.3f %7s %7s %6s %7.3f %6.2f %5.0f %6.2fx %6.2f\n' "$name" "$wall" "$cpu" \
    "$(awk "BEGIN{print $cpu / $wall}")" "$(awk "BEGIN{print $peak / 1024}")" "${serial%% *}" "$decode" "$encode" \
    "$over" "$fwall" "$fcpu" "$(awk "BEGIN{print $fpeak / 1024}")" "$(awk "BEGIN{print $fwall / $wall}")" \
    "$(awk "BEGIN{print $peak / $fpeak}")"
}

variants() {  # SOURCE DESCRIPTION VARIANT...
  local source=$1 description=$2; shift 2
  local decode
  decode=$(best ffmpeg -nostdin -v error -threads 1 -i "$source" -map 0:v -f null -)
  echo
  echo "source: $description ($(du -h "$source" | cut -f1)); decoding its pictures alone on one thread: ${decode%% *} s"
  printf '%-10s %7s %6s %5s %5s %7s %7s %7s %6s %7s %6s %5s %7s %6s\n' variant ours CPU cores MiB 1thread decode \
    encode /bound ffmpeg CPU MiB ratio memory
  for variant in "$@"; do
    case $variant in
      mjpeg-ima) run "$source" "$variant" -c:v mjpeg -q:v 5 -c:a adpcm_ima_wav ;;
      mpeg4) run "$source" "$variant" -c:v mpeg4 -q:v 5 -c:a copy ;;
      x264-mp3)
        if grep -q libx264 <<<"$encoders" && grep -q libmp3lame <<<"$encoders"; then
          run "$source" "$variant" -c:v libx264 -crf 23 -c:a libmp3lame -b:a 128k
        else
          echo "x264-mp3: skipped (libx264 or libmp3lame not in this FFmpeg build)"
        fi ;;
      copy) run "$source" "$variant" -c copy ;;
    esac
  done
  rm -f "$source"
}

tone() { echo "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=$1 -ac 2"; }
# shellcheck disable=SC2046
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$seconds" $(tone "$seconds") \
  -c:v mjpeg -q:v 3 -c:a pcm_s16le "$work/mjpeg720.avi"
variants "$work/mjpeg720.avi" "1280x720 MJPEG at 25 fps + PCM, $seconds s" mjpeg-ima mpeg4 x264-mp3 copy
# shellcheck disable=SC2046
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$short" $(tone "$short") \
  -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le "$work/bgr1080.avi"
variants "$work/bgr1080.avi" "1920x1080 uncompressed BGR at 25 fps + PCM, $short s" mjpeg-ima x264-mp3
# shellcheck disable=SC2046
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=$seconds" $(tone "$seconds") \
  -c:v mjpeg -q:v 3 -c:a pcm_s16le "$work/mjpeg1080.avi"
variants "$work/mjpeg1080.avi" "1920x1080 MJPEG at 25 fps + PCM, $seconds s" mjpeg-ima x264-mp3
echo
echo "load after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
