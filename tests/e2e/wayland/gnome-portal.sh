#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Grabwell on GNOME through its screenshot portal, the screenshot permission given: the capture
# command's whole screen equals the shell's own picture of it (gnome-screenshot) pixel for pixel,
# and the strip's Capture the Whole Screen quick-saves the picture the portal handed over, without
# the strip, asking no dialog. The portal's own files (Screenshot*.png in the Pictures folder)
# are the desktop's and stay where it put them. Runs under tests/e2e/with-gnome.sh.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/in-session.sh" gnome
export TMPDIR="$work"
pictures="$HOME/Pictures"
shell_shot() { gnome-screenshot -f "$1" >>"$work/gnome-screenshot.log" 2>&1; }
differ() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
portal_files() { find "$pictures" -maxdepth 1 -name 'Screenshot*.png' | sort; }
newest_portal_file() { ls -t "$pictures"/Screenshot*.png | head -1; }

# The capture command: the shell's picture before and after it must agree (the top bar's clock
# turns each minute), and the capture must be that picture.
requests=0
for attempt in 1 2 3 4 5; do
  shell_shot "$work/before.png" || fail "gnome-screenshot failed: $(cat "$work/gnome-screenshot.log")"
  "$build/grabwell/grabwell" --capture root --overwrite --output "$work/root.png" >"$work/grabwell.log" 2>&1 ||
    fail "--capture root failed"
  requests=$((requests + 1))
  shell_shot "$work/after.png" || fail "gnome-screenshot failed: $(cat "$work/gnome-screenshot.log")"
  [ "$(differ "$work/before.png" "$work/after.png")" = 0 ] && break
  [ "$attempt" -lt 5 ] || fail "the screen never came to rest"
done
[ "$(identify -format '%wx%h' "$work/root.png")" = 1280x1024 ] || fail "the capture is $(identify "$work/root.png")"
differ=$(differ "$work/root.png" "$work/after.png")
[ "$differ" = 0 ] || fail "the whole screen differs from the shell's picture in $differ pixels"
[ "$(portal_files | wc -l)" -eq "$requests" ] ||
  fail "$requests requests, and the Pictures folder holds: $(portal_files)"

# The strip: Quick Save (three presses on the lower half of the list from Holder), then the
# popup's first item.
start_grabwell
for _ in 1 2 3; do xdotool mousemove --window "$wid" 343 36 click 1; done
shown() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
strip_windows=$(shown)
menu_open() { [ "$(shown)" -gt "$strip_windows" ]; }
xdotool mousemove --window "$wid" 343 21 click 3
wait_for menu_open || fail "the popup did not open"
before=$(portal_files)
xdotool key --delay 60 Down Return
wait_for caption_starts "File Saved As " || fail "no quick save, caption: $(xdotool getwindowname "$wid")"
saved="$pictures/0.BMP"
caption_is "File Saved As $saved" || fail "caption: $(xdotool getwindowname "$wid")"
[ "$(portal_files | wc -l)" -eq $((requests + 1)) ] || fail "one request, and the Pictures folder holds: $(portal_files)"
[ "$(comm -23 <(echo "$before") <(portal_files))" = "" ] || fail "a file of the portal's is gone"
differ=$(differ "$saved" "$(newest_portal_file)")
[ "$differ" = 0 ] || fail "the quick-saved bitmap differs from the portal's picture in $differ pixels"
# The strip is not in it: where it is, the picture shows what the shell shows once it is gone.
frame=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /Width:/ {w=$NF} /Height:/ {h=$NF} END {printf "%dx%d+%d+%d", w, h + 40, x, y - 40}')
convert "$saved" -crop "$frame" +repage "$work/strip-area.png"
kill "$pid"
strip_gone() {
  shell_shot "$work/shell.png" && convert "$work/shell.png" -crop "$frame" +repage "$work/shell-area.png" &&
    [ "$(differ "$work/strip-area.png" "$work/shell-area.png")" = 0 ]
}
wait_for 60 strip_gone ||
  fail "at the strip ($frame) the picture differs from the shell's in $(differ "$work/strip-area.png" "$work/shell-area.png") pixels"
echo "ok: the whole screen through GNOME's portal, equal to the shell's picture, without the strip"
