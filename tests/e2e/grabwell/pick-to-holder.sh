#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shipped program as a user meets it: start grabwell, press on the capture picker, move over
# an xterm's title bar and release. The caption names the xterm's window, and Show Holder shows
# the Holder with the one captured image, as large as the xterm's frame.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" gw-pick
export HOME="$work/home" TMPDIR="$work"
mkdir -p "$HOME"

xterm -geometry 40x10+30+30 -title pick-target &
target=$(timeout 20 xdotool search --sync --onlyvisible --name '^pick-target$' | head -1) || fail "no xterm"
"$build/grabwell/grabwell" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --maxdepth 2 --name '^Grabwell$' | head -1) ||
  fail "no window named Grabwell"

# The xterm's frame: its ancestor that is a child of the root.
frame=$target
while ! xwininfo -children -id "$frame" | grep -q 'Parent window id: .*(the root window)'; do
  frame=$(xwininfo -children -id "$frame" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
done
finfo=$(xwininfo -id "$frame")
fx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$finfo")
fy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$finfo")
fw=$(sed -n 's/^ *Width: //p' <<<"$finfo")
fh=$(sed -n 's/^ *Height: //p' <<<"$finfo")
cy=$(xwininfo -id "$target" | sed -n 's/.*Absolute upper-left Y: *//p')

# The capture picker is the second 49-pixel panel of the strip.
xdotool mousemove --window "$wid" 73 21
xdotool mousedown 1
xdotool mousemove $((fx + fw / 2)) $(((fy + cy) / 2))
caption_is() { [ "$(xdotool getwindowname "$wid")" = "$1" ]; }
wait_for 30 caption_is "#$((target))" || fail "caption during the pick: $(xdotool getwindowname "$wid")"
xdotool mouseup 1
wait_for 30 caption_is "Selected #$((target))" || fail "caption after the release: $(xdotool getwindowname "$wid")"

# Show Holder: the fourth button of the panel at 98..241 (buttons 33 wide from 101).
xdotool mousemove --window "$wid" 216 21 click 1
holder=$(timeout 20 xdotool search --sync --onlyvisible --name '^Image 1 of 1$' | head -1) ||
  fail "the Holder does not show one image"
file=$(ls "$work"/*/BMP*.TMP 2>/dev/null | head -1)
[ -n "$file" ] || fail "no Holder file under $work"
size=$(identify -format '%w %h' "$file")
[ "$size" = "$fw $fh" ] || fail "captured $size, the frame is $fw $fh"
echo "ok: window $((target)) captured into the Holder ($size)"
