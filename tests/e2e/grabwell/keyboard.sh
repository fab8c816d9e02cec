#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The strip worked with the keyboard alone (xdotool keys; the pointer is only placed once at the
# start): Tab and Shift+Tab move a dotted focus frame over the pickers, the four buttons and the
# rolling list (ImageMagick finds what changed on the strip inside the focused control); Up rolls
# the list to Clipboard; Return on the capture picker starts a pick that the arrows steer onto an
# xterm and Return ends, and the clipboard holds the xterm's picture as import reads it; Escape
# cancels a pick started so, and Shift+Return ends one on the top-level window; the Menu key and
# Shift+F10 open the popup menu and F1 opens About.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" gw-keys
export HOME="$work/home"
mkdir -p "$HOME"

xterm -geometry 30x8+100+700 -title keys-target &
target=$(timeout 20 xdotool search --sync --onlyvisible --name '^keys-target$' | head -1) || fail "no xterm"
text=$(xwininfo -children -id "$target" | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | head -1)
[ -n "$text" ] || fail "the xterm has no child window"
xdotool mousemove 150 900
"$build/grabwell/grabwell" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --maxdepth 2 --name '^Grabwell$' | head -1) ||
  fail "no window named Grabwell"
xdotool windowactivate --sync "$wid"
caption_is() { [ "$(xdotool getwindowname "$wid")" = "$1" ]; }
key() { xdotool key "$@"; }

# What changed on the strip since the first picture of it, left of x = WIDTH (the list shows
# another item once it has rolled): the bounding box as X0 W.
# Once the strip is painted (many colours) and stays as it is.
painted() {
  import -window "$wid" "$work/plain.png" && import -window "$wid" "$work/again.png" &&
    [ "$(compare -metric AE "$work/plain.png" "$work/again.png" null: 2>&1)" = 0 ] &&
    [ "$(convert "$work/plain.png" -format '%k' info:)" -gt 8 ]
}
wait_for 30 painted || fail "the strip does not settle"
changed_box() {
  import -window "$wid" "$work/now.png"
  convert "$work/plain.png" "$work/now.png" -compose difference -composite -crop "${1:-444}x42+0+0" +repage \
    -colorspace gray -threshold 0 -format '%@' info: | sed -n 's/^\([0-9]*\)x[0-9]*+\([0-9]*\)+[0-9]*$/\2 \1/p'
}
# The focus frame lies inside the control spanning LEFT to RIGHT (strip coordinates), looking left
# of WIDTH only.
frame_within() {
  local box x w
  box=$(changed_box "${3:-444}")
  [ -n "$box" ] || return 1
  read -r x w <<<"$box"
  [ "$x" -ge "$1" ] && [ $((x + w)) -le "$2" ]
}
# The controls from left to right: set-window picker, capture picker, Capture, Capture (Inside
# frame), Repaint Selected, Show Holder (buttons 33 wide from 101), the rolling list.
spans=("0 49" "49 98" "101 134" "134 167" "167 200" "200 233" "242 444")
# The set-window picker has the focus from the start, without a frame.
for i in 1 2 3 4 5 6 0; do
  key Tab
  # shellcheck disable=SC2086  # two numbers
  wait_for 30 frame_within ${spans[$i]} || fail "after Tab the focus frame is not on control $i: $(changed_box)"
done
key shift+Tab
# shellcheck disable=SC2086
wait_for 30 frame_within ${spans[6]} || fail "after Shift+Tab the focus frame is not on the list: $(changed_box)"

# The list rolls from Holder to Clipboard.
key Up
# To the capture picker, and a pick steered onto the xterm with the arrows.
for _ in 1 2 3 4 5; do key shift+Tab; done
# shellcheck disable=SC2086
wait_for 30 frame_within ${spans[1]} 242 || fail "the focus frame is not on the capture picker: $(changed_box 242)"
key Return
wait_for 30 caption_is "#$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p' | xargs printf '%d')" ||
  fail "the pick does not show the desktop under the pointer: $(xdotool getwindowname "$wid")"
for _ in $(seq 10); do key Up; done
wait_for 30 caption_is "#$((text))" || fail "the pick does not show the xterm: $(xdotool getwindowname "$wid")"
key Return
wait_for 30 caption_is "Selected #$((text))" || fail "caption after the pick: $(xdotool getwindowname "$wid")"
clip_is_the_xterm() {
  xclip -selection clipboard -t image/png -o >"$work/clip.png" 2>/dev/null &&
    [ "$(compare -metric AE "$work/clip.png" "$work/xterm.png" null: 2>&1)" = 0 ]
}
import -window "$text" "$work/xterm.png"
wait_for 30 clip_is_the_xterm || fail "the clipboard does not hold the xterm ($(identify "$work/clip.png" 2>&1))"

# Escape cancels a pick started from the keyboard.
key Return
wait_for 30 caption_is "#$((text))" || fail "the second pick does not show the xterm: $(xdotool getwindowname "$wid")"
key Escape
wait_for 30 caption_is "Pick cancelled: nothing captured" || fail "after Escape: $(xdotool getwindowname "$wid")"

# Shift+Return ends it on the xterm's top-level window: its frame, title bar and all.
key Return
wait_for 30 caption_is "#$((text))" || fail "the third pick does not show the xterm: $(xdotool getwindowname "$wid")"
key shift+Return
wait_for 30 caption_is "Selected #$((target)) (top-level window)" ||
  fail "caption after Shift+Return: $(xdotool getwindowname "$wid")"
frame=$target
while ! xwininfo -children -id "$frame" | grep -q 'Parent window id: .*(the root window)'; do
  frame=$(xwininfo -children -id "$frame" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
done
fsize="$(xwininfo -id "$frame" | sed -n 's/^ *Width: //p')x$(xwininfo -id "$frame" | sed -n 's/^ *Height: //p')"
clip_is_the_frame() {
  xclip -selection clipboard -t image/png -o >"$work/clip.png" 2>/dev/null &&
    [ "$(identify -format '%wx%h' "$work/clip.png")" = "$fsize" ]
}
wait_for 30 clip_is_the_frame || fail "the clipboard does not hold the xterm's frame ($fsize): $(identify "$work/clip.png" 2>&1)"

# The popup menu from the Menu key and from Shift+F10 (a window of the program's more on the
# screen, gone with Escape), and About from F1.
shown() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
shows() { [ "$(shown)" = "$1" ]; }
before=$(shown)
for opening in Menu shift+F10; do
  key "$opening"
  wait_for 30 shows $((before + 1)) || fail "$opening opened no menu"
  key Escape
  wait_for 30 shows "$before" || fail "$opening: the menu stays after Escape"
done
about_box() { xdotool search --onlyvisible --name '^[Gg]rabwell$' 2>/dev/null | grep -vx "$wid" | head -1; }
has_about_box() { [ -n "$(about_box)" ]; }
no_about_box() { [ -z "$(about_box)" ]; }
key F1
wait_for 30 has_about_box || fail "F1: no About box"
key Return
wait_for 30 no_about_box || fail "the About box stays"
echo "ok: the strip worked from the keyboard alone"
