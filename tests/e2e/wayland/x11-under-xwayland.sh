#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# GRABWELL_CAPTURE=x11 on a Wayland desktop: the X11 path reaches the programs under Xwayland.
# The capture picker is pressed, moved over an xterm and released; the Holder's image holds the
# xterm's pixels as the screen shows them (grim), though Xwayland refuses to read its root.
# Runs under tests/e2e/with-wayland.sh.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/in-session.sh" x11
export TMPDIR="$work"
# A pick cut short leaves no button held.
trap 'xdotool mouseup 1 2>/dev/null || true; cleanup' EXIT

swaymsg 'for_window [class="XTerm"] "floating enable, move absolute position 500 400"' >/dev/null
swaymsg 'for_window [class="Grabwell"] "floating enable, move absolute position 40 40"' >/dev/null
xterm -geometry 40x10 -title x11-target -bg '#103050' -fg '#f0e060' -e sh -c 'echo under Xwayland; sleep 1000000' &
started+=($!)
target=$(timeout 20 xdotool search --sync --onlyvisible --name '^x11-target$' | head -1) || fail "no xterm"
# sway moves the window's frame there, its inside a border further.
placed() { xwininfo -id "$target" | grep -qE 'Absolute upper-left X: *50[0-9]$'; }
wait_for placed || fail "sway did not move the xterm: $(xwininfo -id "$target" | grep Absolute)"
info=$(xwininfo -id "$target")
x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
w=$(sed -n 's/^ *Width: //p' <<<"$info")
h=$(sed -n 's/^ *Height: //p' <<<"$info")

start_grabwell GRABWELL_CAPTURE=x11

xdotool mousemove --window "$wid" 73 21 mousedown 1
xdotool mousemove $((x + w / 2)) $((y + h / 2))
wait_for caption_starts "#" || fail "caption during the pick: $(xdotool getwindowname "$wid")"
xdotool mouseup 1
wait_for caption_starts "Selected #" || fail "caption after the release: $(xdotool getwindowname "$wid")"
holder_file() { ls "$work"/*/BMP*.TMP 2>/dev/null | head -1; }
in_holder() { [ -n "$(holder_file)" ] && [ "$(identify -format '%w %h' "$(holder_file)" 2>/dev/null)" = "$w $h" ]; }
wait_for in_holder || fail "the Holder has no ${w}x$h image: $(holder_file) $(identify -format '%w %h' "$(holder_file)")"
differ=$(same_as_grim "$(holder_file)" "$x,$y ${w}x$h")
[ "$differ" = 0 ] || fail "the captured xterm differs from grim's picture in $differ pixels"
echo "ok: an X11 window under Xwayland captured through X11 (${w}x$h), equal to grim's picture"
