#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real Squeezel under Xvfb + openbox, its window destroyed by another program (XDestroyWindow,
# as a crashed desktop or a window-killing tool does) during a re-compression: that ends like
# closing the window. The copy is abandoned, nothing named is left beside the target, no player
# is started for it, and the program ends.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/private-desktop.sh" squeezel-destroyed
app_stop_signal=KILL
record_opened_movies
: >"$record"

movies="$work/movies"
mkdir "$movies"
source="$movies/source.avi"
# Long enough that FFV1 takes many seconds over it even on a fast machine.
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=640x480:rate=25:duration=120 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=120 -c:v mjpeg -q:v 8 -c:a pcm_s16le "$source"

"$GW_BUILD_DIR/squeezel/squeezel" "$source" &
app_pid=$!
wait_for 20 sh -c "{ xdotool search --onlyvisible --name '^$source\$'; } >/dev/null 2>&1" || fail "the window did not appear"
win=$(xdotool search --onlyvisible --name "^$source\$" | head -1)
xdotool windowactivate --sync "$win" || true
xdotool key ctrl+c
wait_for 20 sh -c "{ [ \"\$(xdotool getactivewindow getwindowname)\" = 'Compression Options' ]; } >/dev/null 2>&1" ||
  fail "the settings dialog did not appear"
xdotool key F F
xdotool key Return
wait_for 20 sh -c "{ [ \"\$(xdotool getactivewindow getwindowname)\" = 'Save As' ]; } >/dev/null 2>&1" || fail "the save dialog did not appear"
target="$movies/copy.avi"
xdotool key ctrl+a
xdotool type --delay 5 "$target"
xdotool key Return
wait_for 30 sh -c "{ [ \"\$(xdotool getwindowname $win)\" = 'Saving $target ... ' ]; } >/dev/null 2>&1" || fail "the save did not start"
wait_for 60 unfinished_copy "$movies" 1000000 || fail "the copy did not grow"

python3 - "$win" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
display = x.XOpenDisplay(None)
x.XDestroyWindow(ctypes.c_void_p(display), ctypes.c_ulong(int(sys.argv[1])))
x.XSync(ctypes.c_void_p(display), 0)
PY
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 60 ended || fail "Squeezel went on running after its window was destroyed"
wait "$app_pid" 2>/dev/null || true
app_pid=
[ "$(ls -A "$movies" | sort | tr '\n' ' ')" = "source.avi " ] || fail "left behind: $(ls -A "$movies")"
[ ! -s "$record" ] || fail "a player was started for $(cat "$record")"
echo "squeezel window destroyed during a save: ok"
