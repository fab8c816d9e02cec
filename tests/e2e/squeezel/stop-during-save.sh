#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real Squeezel under Xvfb + openbox, stopped during a re-compression in two ways (the first
# copy named in its save dialog by a bare name, which lands beside the source as .avi). Escape
# stops it as Cancel does: the part written is kept and, with Spawn on, opened. A logout's
# SIGTERM during a save onto an existing file abandons it: the program ends with status 0, the
# older file is byte for byte as it was, no temporary is left beside it and no player is
# started. A SIGKILL during a save leaves nothing named beside its target either: the copy being
# written has no name until it is whole. A handler for AVI files registered in a private
# XDG_DATA_HOME records what is opened.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/private-desktop.sh" squeezel-signal
# A program left running at the end is killed outright: it may be in the middle of a save.
app_stop_signal=KILL
record_opened_movies

movies="$work/movies"
mkdir "$movies"
source="$movies/source.avi"
target="$movies/old.avi"
# Long enough that FFV1 takes many seconds over it even on a fast machine.
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=640x480:rate=25:duration=120 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=120 -c:v mjpeg -q:v 8 -c:a pcm_s16le "$source"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=5:duration=1 -c:v mjpeg "$target"
before=$(md5sum < "$target")

"$GW_BUILD_DIR/squeezel/squeezel" &
app_pid=$!
wait_for 20 sh -c "{ xdotool search --onlyvisible --name '^Squeezel\$'; } >/dev/null 2>&1" || fail "the window did not appear"
win=$(xdotool search --onlyvisible --name '^Squeezel$' | head -1)
xdotool windowactivate --sync "$win" || true

# choose_and_save NAME TARGET: from the settings dialog on, FFV1 chosen by typing F twice into the
# compressor list (the first F is "Full Frames", a repeated letter goes on to the next item with
# it, however slowly the keys come), NAME typed into the save dialog; returns once the save onto
# TARGET has started.
choose_and_save() {
  wait_for 20 sh -c "{ [ \"\$(xdotool getactivewindow getwindowname)\" = 'Compression Options' ]; } >/dev/null 2>&1" ||
    fail "the settings dialog did not appear"
  xdotool key F F
  xdotool key Return
  wait_for 20 sh -c "{ [ \"\$(xdotool getactivewindow getwindowname)\" = 'Save As' ]; } >/dev/null 2>&1" || fail "the save dialog did not appear"
  xdotool key ctrl+a
  xdotool type --delay 5 "$1"
  xdotool key Return
  if [ -e "$2" ]; then
    # An existing file is asked about first ("y" answers Yes).
    wait_for 20 sh -c "{ [ \$(xdotool search --onlyvisible --name '^Save As\$' | wc -l) -ge 2 ]; } >/dev/null 2>&1" ||
      fail "no question before replacing $2"
    xdotool key y
  fi
  wait_for 30 sh -c "{ [ \"\$(xdotool getwindowname $win)\" = 'Saving $2 ... ' ]; } >/dev/null 2>&1" || fail "the save onto $2 did not start"
}

# File, Open, Compress, Save ..., then Escape during the save: it stops as Cancel does, and what
# was written is kept and opened.
xdotool key alt+f
wait_for 10 sh -c "{ [ \$(xdotool search --onlyvisible --class squeezel | wc -l) -ge 2 ]; } >/dev/null 2>&1" || fail "the File menu did not open"
xdotool key Return
wait_for 20 sh -c "{ xdotool search --name '^Open\$'; } >/dev/null 2>&1" || fail "the open dialog did not appear"
xdotool type --delay 5 "$source"
xdotool key Return
# The save dialog starts in the source's folder, and the name typed there without an extension
# gets ".avi".
escaped="$movies/escaped.avi"
choose_and_save escaped "$escaped"
wait_for 20 sh -c "{ [ \"\$(xdotool getactivewindow)\" = '$win' ]; } >/dev/null 2>&1" || fail "the window did not get the keyboard back"
# Some of the copy written first: the unnamed file in the target's folder passes a megabyte.
[ "$(ls -A "$movies" | sort | tr '\n' ' ')" = "old.avi source.avi " ] || fail "a name appeared before the copy was whole: $(ls -A "$movies")"
wait_for 60 unfinished_copy "$movies" 1000000 || fail "the copy did not grow"
xdotool key Escape
wait_for 60 sh -c "{ [ \"\$(xdotool getwindowname $win)\" = '$source' ]; } >/dev/null 2>&1" || fail "Escape did not end the save"
wait_for 30 sh -c "{ grep -qxF '$escaped' '$record'; } >/dev/null 2>&1" || fail "the stopped copy was not opened"
frames=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 "$escaped")
[ "$frames" -gt 0 ] && [ "$frames" -lt 3000 ] || fail "the stopped copy has $frames frames"

# Compress (Ctrl+C) onto the older file, and a logout's SIGTERM during that save.
xdotool key ctrl+c
choose_and_save "$target" "$target"
# The caption changes before the copy has opened its source and made its temporary.
wait_for 30 unfinished_copy "$movies" || fail "no temporary beside the target while saving"
kill -TERM "$app_pid"
status=0; wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || fail "Squeezel ended with status $status"
[ "$(md5sum < "$target")" = "$before" ] || fail "the older file was changed"
[ "$(ls -A "$movies" | sort | tr '\n' ' ')" = "escaped.avi old.avi source.avi " ] || fail "left behind: $(ls -A "$movies")"
[ "$(cat "$record")" = "$escaped" ] || fail "a player was started for $(cat "$record")"

# A SIGKILL during a save onto the older file, once a megabyte of the copy is written.
"$GW_BUILD_DIR/squeezel/squeezel" "$source" &
app_pid=$!
wait_for 20 sh -c "{ xdotool search --onlyvisible --name '^$source\$'; } >/dev/null 2>&1" || fail "the window did not appear with the source"
win=$(xdotool search --onlyvisible --name "^$source\$" | head -1)
xdotool windowactivate --sync "$win" || true
xdotool key ctrl+c
choose_and_save "$target" "$target"
wait_for 60 unfinished_copy "$movies" 1000000 || fail "the copy onto the older file did not grow"
kill -KILL "$app_pid"
wait "$app_pid" || true
app_pid=
[ "$(md5sum < "$target")" = "$before" ] || fail "the older file was changed by the killed save"
[ "$(ls -A "$movies" | sort | tr '\n' ' ')" = "escaped.avi old.avi source.avi " ] || fail "a killed save left behind: $(ls -A "$movies")"
echo "squeezel Escape and a signal during a save: ok"
