#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Holder in the real program: shown by the tool window's Show Holder button, filled from the
# clipboard with Ctrl+V as another program (xclip) left it, stepped through with the keyboard,
# copied from with Ctrl+C, and its series files all gone after the program's normal end.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" gw-holder
caption_is() { [ "$(xdotool getwindowname "$holder" 2>/dev/null)" = "$1" ]; }
series_files() { find "$work/tmp" -name 'BMP*.TMP' 2>/dev/null | sort; }
count_is() { [ "$(series_files | wc -l)" -eq "$1" ]; }
# Another program takes the clipboard with a PNG of one colour.
offer() {
  convert -size "$1" "xc:$2" png:- | xclip -selection clipboard -t image/png -i
}

mkdir -m 0700 "$work/tmp"
TMPDIR="$work/tmp" "$build/grabwell/grabwell" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Grabwell$' | head -1) ||
  fail "no window named Grabwell"

# Show Holder is the fourth button of the button panel (x 200..232 of the client area).
xdotool mousemove --window "$wid" 216 21 click 1
holder=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$pid" --name '^Holder$' | head -1) ||
  fail "the Holder did not appear"
width=$(xwininfo -id "$holder" | sed -n 's/^ *Width: //p')
[ "$width" = 264 ] || fail "Holder client width $width, expected 264"
folder=$(find "$work/tmp" -maxdepth 1 -type d -name 'grabwell-holder-*' | head -1)
[ -n "$folder" ] || fail "no private folder for the series"
[ "$(stat -c %a "$folder")" = 700 ] || fail "series folder mode $(stat -c %a "$folder")"

offer 31x17 '#ff0000'
xdotool windowactivate --sync "$holder" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+v
wait_for 30 caption_is "Image 1 of 1" || fail "after Ctrl+V the caption is '$(xdotool getwindowname "$holder")'"
count_is 1 || fail "expected one series file: $(series_files)"
[ "$(identify -format '%wx%h %[pixel:p{5,5}]' "$(series_files | head -1)")" = "31x17 srgb(255,0,0)" ] ||
  fail "the pasted file does not hold the clipboard's image"

offer 12x12 '#0000ff'
xdotool key --clearmodifiers ctrl+v
wait_for 30 caption_is "Image 1 of 2" || fail "the second paste did not take position 1"
count_is 2 || fail "expected two series files"

# The keyboard steps through the series as the spin button's arrows do.
for step in "Down:Image 2 of 2" "Up:Image 1 of 2" "Next:Image 2 of 2" "Prior:Image 1 of 2"; do
  xdotool key --clearmodifiers "${step%%:*}"
  wait_for 30 caption_is "${step#*:}" || fail "after ${step%%:*} the caption is '$(xdotool getwindowname "$holder")'"
done

# Ctrl+C gives the current image (the blue one at position 1) to other programs.
xdotool key --clearmodifiers ctrl+c
got=""
read_clipboard() {
  got=$(xclip -selection clipboard -o -t image/png 2>/dev/null | identify -format '%wx%h %[pixel:p{1,1}]' png:- 2>/dev/null) &&
    [ "$got" = "12x12 srgb(0,0,255)" ]
}
wait_for 30 read_clipboard || fail "clipboard after Ctrl+C holds '$got'"

# File > Save from the keyboard, the path typed into the dialog: a name without an extension is
# written as a bitmap with ".BMP", one ending in ".png" as a PNG. Typing a path raises the
# dialog's completion list; it goes with the dialog, and the next keys reach the Holder again.
mkdir "$work/out"
visible() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
shown_names() { for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do printf '[%s] ' "$(xdotool getwindowname "$w")"; done; }
dialog_open() { xdotool search --all --onlyvisible --pid "$pid" --name '^Save As$' >/dev/null 2>&1; }
# The windows shown apart from any dialog: the tool window, its two pickers and the Holder.
before=$(visible)
place() { xwininfo -id "$wid" | sed -n 's/^ *Absolute upper-left [XY]: *//p' | tr '\n' ' '; }
home=$(place)
at_home() { [ "$(place)" = "$home" ]; }
dialog_gone() { ! dialog_open && [ "$(visible)" -eq "$before" ]; }
save_as() {
  xdotool key --clearmodifiers alt+f s
  wait_for dialog_open || fail "the save dialog did not open for $1"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 15 "$1"
  xdotool key Return
  wait_for dialog_gone || fail "after saving $1 these windows are shown: $(shown_names)"
}
save_as "$work/out/plain"
wait_for test -s "$work/out/plain.BMP" || fail "no plain.BMP: $(ls "$work/out")"
[ "$(identify -format '%m %wx%h %[pixel:p{1,1}]' "$work/out/plain.BMP")" = "BMP3 12x12 srgb(0,0,255)" ] ||
  fail "plain.BMP is '$(identify -format '%m %wx%h' "$work/out/plain.BMP")'"
save_as "$work/out/shot.png"
wait_for test -s "$work/out/shot.png" || fail "no shot.png"
[ "$(identify -format '%m %wx%h %[pixel:p{1,1}]' "$work/out/shot.png")" = "PNG 12x12 srgb(0,0,255)" ] ||
  fail "shot.png is '$(identify -format '%m %wx%h %[pixel:p{1,1}]' "$work/out/shot.png")'"
# Typed again, an existing file's name is what the completion list offers. It is asked about
# first: No ("n") keeps the file and returns to the dialog with the name; Yes ("y") replaces it.
question_open() { [ "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Save As$' 2>/dev/null | wc -l)" -ge 2 ]; }
question_gone() { ! question_open && dialog_open; }
older=$(stat -c %i "$work/out/plain.BMP")
xdotool key --clearmodifiers alt+f s
wait_for dialog_open || fail "the save dialog did not open for plain.BMP again"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 15 "$work/out/plain.BMP"
xdotool key Return
wait_for question_open || fail "no question before replacing plain.BMP: $(shown_names)"
xdotool key n
wait_for question_gone || fail "No did not return to the dialog: $(shown_names)"
[ "$(stat -c %i "$work/out/plain.BMP")" = "$older" ] || fail "No replaced plain.BMP"
xdotool key Return
wait_for question_open || fail "no question the second time: $(shown_names)"
xdotool key y
wait_for dialog_gone || fail "after replacing plain.BMP these windows are shown: $(shown_names)"
wait_for sh -c "[ \"\$(stat -c %i '$work/out/plain.BMP')\" != '$older' ]" || fail "Yes did not replace plain.BMP"
offer 5x5 '#00ff00'
xdotool key --clearmodifiers ctrl+v
wait_for caption_is "Image 1 of 3" || fail "after the dialogs Ctrl+V did not reach the Holder: '$(xdotool getwindowname "$holder")'"

# The normal end: "close" in the tool window's popup menu, once the tool window, restored after
# the dialogs, is back in its place (the window manager animates the restore).
wait_for at_home || fail "the tool window stands at $(place) instead of $home"
xdotool mousemove --window "$wid" 150 21 click 3
menu_open() { [ "$(visible)" -gt "$before" ]; }
wait_for menu_open || fail "popup menu did not open: $(shown_names)"
xdotool key Up Return
for _ in $(seq 1 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$pid" 2>/dev/null && fail "still running after close"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
count_is 0 || fail "series files left after the end: $(series_files)"
[ ! -e "$folder" ] || fail "the series folder outlived the program"
echo "holder program checks passed"
