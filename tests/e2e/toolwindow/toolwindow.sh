#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Grabwell's tool window under a real X server and window manager: its caption and client size,
# staying above another program's window, maximising refused, the button panel's sizing edge, and "close" in the
# popup menu ending the program with status 0.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" gw-toolwindow

# The colour of one pixel of the tool window's client area, as #RRGGBB.
pixel() {
  import -window "$wid" "$work/shot.png"
  convert "$work/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1
}
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }

"$build/grabwell/grabwell" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --maxdepth 2 --name '^Grabwell$' | head -1) ||
  fail "no window named Grabwell"

info=$(xwininfo -id "$wid")
width=$(sed -n 's/^ *Width: //p' <<<"$info")
height=$(sed -n 's/^ *Height: //p' <<<"$info")
[ "$width" = 444 ] && [ "$height" = 42 ] || fail "client area ${width}x${height}, expected 444x42"
xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "not marked to stay above"
# The functions the window offers its manager: resize, move, minimise and close (bits 2, 4, 8 and
# 32), no maximise (16).
functions=$(xprop -id "$wid" _MOTIF_WM_HINTS | sed -n 's/.*= *[^,]*, *\([^,]*\),.*/\1/p')
[ $((functions & 0x2e)) -eq $((0x2e)) ] && [ $((functions & 0x10)) -eq 0 ] ||
  fail "window functions $functions: expected minimise without maximise"

# openbox maximises (and makes full screen) even a window that offers no maximise: the strip
# undoes either at once, and stands where and as large as it was.
geometry() { xwininfo -id "$wid" | sed -n 's/^ *\(Absolute upper-left [XY]\|Width\|Height\): *//p' | tr '\n' ' '; }
net_state() { xprop -id "$wid" _NET_WM_STATE; }
before=$(geometry)
for state in maximized_vert,maximized_horz fullscreen; do
  wmctrl -r Grabwell -b add,$state
  # The window manager handles requests in order: once the skip-pager state that follows shows, the
  # state before it was applied (and maybe undone already).
  wmctrl -r Grabwell -b add,skip_pager
  handled() { net_state | grep -q SKIP_PAGER; }
  wait_for 30 handled || fail "the window manager did not handle the requests after $state"
  undone() { ! net_state | grep -q -e MAXIMIZED -e FULLSCREEN && [ "$(geometry)" = "$before" ]; }
  wait_for 30 undone || fail "after $state: $(net_state), geometry $(geometry), was $before"
  wmctrl -r Grabwell -b remove,skip_pager
  unstuck() { ! net_state | grep -q SKIP_PAGER; }
  wait_for 30 unstuck || fail "the strip stays off the pager"
done

# Another program's window over the same place, active: the tool window stays above it.
xterm -geometry 100x10+300+400 -title other-window &
other=$(timeout 20 xdotool search --sync --onlyvisible --name '^other-window$' | head -1) ||
  fail "xterm did not appear"
xdotool windowactivate --sync "$other" 2>/dev/null || true
above() {
  local stacking
  stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
  local position=0 mine=-1 theirs=-1
  for id in $stacking; do
    [ $((id)) -eq $((wid)) ] && mine=$position
    [ $((id)) -eq $((other)) ] && theirs=$position
    position=$((position + 1))
  done
  [ "$mine" -gt "$theirs" ] && [ "$theirs" -ge 0 ]
}
wait_for 30 above || fail "the tool window is not stacked above the xterm"

# The button panel spans x 98..241; its four buttons start at 101, 33 wide. Near the top of the
# buttons x 125 is the face of Capture; once the panel is 110 wide (buttons 25 wide) it is
# Capture's right frame line, and x 220 belongs to the rolling list's black background.
wait_for 30 pixel_is 125 8 '#C0C0C0' || fail "button face expected at 125,8, found $(pixel 125 8)"
xdotool mousemove --window "$wid" 239 21
xdotool mousedown 1
xdotool mousemove --window "$wid" 225 21
xdotool mousemove --window "$wid" 205 21
xdotool mouseup 1
wait_for 30 pixel_is 125 8 '#000000' || fail "buttons not narrowed: $(pixel 125 8) at 125,8"
pixel_is 126 8 '#000000' || fail "second button not next to the first"
pixel_is 220 8 '#000000' || fail "rolling list did not widen: $(pixel 220 8) at 220,8"

# Show Holder (the fourth button, now at 176..200) shows the Holder window.
xdotool mousemove --window "$wid" 188 21 click 1
timeout 20 xdotool search --sync --onlyvisible --name '^Holder$' >/dev/null || fail "Show Holder showed nothing"

# The set-window picker's sizing edge lies over its picture: dragging it 10 pixels right moves
# the capture picker (an X window of its own) by as much.
picker_x() { xwininfo -tree -id "$wid" | sed -n 's/.*"MRPanel4".* 49x42+\([0-9-]*\)+0 .*/\1/p'; }
[ "$(picker_x)" = 49 ] || fail "capture picker at x $(picker_x), expected 49"
xdotool mousemove --window "$wid" 45 21 mousedown 1
xdotool mousemove --window "$wid" 50 21 mousemove --window "$wid" 55 21 mouseup 1
picker_at_59() { [ "$(picker_x)" = 59 ]; }
wait_for 30 picker_at_59 || fail "capture picker at x $(picker_x) after the drag, expected 59"

# Dragged far past its left end, the picker keeps its 8-pixel sizing edge (its X window stays
# mapped, so the pointer grab and the release stay with it); plain pointer motion afterwards
# sizes nothing, and the edge drags the picker back.
picker1_viewable() { xwininfo -tree -id "$wid" | grep '"MRPanel1"' | grep -q ' 8x42+0+0 ' &&
  [ "$(xwininfo -id "$(xwininfo -tree -id "$wid" | sed -n 's/^ *\(0x[0-9a-f]*\) "MRPanel1".*/\1/p')" |
    sed -n 's/^ *Map State: //p')" = IsViewable ]; }
strip_x=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left X: *//p')
strip_y=$(xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left Y: *//p')
xdotool mousemove --window "$wid" 55 21 mousedown 1
xdotool mousemove --window "$wid" 30 21 mousemove $((strip_x - 60)) $((strip_y + 21))
picker_at_8() { [ "$(picker_x)" = 8 ]; }
wait_for 30 picker_at_8 || fail "capture picker at x $(picker_x) with the set-window picker dragged past its end, expected 8"
picker1_viewable || fail "the set-window picker is no longer a mapped 8-pixel window"
xdotool mouseup 1
xdotool mousemove --window "$wid" 100 21 mousemove --window "$wid" 200 21 mousemove --window "$wid" 300 21
# The moves have reached the tool window once a click on its surface has come back as a move of
# the pointer; the picker has not followed them.
xdotool mousemove --window "$wid" 4 21
[ "$(picker_x)" = 8 ] || fail "plain pointer motion after the release moved the capture picker to x $(picker_x)"
xdotool mousedown 1 mousemove --window "$wid" 30 21 mousemove --window "$wid" 53 21 mouseup 1
picker_at_57() { [ "$(picker_x)" = 57 ]; }
wait_for 30 picker_at_57 || fail "the set-window picker did not drag back: capture picker at x $(picker_x), expected 57"

# A drag whose release is lost with the pointer grab (the strip is iconified while the button is
# held): once the strip is back, pointer motion without the button no longer sizes the picker.
xdotool mousemove --window "$wid" 54 21 mousedown 1 mousemove --window "$wid" 60 21
picker_at_63() { [ "$(picker_x)" = 63 ]; }
wait_for 30 picker_at_63 || fail "capture picker at x $(picker_x) during the drag, expected 63"
xdotool windowminimize --sync "$wid"
xdotool mouseup 1
wmctrl -i -a "$wid"
strip_viewable() { [ "$(xwininfo -id "$wid" | sed -n 's/^ *Map State: //p')" = IsViewable ]; }
wait_for 30 strip_viewable || fail "the tool window did not come back"
xdotool mousemove --window "$wid" 20 21 mousemove --window "$wid" 40 21 mousemove --window "$wid" 90 21
xdotool mousemove --window "$wid" 30 21 mousemove --window "$wid" 95 21
picker_moved() { [ "$(picker_x)" != 63 ]; }
! wait_for 2 picker_moved || fail "pointer motion after a lost release moved the capture picker to x $(picker_x)"

# About, from the popup menu: its box belongs to the strip and opens in front of it (the strip
# stays on top of every other window), so its text and its OK button can be read; Return
# closes it.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
menu_open() { [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -ge 3 ]; }
xdotool mousemove --window "$wid" 160 21
xdotool click 3
wait_for menu_open || fail "popup menu did not open for About"
xdotool key Up Up Return
about_box() {
  for id in $(stacking); do
    [ "$(xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# //p')" = "$(printf '0x%x' "$wid")" ] &&
      xprop -id "$id" WM_NAME | grep -q '"Grabwell"' && { echo $((id)); return 0; }
  done
  return 1
}
box_shown() { about_box >/dev/null; }
wait_for box_shown || fail "no About box transient for the strip"
box=$(about_box)
box_above() {
  local position=0 strip=-1 mine=-1
  for id in $(stacking); do
    [ $((id)) -eq $((wid)) ] && strip=$position
    [ $((id)) -eq "$box" ] && mine=$position
    position=$((position + 1))
  done
  [ "$strip" -ge 0 ] && [ "$mine" -gt "$strip" ]
}
wait_for box_above || fail "the About box is stacked under the strip: $(stacking)"
xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the About box does not stay on top with the strip"
xdotool windowactivate --sync "$box" key Return
box_gone() { ! xwininfo -id "$box" >/dev/null 2>&1 || xwininfo -id "$box" | grep -q IsUnMapped; }
wait_for box_gone || fail "Return did not close the About box"

# The popup menu of the button panel: its last item is "close". It ends the program, Holder and
# all.
xdotool mousemove --window "$wid" 160 21
xdotool click 3
menu_open() { [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -ge 3 ]; }
wait_for 30 menu_open || fail "popup menu did not open"
xdotool key Up Return
expect_exit_zero() {
  local status=0
  wait_for 30 bash -c "! kill -0 $pid 2>/dev/null" || fail "still running after $1"
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit status $status after $1"
}
expect_exit_zero '"close"'

# The window manager's close command ends the program as well, also with the Holder shown.
"$build/grabwell/grabwell" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --maxdepth 2 --name '^Grabwell$' | head -1) ||
  fail "no window named Grabwell on the second start"
xdotool mousemove --window "$wid" 218 21 click 1
timeout 20 xdotool search --sync --onlyvisible --name '^Holder$' >/dev/null || fail "Show Holder showed nothing"
xdotool windowactivate --sync "$wid" key alt+F4
expect_exit_zero "the window manager's close"
echo "tool window checks passed"
