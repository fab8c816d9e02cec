#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Squeezel opens the file named on its command line as File, Open does: an absolute and a
# relative name give the file's full name as caption, and the source so opened is the one the
# next Compress copies (packet-identical, checked with ffmpeg); a file:// URI is the file it names.
# Then as a desktop hands it over: Squeezel's own menu entry, made the AVI handler in a private
# XDG_DATA_HOME, is what the real xdg-open starts for a movie, and the entry alone (its MimeType,
# through the desktop's cache) offers Squeezel for every container it reads.
set -euo pipefail
source_dir=${GW_SOURCE_DIR:?}
. "$(dirname "${BASH_SOURCE[0]}")/../squeezel/private-desktop.sh" squeezel-named
# The window whose caption is exactly $1 (dots taken literally).
window_named() { xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[.]/\\./g')\$" | head -1; }
# close_app: ends the running Squeezel through SIGTERM and expects status 0.
close_app() {
  kill -TERM "$app_pid"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" = 0 ] || fail "Squeezel ended with status $status"
}

mkdir "$work/movies"
source="$work/movies/source.avi"
target="$work/movies/copy.avi"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=1 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -c:v mjpeg -c:a pcm_s16le "$source"

# An absolute name; then Compress, the settings accepted as they start, a new name typed into
# the real save dialog.
"$build/squeezel/squeezel" "$source" &
app_pid=$!
wait_for 30 window_named "$source" || fail "squeezel FILE did not show the file's name as caption"
win=$(window_named "$source")
xdotool windowactivate --sync "$win" || true
shown=$(windows_shown)
xdotool key alt+c
wait_for 20 menu_opened "$shown" || fail "alt+c opened no menu"
xdotool key Return
wait_for 20 xdotool search --name '^Compression Options$' || fail "Compress did not offer the settings"
xdotool key Return
wait_for 20 xdotool search --name '^Save As$' || fail "the save dialog did not appear"
xdotool type --delay 5 "$target"
xdotool key Return
wait_for 60 sh -c "[ -s '$target' ] && [ \"\$(xdotool getwindowname $win)\" = '$source' ]" \
  || fail "the copy was not written"
a=$(ffmpeg -nostdin -v error -i "$source" -map 0 -c copy -f framemd5 - | grep -v '^#')
b=$(ffmpeg -nostdin -v error -i "$target" -map 0 -c copy -f framemd5 - | grep -v '^#')
[ "$a" = "$b" ] || fail "the copy's packets differ from the source's"
close_app

# A relative name is the file in the current folder.
(cd "$work/movies" && exec "$build/squeezel/squeezel" source.avi) &
app_pid=$!
wait_for 30 window_named "$source" || fail "squeezel with a relative name did not open $source"
close_app

# A file:// URI, escapes decoded, started from another folder; after -- a name may start with -.
odd="$work/movies/-a 100% movie.avi"
cp "$source" "$odd"
uri="file://$work/movies/-a%20100%25%20movie.avi"
(cd / && exec "$build/squeezel/squeezel" "$uri") &
app_pid=$!
wait_for 30 window_named "$odd" || fail "squeezel $uri did not open $odd"
close_app
(cd "$work/movies" && exec "$build/squeezel/squeezel" -- "-a 100% movie.avi") &
app_pid=$!
wait_for 30 window_named "$odd" || fail "squeezel -- '-a 100% movie.avi' did not open $odd"
close_app

# Squeezel's menu entry as the handler of AVI files; its Exec line finds squeezel on PATH.
cp "$source_dir/data/io.github.grabwell.Squeezel.desktop" "$XDG_DATA_HOME/applications/"
printf '[Default Applications]\nvideo/x-msvideo=io.github.grabwell.Squeezel.desktop\nvideo/avi=io.github.grabwell.Squeezel.desktop\nvideo/vnd.avi=io.github.grabwell.Squeezel.desktop\n' \
  > "$XDG_CONFIG_HOME/mimeapps.list"
[ "$(xdg-mime query default video/x-msvideo)" = io.github.grabwell.Squeezel.desktop ] \
  || fail "xdg-mime does not see Squeezel as the AVI handler"
PATH="$build/squeezel:$PATH" xdg-open "$source" &
opener=$!
wait_for 30 window_named "$source" || fail "xdg-open did not open the movie in Squeezel"
app_pid=$(xdotool getwindowpid "$(window_named "$source")")
kill -TERM "$app_pid"
wait_for 20 sh -c "! kill -0 $app_pid" || fail "Squeezel started by xdg-open did not end"
app_pid=
wait "$opener" || true

# With no default chosen, the entry alone makes Squeezel the handler of each container it reads,
# as "Open with" finds it: the desktop's cache of the entries' MimeType lines, no system folders.
rm "$XDG_CONFIG_HOME/mimeapps.list"
update-desktop-database "$XDG_DATA_HOME/applications"
for type in video/x-msvideo video/x-matroska video/webm video/mp4 video/quicktime video/mpeg video/mp2t video/x-flv video/ogg; do
  [ "$(XDG_DATA_DIRS="$work/none" xdg-mime query default "$type")" = io.github.grabwell.Squeezel.desktop ] \
    || fail "the menu entry does not offer Squeezel for $type"
done
mkv="$work/movies/clip.mkv"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=10:duration=1 -c:v mjpeg "$mkv"
PATH="$build/squeezel:$PATH" xdg-open "$mkv" &
opener=$!
wait_for 30 window_named "$mkv" || fail "xdg-open did not open the Matroska movie in Squeezel"
app_pid=$(xdotool getwindowpid "$(window_named "$mkv")")
kill -TERM "$app_pid"
wait_for 20 sh -c "! kill -0 $app_pid" || fail "Squeezel started by xdg-open did not end"
app_pid=
wait "$opener" || true
echo "squeezel opens named files: ok"
