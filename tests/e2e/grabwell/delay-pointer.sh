#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The popup's Delay and Include the Pointer in the shipped program, over a root window of one
# colour: with 3 Seconds chosen, the capture picker's release counts down in the caption and
# only then captures; Escape, or a press on the strip, cancels the countdown of a capture button
# and nothing is captured. With Include the Pointer, the pointer's pixels stand at its hot spot in
# the captured picture, and without it that part is the root's colour alone; --pointer does the
# same for the capture command. ImageMagick reads every picture.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" gw-delay
. "$(dirname "${BASH_SOURCE[0]}")/../pixels.sh"
export HOME="$work/home"
mkdir -p "$HOME"
background='#208040'
xsetroot -solid "$background" -cursor_name left_ptr
root=$(($(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')))

# The part of a picture around point X,Y (100 x 100 pixels) that is not the root's colour:
# its box, W H L T ("0 0 0 0" when there is none).
left_over() { # FILE X Y
  colour_box -not "$background" -crop "100x100+$(($2 - 50))+$(($3 - 50))" <"$1"
}
# True when the box holds the point (50, 50): the hot spot is under the pointer.
holds_hot_spot() { # W H L T
  local w=$1 h=$2 l=$3 t=$4
  [ "$w" -gt 0 ] && [ "$l" -le 50 ] && [ "$t" -le 50 ] && [ $((l + w)) -gt 50 ] && [ $((t + h)) -gt 50 ] &&
    [ "$w" -le 64 ] && [ "$h" -le 64 ]
}

# The capture command first: the same spot with and without --pointer.
xdotool mousemove 300 300
"$build/grabwell/grabwell" --capture region --region 200,200,200,200 --output "$work/plain.png"
"$build/grabwell/grabwell" --capture region --region 200,200,200,200 --pointer --output "$work/pointer.png"
[ "$(convert "$work/plain.png" -format '%k' info:)" = 1 ] || fail "without --pointer the region is not one colour"
box=$(left_over "$work/pointer.png" 100 100)
holds_hot_spot $box || fail "with --pointer the pointer's pixels are at $box, not around its hot spot (50,50)"

"$build/grabwell/grabwell" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --maxdepth 2 --name '^Grabwell$' | head -1) ||
  fail "no window named Grabwell"
caption() { xdotool getwindowname "$wid" 2>/dev/null; }
caption_is() { [ "$(caption)" = "$1" ]; }
series_files() { find "$work" -name 'BMP*.TMP' 2>/dev/null | sort; }
count_is() { [ "$(series_files | wc -l)" -eq "$1" ]; }
shown() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
strip_windows=$(shown)
menu_open() { [ "$(shown)" -gt "$strip_windows" ]; }
menu_closed() { [ "$(shown)" -eq "$strip_windows" ]; }
# Opens the popup on the destination list and walks it with KEYS (the items from the top:
# Capture the Whole Screen, Delay, Include the Pointer, Hints, About, close).
popup() {
  xdotool mousemove --window "$wid" 340 21 click 3
  wait_for menu_open || fail "the popup did not open"
  xdotool key --delay 60 "$@"
  wait_for menu_closed || fail "the popup did not close after $*"
}
# Presses on the capture picker, releases over the root at X,Y and waits for the caption.
capture_at() {
  xdotool mousemove --window "$wid" 73 21 mousedown 1
  xdotool mousemove "$1" "$2"
  wait_for caption_is "#$root" || fail "during the pick the caption is '$(caption)'"
  xdotool mouseup 1
}
# The capture button (Capture, the panel's first button) on the remembered window.
capture_button() { xdotool mousemove --window "$wid" 117 21 click 1; }

# Include the Pointer, then a capture into the Holder with the pointer over the root at 200,700.
popup Down Down Down Return
capture_at 200 700
wait_for count_is 1 || fail "the capture with the pointer reached no series file"
box=$(left_over "$(series_files | tail -1)" 200 700)
holds_hot_spot $box || fail "with Include the Pointer its pixels are at $box, not around its hot spot"
# And off again: the same spot is the root's colour alone.
popup Down Down Down Return
capture_at 200 700
wait_for count_is 2 || fail "the capture without the pointer reached no series file"
box=$(left_over "$(series_files | tail -1)" 200 700)
[ "$box" = "0 0 0 0" ] || fail "without Include the Pointer there is something at $box"

# Delay: 3 Seconds (the submenu's second item). The release counts down, then captures.
popup Down Down Right Down Return
capture_at 200 700
wait_for caption_is "Capturing in 3…" || fail "no countdown after the release: '$(caption)'"
wait_for caption_is "Capturing in 2…" || fail "the countdown did not go on: '$(caption)'"
count_is 2 || fail "captured before the countdown ended"
wait_for caption_is "Capturing in 1…" || fail "the countdown did not reach 1: '$(caption)'"
wait_for count_is 3 || fail "nothing captured after the countdown"
caption_is "Selected #$root" || fail "after the countdown the caption is '$(caption)'"

# A capture button counts down too; Escape cancels it wherever the keyboard focus is (here in an
# xterm), and a press on the strip cancels it and does nothing else (the list does not roll).
xterm -geometry 30x5+900+40 -title focus-elsewhere &
other=$(timeout 20 xdotool search --sync --onlyvisible --name '^focus-elsewhere$' | head -1) || fail "no xterm"
cancelled="Delayed capture cancelled: nothing captured"
for cancel in "key Escape" "mousemove --window $wid 340 10 click 1"; do
  capture_button
  wait_for caption_is "Capturing in 3…" || fail "no countdown after Capture: '$(caption)'"
  started=$SECONDS
  if [ "$cancel" = "key Escape" ]; then
    xdotool windowactivate --sync "$other"
    wait_for [ "$(xdotool getactivewindow)" = "$other" ] || fail "the xterm did not take the focus"
  fi
  # shellcheck disable=SC2086  # the cancel is a list of xdotool's words
  xdotool $cancel
  wait_for caption_is "$cancelled" || fail "after $cancel the caption is '$(caption)'"
  # Nothing comes once the three seconds are over.
  until [ $((SECONDS - started)) -ge 4 ]; do
    count_is 3 || fail "a cancelled countdown ($cancel) captured"
    sleep 0.2
  done
  caption_is "$cancelled" || fail "the caption after the cancel ($cancel) became '$(caption)'"
done
# The list still shows Holder: the press that cancelled did not roll it. A capture after that
# goes there.
popup Down Down Right Return
capture_button
wait_for count_is 4 || fail "the capture after the cancels did not reach the Holder"
echo "ok: countdown, cancels and the pointer in the picture"
