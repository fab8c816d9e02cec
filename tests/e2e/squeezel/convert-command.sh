#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# squeezel --preset and --list-presets as scripts and file-manager actions run them, with no
# display: the copies' containers, codecs and sound streams as ffprobe reads them, names that
# never replace a file, the status (0 all written, 1 one failed, 2 a request that cannot run),
# and a progress line on standard error only when it is a terminal.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" squeezel-convert
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
squeezel="$build/squeezel/squeezel"
unset DISPLAY WAYLAND_DISPLAY

movies="$work/movies"
mkdir "$movies"
ffmpeg -nostdin -v error -f lavfi -i testsrc=size=160x120:rate=25:duration=2 \
  -f lavfi -i sine=sample_rate=44100:duration=2 -f lavfi -i sine=frequency=880:sample_rate=22050:duration=2 \
  -map 0 -map 1 -map 2 -c:v mjpeg -c:a:0 pcm_s16le -ac:a:0 2 -c:a:1 libmp3lame "$movies/three.mkv"
ffmpeg -nostdin -v error -f lavfi -i testsrc=size=160x120:rate=25:duration=1 -f lavfi -i sine=duration=1 \
  -c:v mjpeg -c:a pcm_s16le "$movies/two.avi"

run() { # STATUS ARGS...: squeezel with ARGS, its output in $work/out and $work/err
  local want=$1 got=0; shift
  "$squeezel" "$@" >"$work/out" 2>"$work/err" </dev/null || got=$?
  [ "$got" = "$want" ] || fail "squeezel $*: status $got, not $want: $(cat "$work/err")"
}
probe() { # FILE ENTRIES STREAM: ffprobe's values, one a line
  ffprobe -v error -select_streams "$3" -show_entries "$2" -of default=nw=1:nk=1 "$1"
}

# The presets, the user's own after the program's.
mkdir -p "$XDG_CONFIG_HOME/squeezel"
printf '[Presets]\n1\\name=Mine\n1\\container=matroska\n1\\compressor=0\nsize=1\n' \
  >"$XDG_CONFIG_HOME/squeezel/squeezel.conf"
run 0 --list-presets
[ "$(cat "$work/out")" = "Share on the web
Archive without loss
Edit
Small
As the source
Mine" ] || fail "the presets listed: $(cat "$work/out")"

# Two files into a folder: each named after its source with the preset's container, printed.
mkdir "$work/out-dir"
run 0 --preset "share on the web" --output-dir "$work/out-dir" "$movies/three.mkv" "$movies/two.avi"
[ "$(cat "$work/out")" = "$work/out-dir/three.mp4
$work/out-dir/two.mp4" ] || fail "the copies printed: $(cat "$work/out")"
for f in three two; do
  [ "$(probe "$work/out-dir/$f.mp4" format=format_name v:0)" = "mov,mp4,m4a,3gp,3g2,mj2" ] || fail "$f.mp4 is no MP4"
  [ "$(probe "$work/out-dir/$f.mp4" stream=codec_name v:0)" = h264 ] || fail "$f.mp4 has no H.264"
  [ "$(probe "$work/out-dir/$f.mp4" stream=codec_name a:0)" = aac ] || fail "$f.mp4 has no AAC"
done
[ ! -s "$work/err" ] || fail "standard error, not a terminal, got: $(cat "$work/err")"
# Again: the names taken are not replaced.
before=$(md5sum <"$work/out-dir/two.mp4")
run 0 --preset "Share on the web" --output-dir "$work/out-dir" "$movies/two.avi"
[ "$(cat "$work/out")" = "$work/out-dir/two 2.mp4" ] || fail "the second copy: $(cat "$work/out")"
[ "$(md5sum <"$work/out-dir/two.mp4")" = "$before" ] || fail "two.mp4 was replaced"

# The second sound stream, beside its source (whose own name the copy never takes).
run 0 --preset Edit --audio-track 2 "$movies/three.mkv"
[ "$(cat "$work/out")" = "$movies/three.avi" ] || fail "the copy beside the source: $(cat "$work/out")"
[ "$(probe "$movies/three.avi" stream=codec_name,sample_rate,channels a)" = "pcm_s16le
22050
1" ] || fail "the sound of three.avi is not the second stream: $(probe "$movies/three.avi" stream=codec_name,sample_rate,channels a)"
run 0 --preset "As the source" "$movies/two.avi"
[ "$(cat "$work/out")" = "$movies/two 2.avi" ] || fail "the copy of two.avi: $(cat "$work/out")"

# A piece of the movie at another size: from half a second to 1.5 s (25 frames), 80 pixels wide
# with the shape kept, the sound cut with it.
run 0 --preset Edit --start 0:00.5 --end 1.5 --scale 80:-1 --output "$work/piece.avi" "$movies/three.mkv"
[ "$(probe "$work/piece.avi" stream=width,height v:0)" = "80
60" ] || fail "the piece is $(probe "$work/piece.avi" stream=width,height v:0)"
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$work/piece.avi")
[ "$frames" = 25 ] || fail "the piece has $frames frames, not 25"
samples=$(( $(ffmpeg -nostdin -v error -i "$work/piece.avi" -map 0:a:0 -ac 1 -f s16le - | wc -c) / 2 ))
[ $((samples > 44100 - 1764 && samples < 44100 + 1764)) = 1 ] || fail "the piece's sound lasts $samples samples"
# Small keeps at most 720 lines, the width following.
ffmpeg -nostdin -v error -f lavfi -i testsrc=size=1440x1080:rate=25:duration=0.2 -c:v mjpeg "$movies/tall.avi"
run 0 --preset Small --output "$work/small.mp4" "$movies/tall.avi"
[ "$(probe "$work/small.mp4" stream=width,height v:0)" = "960
720" ] || fail "the Small copy is $(probe "$work/small.mp4" stream=width,height v:0)"
# Pictures copied as they are keep their size: the reason, and no copy.
run 1 --preset "As the source" --scale 80:60 --output "$work/unscaled.avi" "$movies/two.avi"
grep -q "choose a compressor" "$work/err" || fail "no reason for the refused scale: $(cat "$work/err")"
[ ! -e "$work/unscaled.avi" ] || fail "a refused scale wrote unscaled.avi"
run 2 --preset Edit --start soon "$movies/two.avi"
run 2 --preset Edit --end 0 "$movies/two.avi"
run 2 --preset Edit --scale 0:0 "$movies/two.avi"
run 2 --preset Edit --scale 80x60 "$movies/two.avi"
run 2 --start 1 "$movies/two.avi"

# One file that fails: the others are written, the status is 1, the reason names the file.
run 1 --preset Edit --output-dir "$work/out-dir" "$work/missing.avi" "$movies/two.avi"
grep -q "missing.avi" "$work/err" || fail "the failure does not name the file: $(cat "$work/err")"
[ -f "$work/out-dir/two.avi" ] || fail "the file after the failed one was not written"
# A named copy that exists is kept.
run 1 --preset Edit --output "$work/out-dir/two.avi" "$movies/two.avi"
grep -q "already exists" "$work/err" || fail "no word of the existing file: $(cat "$work/err")"
# Requests that cannot run.
run 2 --preset "No such preset" "$movies/two.avi"
run 2 --preset Edit --output "$work/x.avi" "$movies/two.avi" "$movies/three.mkv"
run 2 --preset Edit --audio-track 0 "$movies/two.avi"
run 2 --output "$work/x.avi" "$movies/two.avi"
[ ! -e "$work/x.avi" ] || fail "a refused request wrote x.avi"

# On a terminal, a progress line that ends in 100 % and is cleared for the result.
script -qec "$(printf '%q ' "$squeezel" --preset Edit --output "$work/tty.avi" "$movies/two.avi")" /dev/null \
  >"$work/tty" 2>&1 || fail "squeezel on a terminal failed: $(cat "$work/tty")"
grep -q "two.avi: 100%" "$work/tty" || fail "no progress line on the terminal: $(od -c "$work/tty" | head)"
[ -f "$work/tty.avi" ] || fail "tty.avi was not written"
echo "squeezel --preset and --list-presets: ok"
