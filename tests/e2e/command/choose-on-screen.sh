#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The capture command when the user chooses on the screen. --capture region without --region
# opens the selection over a picture of the screen taken before it opened: a rectangle dragged
# with the pointer, moved with the arrows and sized with Shift and an arrow, taken with Return,
# is that picture's rectangle (the selection itself never in it); Escape or the right button
# cancels with status 1 and writes nothing. --capture window without --window takes the window clicked, the outline
# following the pointer and gone before the grab: the xterm's text window, or with Shift its
# top-level window, each against `import -window ID`; Escape cancels.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" gw-choose
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/home/runtime"
mkdir -p -m 700 "$HOME" "$XDG_RUNTIME_DIR"
grabwell="$build/grabwell/grabwell"

xterm -geometry 40x10+60+50 -title choose-target -e 'seq 1 9; exec sleep 600' &
target=$(timeout 20 xdotool search --sync --onlyvisible --name '^choose-target$' | head -1) || fail "no xterm"
text=$(xwininfo -children -id "$target" | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | head -1)
[ -n "$text" ] || fail "the xterm has no text window"

differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
same() { # FILE REFERENCE
  local diff
  diff=$(differing "$1" "$2")
  [ "$diff" = 0 ] || fail "$1 differs from $2 in $diff pixels ($(identify -format '%wx%h' "$1") against $(identify -format '%wx%h' "$2"))"
}
# The screen once two pictures in a row agree (the xterm has drawn its text).
steady_root() { # FILE
  import -window root "$1"
  until import -window root "$work/again.png" && [ "$(differing "$1" "$work/again.png")" = 0 ]; do
    mv "$work/again.png" "$1"
  done
}
# Starts the command in the background with its output in $work/out and $work/err; `ended` waits
# for it and checks its status.
start() {
  "$grabwell" "$@" >"$work/out" 2>"$work/err" &
  pid=$!
}
ended() { # STATUS
  local got=0
  wait "$pid" || got=$?
  [ "$got" = "$1" ] || fail "status $got, not $1: $(cat "$work/err")"
}
# The command's window is named once it has the keyboard and the pointer.
ready() { # NAME
  wait_for 60 xdotool search --name "^$1\$" >/dev/null || fail "no window named '$1' came: $(cat "$work/err")"
}

# A region: dragged from 100,80 to 340,260 (240 x 180), moved right 2 and down 1, narrowed by 1.
steady_root "$work/before.png"
start --capture region --output "$work/region.png"
ready 'Select a region'
xdotool mousemove 100 80 mousedown 1 mousemove 200 150 mousemove 340 260 mouseup 1
xdotool key Right Right Down shift+Left Return
ended 0
convert "$work/before.png" -crop 239x180+102+81 +repage "$work/region-ref.png"
same "$work/region.png" "$work/region-ref.png"

# Escape: nothing written, status 1, and the screen shows no trace of the selection.
start --capture region --output "$work/cancelled.png"
ready 'Select a region'
xdotool mousemove 20 20 mousedown 1 mousemove 300 300 mouseup 1 key Escape
ended 1
grep -q 'cancelled' "$work/err" || fail "the cancel says: $(cat "$work/err")"
[ ! -e "$work/cancelled.png" ] || fail "a cancelled selection wrote a file"
steady_root "$work/after.png"
same "$work/after.png" "$work/before.png"
# The right button cancels too.
start --capture region --output "$work/cancelled.png"
ready 'Select a region'
xdotool mousemove 20 20 mousedown 1 mousemove 300 300 mouseup 1 click 3
ended 1
[ ! -e "$work/cancelled.png" ] || fail "a selection cancelled with the right button wrote a file"

# A window clicked: the outline shows while the pointer is over the text window, and the picture
# is the text window's own, without it.
tinfo=$(xwininfo -id "$text")
tx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$tinfo")
ty=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$tinfo")
start --capture window --output "$work/text.png"
ready 'Click a window'
xdotool mousemove $((tx + 30)) $((ty + 30))
outlined() {
  import -window root -crop 40x40+$((tx - 10))+$((ty - 10)) +repage "$work/corner.png"
  convert "$work/before.png" -crop 40x40+$((tx - 10))+$((ty - 10)) +repage "$work/corner-before.png"
  [ "$(differing "$work/corner.png" "$work/corner-before.png")" != 0 ]
}
wait_for 30 outlined || fail "no outline around the text window"
xdotool mousedown 1 mouseup 1
ended 0
import -window "$text" "$work/text-ref.png"
same "$work/text.png" "$work/text-ref.png"

# With Shift: the top-level window, here inside its frame.
start --capture window --inside --output "$work/top.png"
ready 'Click a window'
xdotool mousemove $((tx + 30)) $((ty + 30)) keydown shift mousedown 1 mouseup 1 keyup shift
ended 0
import -window "$target" "$work/top-ref.png"
same "$work/top.png" "$work/top-ref.png"
[ "$(identify -format '%wx%h' "$work/top.png")" = "$(xwininfo -id "$target" | sed -n 's/^ *Width: //p')x$(xwininfo -id "$target" | sed -n 's/^ *Height: //p')" ] ||
  fail "the top-level window's picture is not its size"

# Escape: status 1, nothing written, the outline gone.
start --capture window --output "$work/none.png"
ready 'Click a window'
xdotool mousemove $((tx + 30)) $((ty + 30))
wait_for 30 outlined || fail "no outline before the Escape"
xdotool key Escape
ended 1
grep -q 'cancelled' "$work/err" || fail "the cancel says: $(cat "$work/err")"
[ ! -e "$work/none.png" ] || fail "a cancelled pick wrote a file"
steady_root "$work/after.png"
same "$work/after.png" "$work/before.png"
echo "ok: a region dragged, moved and sized; a window clicked, and its top-level with Shift; both cancelled"
