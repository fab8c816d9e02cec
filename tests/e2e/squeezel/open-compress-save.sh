#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the real Squeezel under Xvfb + openbox as a user would: File, "Open, Compress, Save ...",
# a source typed into the real open dialog, the settings dialog accepted as it starts (no
# recompression), a new name typed into the real save dialog. The copy is checked with ffprobe
# and ffmpeg (packet-identical), and Spawn is checked through the real xdg-open: a handler for
# AVI files registered in a private XDG_DATA_HOME records the file it was given.
set -euo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/squeezel-e2e.XXXXXX")
app_pid=
cleanup() { [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

. "$(dirname "${BASH_SOURCE[0]}")/../wait.sh"
# The windows of the program on the screen, and whether a menu has opened since `shown` of them.
windows_shown() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
menu_opened() { [ "$(windows_shown)" -gt "$1" ]; }

export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
record="$work/opened.txt"
cat > "$work/record.sh" <<REC
#!/bin/sh
printf '%s\n' "\$1" >> "$record"
REC
chmod +x "$work/record.sh"
cat > "$XDG_DATA_HOME/applications/squeezel-test-player.desktop" <<DESK
[Desktop Entry]
Type=Application
Name=Squeezel test player
Exec=$work/record.sh %f
MimeType=video/x-msvideo;video/avi;
NoDisplay=true
DESK
printf '[Default Applications]\nvideo/x-msvideo=squeezel-test-player.desktop\nvideo/avi=squeezel-test-player.desktop\n' \
  > "$XDG_CONFIG_HOME/mimeapps.list"
cp "$XDG_CONFIG_HOME/mimeapps.list" "$XDG_DATA_HOME/applications/mimeapps.list"

source="$work/source.avi"
target="$work/copy.avi"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25:duration=2 \
  -f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -c:v mjpeg -c:a pcm_s16le "$source"

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$GW_BUILD_DIR/recompressor/squeezel" &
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
wait_for 20 xdotool search --name '^Compression Options$' || fail "the settings dialog did not appear"
[ "$(xdotool getwindowname "$win")" = "$source" ] || fail "caption is not the source's name"
xdotool key Return
wait_for 20 xdotool search --name '^Save As$' || fail "the save dialog did not appear"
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
