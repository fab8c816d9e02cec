#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the screenshots of the programs' real windows into OUT (default: this folder):
# grabwell.png (the tool strip), squeezel.png (the window with a movie open) and
# squeezel-options.png (its Compression Options dialog). Runs the programs of the build
# GW_BUILD_DIR (default build-ci) under an X server: start it through tests/e2e/with-x.sh, as
#   tests/e2e/with-x.sh data/screenshots/make.sh
# Each picture is the window's inside, taken once two grabs in a row agree (it has painted).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${GW_BUILD_DIR:-$here/../../build-ci}" && pwd)
out=$(mkdir -p "${1:-$here}" && cd "${1:-$here}" && pwd)
. "$here/../../tests/e2e/wait.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/gw-screenshots.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "make.sh: $*" >&2; exit 1; }
# Private settings and temporaries, so the pictures depend on neither the user's nor what other
# runs left (a Holder's series to restore).
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$TMPDIR"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

# settled WINDOW FILE: FILE is the window's picture once two grabs in a row are the same and show
# more than one colour.
settled() {
  import -window "$1" "$work/a.png" 2>/dev/null && import -window "$1" "$work/b.png" 2>/dev/null || return 1
  [ "$(convert "$work/a.png" rgb:- | md5sum)" = "$(convert "$work/b.png" rgb:- | md5sum)" ] || return 1
  [ "$(identify -format '%k' "$work/a.png")" -gt 1 ] || return 1
  # Stored without dates, so a picture made again from the same pixels is the same file.
  convert "$work/a.png" -strip -define png:exclude-chunks=date,time "$2"
}
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
shown() { [ -n "$(window_named "$1")" ]; }

"$build/grabwell/grabwell" &
pids+=($!)
wait_for 30 shown '^Grabwell$' || fail "Grabwell's tool strip did not show"
wait_for 30 settled "$(window_named '^Grabwell$')" "$out/grabwell.png" || fail "the tool strip did not settle"
kill -TERM "${pids[0]}"

movie="$work/holiday.avi"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=2 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -c:v mjpeg -c:a pcm_s16le "$movie"
"$build/squeezel/squeezel" "$movie" &
pids+=($!)
caption="^$(printf '%s' "$movie" | sed 's/[.]/\\./g')\$"
wait_for 30 shown "$caption" || fail "Squeezel did not open the movie"
win=$(window_named "$caption")
wait_for 30 settled "$win" "$out/squeezel.png" || fail "Squeezel's window did not settle"
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key alt+c
xdotool key Return
wait_for 30 shown '^Compression Options$' || fail "Compress offered no settings"
wait_for 30 settled "$(window_named '^Compression Options$')" "$out/squeezel-options.png" \
  || fail "the settings dialog did not settle"
xdotool key Escape
echo "screenshots in $out: grabwell.png squeezel.png squeezel-options.png"
