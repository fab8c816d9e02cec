#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each preset of `squeezel --preset` against the ffmpeg command line doing the same, on a
# 1920 x 1080 sync source (MJPEG at 25 frames a second with 48 kHz stereo PCM, a white flash and a
# 1 kHz beep at every whole second): wall time of one run each, the copy's size, and the sync: the
# beeps' distances from their flashes, ours against ffmpeg's (the mean and the largest
# difference, in milliseconds). Usage: run.sh BUILD_DIR  (GW_PRESET_SECONDS sets the length, 60
# by default)
set -euo pipefail
build=${1:?build folder}
squeezel="$build/squeezel/squeezel"
seconds=${GW_PRESET_SECONDS:-60}
work=$(mktemp -d "${GW_BENCH_DIR:-/var/tmp}/preset-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
echo "load before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
beep="if(lt(mod(t\\,1)\\,0.04)\\,0.8*sin(2*PI*1000*t)\\,0)"
ffmpeg -nostdin -v error -f lavfi -i "color=c=black:s=1920x1080:r=25:d=$seconds.02,drawbox=c=white:t=fill:enable='lt(mod(t\\,1)\\,0.04)'" \
  -f lavfi -i "aevalsrc='$beep|$beep':s=48000:d=$seconds.02" -c:v mjpeg -q:v 3 -c:a pcm_s16le "$work/source.avi"
echo "source: $seconds s, 1920 x 1080 MJPEG + PCM, $(du -m "$work/source.avi" | cut -f1) MiB"

offsets() { # FILE: each beep's distance from the flash before it, seconds, one a line
  local flashes
  flashes=$(ffmpeg -nostdin -hide_banner -v error -i "$1" -map 0:v:0 \
    -vf "scale=64:36,signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=-" -f null - 2>/dev/null |
    awk '/pts_time:/{split($0,a,"pts_time:"); t=a[2]+0} /YAVG=/{split($0,b,"YAVG="); y=b[2]+0; if (y>128 && !on) print t; on=(y>128)}')
  ffmpeg -nostdin -hide_banner -nostats -i "$1" -map 0:a:0 -af silencedetect=n=-30dB:d=0.2 -f null - 2>&1 |
    sed -n 's/.*silence_end: \([0-9.]*\).*/\1/p' |
    awk -v f="$flashes" 'BEGIN{n=split(f,fl,"\n")} {b=$1; last=-1; for(i=1;i<=n;i++) if (fl[i]!="" && fl[i]<=b+0.02) last=fl[i]; print b-last}'
}
sync() { # OURS THEIRS: "mean max" difference of the offsets in ms
  paste <(offsets "$1") <(offsets "$2") | awk '{d=($1-$2)*1000; if(d<0)d=-d; s+=d; if(d>m)m=d; n++} END{if(n) printf "%.1f %.1f %d\n", s/n, m, n; else print "- - 0"}'
}
timed() { # OUT COMMAND...: wall seconds
  local start end
  start=$(date +%s.%N)
  "${@:2}" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
printf '%-22s %9s %9s %9s %9s %7s  %s\n' preset "ours s" "ffmpeg s" "ours MiB" "ffmpeg" ratio "sync: mean/max ms (beeps)"
while IFS='|' read -r preset extension args; do
  rm -f "$work"/ours.* "$work"/theirs.*
  ours=$(timed x "$squeezel" --preset "$preset" --output "$work/ours.$extension" "$work/source.avi") || { echo "!! $preset failed"; continue; }
  # shellcheck disable=SC2086
  theirs=$(timed x ffmpeg -nostdin -v error -i "$work/source.avi" $args "$work/theirs.$extension")
  read -r mean max count < <(sync "$work/ours.$extension" "$work/theirs.$extension")
  printf '%-22s %9.2f %9.2f %9.1f %9.1f %7.2f  %s/%s (%s)\n' "$preset" "$ours" "$theirs" \
    "$(echo "$(stat -c %s "$work/ours.$extension") / 1048576" | bc -l)" \
    "$(echo "$(stat -c %s "$work/theirs.$extension") / 1048576" | bc -l)" \
    "$(echo "$theirs / $ours" | bc -l)" "$mean" "$max" "$count"
done <<'LIST'
Share on the web|mp4|-c:v libx264 -crf 23 -c:a aac -b:a 160k
Archive without loss|mkv|-c:v ffv1 -c:a flac
Edit|avi|-c:v mjpeg -q:v 3 -c:a pcm_s16le
Small|mp4|-c:v libx264 -crf 28 -c:a aac -b:a 96k
As the source|avi|-c copy
LIST
echo "load after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
