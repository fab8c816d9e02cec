#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shipped program on a Wayland desktop, driven from outside: Grabwell runs under Xwayland
# (xdotool reaches it there) beside a native Wayland window X11 cannot see. A press and release on
# the capture picker asks the desktop's screenshot portal; the region the stand-in chooser answers
# with, part native window and part desktop, is quick-saved, and the bitmap equals what grim reads
# of that region pixel for pixel, as are the Holder's image, the clipboard's and a saved file. A cancelled
# choice saves nothing. The set-window picker asks nothing; the Capture button asks the portal too.
# Runs under tests/e2e/with-wayland.sh.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/in-session.sh" pick
export TMPDIR="$work"
pictures="$HOME/Pictures"
questions() { wc -l <"$GW_SLURP_LOG"; }
answer() { printf '%s\n' "$1" >"$GW_SLURP_ANSWER"; }
saved_files() { find "$pictures" -maxdepth 1 -type f 2>/dev/null | sort; }

# A native Wayland window filled with one colour, floated to a known place.
swaymsg 'for_window [app_id="gw-target"] "floating enable, border none, resize set 300 200, move absolute position 600 300"' >/dev/null
swaymsg 'for_window [class="Grabwell"] "floating enable, move absolute position 40 40"' >/dev/null
foot --app-id=gw-target -o workers=1 -o colors.background=ff8000 -o colors.foreground=ff8000 \
  -o "cursor.color=ff8000 ff8000" sh -c 'sleep 1000000' >"$work/foot.log" 2>&1 &
started+=($!)
target_shown() {
  grim -g "610,310 280x180" "$work/inside.png" 2>/dev/null &&
    [ "$(convert "$work/inside.png" -format '%k %[pixel:p{0,0}]' info:)" = "1 srgb(255,128,0)" ]
}
wait_for target_shown || fail "the native window did not show"
# X11 does not see it.
if xwininfo -root -tree | grep -q 'gw-target'; then fail "the native window is an X11 window"; fi

start_grabwell

# The destination: Quick Save, three presses on the lower half of the rolling list from Holder.
for _ in 1 2 3; do xdotool mousemove --window "$wid" 343 36 click 1; done

press_picker() {  # $1: x of the picker in the strip (24 set-window, 73 capture)
  xdotool mousemove --window "$wid" "$1" 21 mousedown 1
  xdotool mouseup 1
}

# Part window, part desktop.
region_geometry="550,250 200x150"
answer "$region_geometry"
asked=$(questions)
press_picker 73
wait_for caption_starts "File Saved As " || fail "no quick save, caption: $(xdotool getwindowname "$wid")"
[ "$(questions)" -eq $((asked + 1)) ] || fail "the chooser was asked $(($(questions) - asked)) times"
saved=$(saved_files)
[ "$(wc -l <<<"$saved")" -eq 1 ] || fail "expected one quick-saved file, found: $saved"
[ "$(head -c 2 "$saved")" = BM ] || fail "the saved file is no bitmap file"
[ "$(identify -format '%w %h' "$saved")" = "200 150" ] || fail "the saved file is $(identify -format '%w %h' "$saved")"
differ=$(same_as_grim "$saved" "$region_geometry")
[ "$differ" = 0 ] || fail "the quick-saved bitmap differs from grim's picture in $differ pixels"
colours=$(convert "$saved" -format '%k' info:)
[ "$colours" -ge 2 ] || fail "the region shows one colour only; it should hold window and desktop"
[ ! -e /tmp/out.png ] || fail "the portal's temporary file was left behind"

# A cancelled choice: nothing saved, the program still answers.
answer ""
asked=$(questions)
press_picker 73
wait_for caption_is "Nothing captured: the desktop ended the choice (cancelled, or its portal failed)" ||
  fail "caption after a cancel: $(xdotool getwindowname "$wid")"
[ "$(questions)" -eq $((asked + 1)) ] || fail "a cancelled pick did not ask the chooser once"
[ "$(saved_files)" = "$saved" ] || fail "a cancelled choice saved: $(saved_files)"

# The set-window picker asks the desktop nothing and remembers nothing; Capture asks the desktop
# each time.
answer "600,300 300x200"
asked=$(questions)
press_picker 24
wait_for caption_is "Nothing to remember on this desktop: the capture buttons ask each time" ||
  fail "caption after the set-window picker: $(xdotool getwindowname "$wid")"
[ "$(saved_files)" = "$saved" ] || fail "the set-window picker saved: $(saved_files)"
[ "$(questions)" -eq "$asked" ] || fail "the set-window picker asked the chooser $(($(questions) - asked)) times"
xdotool mousemove --window "$wid" 116 21 click 1
two_saved() { [ "$(saved_files | wc -l)" -eq 2 ]; }
wait_for two_saved || fail "Capture saved nothing: $(xdotool getwindowname "$wid")"
second=$(comm -13 <(echo "$saved") <(saved_files))
[ "$(convert "$second" -format '%w %h %k %[pixel:p{0,0}]' info:)" = "300 200 1 srgb(255,128,0)" ] ||
  fail "Capture saved $(convert "$second" -format '%w %h %k %[pixel:p{0,0}]' info:)"
[ "$(questions)" -eq $((asked + 1)) ] || fail "Capture asked the chooser $(($(questions) - asked)) times"

# The other destinations get the same picture: the Holder (three presses on the upper half of
# the list roll Quick Save on to Holder) and the clipboard (one more).
for _ in 1 2 3; do xdotool mousemove --window "$wid" 343 6 click 1; done
answer "$region_geometry"
press_picker 73
holder_file() { ls "$TMPDIR"/grabwell-holder-*/BMP*.TMP 2>/dev/null | head -1; }
in_holder() { [ -n "$(holder_file)" ] && [ "$(identify -format '%w %h' "$(holder_file)" 2>/dev/null)" = "200 150" ]; }
wait_for in_holder || fail "the Holder has no 200x150 image; caption: $(xdotool getwindowname "$wid")"
differ=$(same_as_grim "$(holder_file)" "$region_geometry")
[ "$differ" = 0 ] || fail "the Holder's image differs from grim's picture in $differ pixels"
xdotool mousemove --window "$wid" 343 6 click 1
answer "560,260 120x90"
press_picker 73
clipboard_holds() {
  xclip -selection clipboard -t image/png -o >"$work/clipboard.png" 2>/dev/null &&
    [ "$(identify -format '%w %h' "$work/clipboard.png" 2>/dev/null)" = "120 90" ]
}
wait_for clipboard_holds || fail "the clipboard holds no 120x90 picture; caption: $(xdotool getwindowname "$wid")"
differ=$(same_as_grim "$work/clipboard.png" "560,260 120x90")
[ "$differ" = 0 ] || fail "the clipboard's picture differs from grim's in $differ pixels"

# Save: the file named in the save dialog (one more press rolls the clipboard on to Save).
xdotool mousemove --window "$wid" 343 6 click 1
answer "$region_geometry"
press_picker 73
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Save As$' | head -1) ||
  fail "no save dialog; caption: $(xdotool getwindowname "$wid")"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
xdotool type --delay 5 "$work/saved.bmp"
xdotool key Return
saved_whole() { [ "$(identify -format '%w %h' "$work/saved.bmp" 2>/dev/null)" = "200 150" ]; }
wait_for saved_whole || fail "Save wrote no 200x150 bitmap; caption: $(xdotool getwindowname "$wid")"
differ=$(same_as_grim "$work/saved.bmp" "$region_geometry")
[ "$differ" = 0 ] || fail "the saved bitmap differs from grim's picture in $differ pixels"

kill -0 "$pid" || fail "grabwell is gone"
echo "ok: a native Wayland window quick-saved, held, copied and saved through the portal, equal to grim's picture"
