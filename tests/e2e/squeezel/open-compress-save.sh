#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the real Squeezel under Xvfb + openbox as a user would: File, "Open, Compress, Save ...",
# a source typed into the real open dialog, the settings dialog accepted as it starts (no
# recompression), a new name typed into the real save dialog. The copy is checked with ffprobe
# and ffmpeg (packet-identical), and Spawn is checked through the real xdg-open: a handler for
# AVI files registered in a private XDG_DATA_HOME records the file it was given.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/private-desktop.sh" squeezel-e2e
record_opened_movies

source="$work/source.avi"
target="$work/copy.avi"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=2 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -c:v mjpeg -c:a pcm_s16le "$source"

"$GW_BUILD_DIR/squeezel/squeezel" &
app_pid=$!
wait_for 20 xdotool search --onlyvisible --name '^Squeezel$' || fail "the window did not appear"
win=$(xdotool search --onlyvisible --name '^Squeezel$' | head -1)
xdotool windowactivate --sync "$win" || true

# File, Open, Compress, Save ... (the menu's first item).
shown=$(windows_shown)
xdotool key alt+f
wait_for 20 menu_opened "$shown" || fail "alt+f opened no menu"
xdotool key Return
wait_for 20 xdotool search --name '^Open$' || fail "the open dialog did not appear"
xdotool type --delay 5 "$source"
xdotool key Return
# Keys go to the dialog only once it has the keyboard, not as soon as its window exists.
wait_for 20 sh -c "{ [ \"\$(xdotool getactivewindow getwindowname)\" = 'Compression Options' ]; } >/dev/null 2>&1" ||
  fail "the settings dialog did not appear"
[ "$(xdotool getwindowname "$win")" = "$source" ] || fail "caption is not the source's name"
xdotool key Return
wait_for 20 sh -c "{ [ \"\$(xdotool getactivewindow getwindowname)\" = 'Save As' ]; } >/dev/null 2>&1" ||
  fail "the save dialog did not appear"
xdotool type --delay 5 "$target"
xdotool key Return

wait_for 60 grep -qxF "$target" "$record" || fail "the copy was not opened with its associated program"
[ "$(xdotool getwindowname "$win")" = "$source" ] || fail "caption did not return to the source's name"
frames=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 "$target")
[ "$frames" = 50 ] || fail "the copy has $frames frames, not 50"
a=$(ffmpeg -nostdin -v error -i "$source" -map 0 -c copy -f framemd5 - | grep -v '^#')
b=$(ffmpeg -nostdin -v error -i "$target" -map 0 -c copy -f framemd5 - | grep -v '^#')
[ "$a" = "$b" ] || fail "the copy's packets differ from the source's"

# File, Exit ends the program.
shown=$(windows_shown)
xdotool key alt+f
wait_for 20 menu_opened "$shown" || fail "alt+f opened no menu"
xdotool key Up Return
wait_for 20 sh -c "! kill -0 $app_pid" || fail "Exit did not end the program"
app_pid=
echo "squeezel e2e: ok"
