#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Where a pick with the capture picker ends decides what it captures, under an X server with a
# second screen (GW_XVFB_ARGS): released over the bare desktop it grabs the root window, the whole
# screen; released where the window it showed was destroyed under the still pointer (xdotool
# windowkill during the pick), or on the display's other screen, it is cancelled as Escape cancels
# it: the caption says so and the Holder gets nothing.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" gw-outside
export HOME="$work/home"
mkdir -p "$HOME"
[ "$(xdpyinfo | sed -n 's/^number of screens: *//p')" -ge 2 ] || fail "the X server has one screen"

"$build/grabwell/grabwell" &
wid=$(timeout 20 xdotool search --sync --onlyvisible --maxdepth 2 --name '^Grabwell$' | head -1) ||
  fail "no window named Grabwell"
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
caption_is() { [ "$(xdotool getwindowname "$wid")" = "$1" ]; }
caption_is_not() { [ "$(xdotool getwindowname "$wid")" != "$1" ]; }
held() { ls "$TMPDIR"/*/BMP*.TMP 2>/dev/null | wc -l; }
holds() { [ "$(held)" = "$1" ]; }
cancelled="Pick cancelled: nothing captured"
# Presses on the capture picker (the second 49-pixel panel of the strip) and moves to X Y.
press_and_move() {
  xdotool mousemove --window "$wid" 73 21
  xdotool mousedown 1
  xdotool mousemove "$1" "$2"
}

# A window destroyed under the pointer during the pick.
xterm -geometry 30x8+20+20 -title outside-target &
target=$(timeout 20 xdotool search --sync --onlyvisible --name '^outside-target$' | head -1) || fail "no xterm"
tx=$(xwininfo -id "$target" | sed -n 's/.*Absolute upper-left X: *//p')
ty=$(xwininfo -id "$target" | sed -n 's/.*Absolute upper-left Y: *//p')
# The xterm's text area, a child window of its own, is what the pick shows.
text=$(xwininfo -children -id "$target" | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | head -1)
[ -n "$text" ] || fail "the xterm has no child window"
press_and_move $((tx + 30)) $((ty + 30))
wait_for 30 caption_is "#$((text))" || fail "caption during the pick: $(xdotool getwindowname "$wid")"
xdotool windowkill "$target"
# The pick sees it go: the caption names what shows there now.
wait_for 30 caption_is_not "#$((text))" || fail "the pick still shows the destroyed window"
xdotool mouseup 1
wait_for 30 caption_is "$cancelled" || fail "caption after the release: $(xdotool getwindowname "$wid")"
[ "$(held)" = 0 ] || fail "the Holder got a capture of what was beneath the destroyed window"

# On the other screen of the display at the release.
press_and_move 100 100
wait_for 30 caption_is "#$((root))" || fail "caption over the desktop: $(xdotool getwindowname "$wid")"
xdotool mousemove --screen 1 50 50
xdotool mouseup 1
wait_for 30 caption_is "$cancelled" || fail "caption after a release on the other screen: $(xdotool getwindowname "$wid")"
[ "$(held)" = 0 ] || fail "the Holder got a capture of a release on the other screen"

# Over the bare desktop: the whole screen.
xdotool mousemove --screen 0 640 900
press_and_move 100 100
wait_for 30 caption_is "#$((root))" || fail "caption over the desktop: $(xdotool getwindowname "$wid")"
xdotool mouseup 1
wait_for 30 caption_is "Selected #$((root))" || fail "caption after a release over the desktop: $(xdotool getwindowname "$wid")"
wait_for 30 holds 1 || fail "the Holder holds $(held) images after a release over the desktop"
size=$(identify -format '%w %h' "$(ls "$TMPDIR"/*/BMP*.TMP)")
[ "$size" = "1280 1024" ] || fail "the desktop's capture is $size, the screen 1280 1024"
echo "ok: desktop captured whole; a destroyed window and the other screen cancelled the pick"
