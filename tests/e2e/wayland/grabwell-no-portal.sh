#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Grabwell on a Wayland desktop without a screenshot portal (a bare compositor): a press and
# release on the capture picker shows the message that says what to install, and the program
# goes on running. Runs under tests/e2e/with-wayland.sh with GW_PORTAL=none.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/in-session.sh" no-portal

swaymsg 'for_window [class="Grabwell"] floating enable' >/dev/null
start_grabwell

xdotool mousemove --window "$wid" 73 21 mousedown 1
xdotool mouseup 1
# The message box is captioned with the program's title, as its windows are.
message_box() { xdotool search --onlyvisible --name '^Grabwell$' 2>/dev/null | grep -vx "$wid" | tail -1; }
box_shown() { [ -n "$(message_box)" ]; }
wait_for box_shown || fail "no message box; caption: $(xdotool getwindowname "$wid")"
box=$(message_box)
xdotool windowactivate --sync "$box" key Return
box_gone() { ! xdotool search --onlyvisible --name '^Grabwell$' 2>/dev/null | grep -qx "$box"; }
wait_for box_gone || fail "the message box does not close"
wait_for caption_is "Nothing captured" || fail "caption after the message: $(xdotool getwindowname "$wid")"
kill -0 "$pid" 2>/dev/null || fail "grabwell is gone"
# Still answering: the Holder shows.
xdotool mousemove --window "$wid" 216 21 click 1
timeout 20 xdotool search --sync --onlyvisible --name '^Holder$' >/dev/null || fail "the Holder does not show"
echo "ok: no screenshot portal is said so, and grabwell goes on"
