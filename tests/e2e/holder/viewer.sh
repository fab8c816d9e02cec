#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Holder as a viewer, in the real program: Home and End show the first and last image; Fit
# to Window (Ctrl+F) shows a large image whole, scaled down with its aspect kept, a small one at
# its own size, and Actual Size (Ctrl+0) shows it pixel for pixel again (ImageMagick reads the
# window). File > Save All… writes the series in its order as numbered files that match the
# series' files pixel for pixel; names already taken are replaced only after one question (No
# keeps them); a long save shows its progress and can be stopped; a read-only folder or a full
# disk is said, with nothing counted as saved that was not. The folders are tmpfs mounts in a mount namespace of the test's own.
set -euo pipefail
if [ -z "${GW_VIEWER_NAMESPACE:-}" ]; then
  if unshare -rm true 2>/dev/null; then
    exec env GW_VIEWER_NAMESPACE=1 unshare -rm "$0" "$@"
  fi
  echo "note: no mount namespace here (unshare -rm); the read-only and full folders are left out" >&2
  export GW_VIEWER_NAMESPACE=none
fi
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" gw-viewer
. "$(dirname "${BASH_SOURCE[0]}")/../pixels.sh"
export HOME="$work/home"
mkdir -p "$HOME" "$work/out" "$work/ro" "$work/full"
if [ "$GW_VIEWER_NAMESPACE" = 1 ]; then
  mount -t tmpfs -o ro tmpfs "$work/ro"
  mount -t tmpfs -o size=100k tmpfs "$work/full"
  trap 'umount "$work/ro" "$work/full" 2>/dev/null || true; cleanup' EXIT
fi
offer() { # IMAGEMAGICK-ARGUMENTS...: the picture they make goes on the clipboard as PNG
  convert "$@" png:- | xclip -selection clipboard -t image/png -i
}
series_files() { find "$work" -name 'BMP*.TMP' 2>/dev/null | sort; }

"$build/grabwell/grabwell" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --maxdepth 2 --name '^Grabwell$' | head -1) ||
  fail "no window named Grabwell"
xdotool mousemove --window "$wid" 216 21 click 1
holder=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$pid" --name '^Holder$' | head -1) ||
  fail "the Holder did not appear"
caption() { xdotool getwindowname "$holder" 2>/dev/null; }
caption_is() { [ "$(caption)" = "$1" ]; }
to_holder() { xdotool windowactivate --sync "$holder" 2>/dev/null || true; }

# Each paste goes in at position 1, so the series reads noise, red|blue, green.
to_holder
for i in 1 2 3; do
  case $i in
    1) offer -size 40x20 xc:'#00ff00' ;;
    2) offer -size 300x400 xc:'#ff0000' -size 300x400 xc:'#0000ff' +append ;;
    3) offer -size 100x80 xc: +noise Random ;;
  esac
  xdotool key --clearmodifiers ctrl+v
  wait_for caption_is "Image 1 of $i" || fail "paste $i: the caption is '$(caption)'"
done
for step in "End:Image 3 of 3" "Home:Image 1 of 3" "Up:Image 2 of 3"; do
  xdotool key --clearmodifiers "${step%%:*}"
  wait_for caption_is "${step#*:}" || fail "after ${step%%:*} the caption is '$(caption)'"
done

# The box around the pixels of one colour in the window above its bottom bar (41 pixels high,
# with the FPS box's green digits), W H X Y ("0 0 0 0" for none).
box_of() { # COLOUR
  import -window "$holder" png:- 2>/dev/null | colour_box "$1" -gravity South -chop 0x41 +gravity
}
actual_size() { # the 600 x 400 image from its corner: red across the whole display, no blue
  read -r bw _ <<<"$(box_of '#0000ff')"
  read -r rw rh _ <<<"$(box_of '#ff0000')"
  [ "$bw" = 0 ] && [ "$rw" -gt 200 ] && [ "$rh" -gt 100 ]
}
fitted() { # the whole image, red beside blue, as high as each other, 3 : 2 together
  read -r rw rh rx _ <<<"$(box_of '#ff0000')"
  read -r bw bh bx _ <<<"$(box_of '#0000ff')"
  [ "$rw" -gt 0 ] && [ "$bw" -gt 0 ] && [ $((rh - bh)) -le 2 ] && [ $((bh - rh)) -le 2 ] && [ "$bx" -gt "$rx" ] &&
    [ $((2 * (rw + bw) - 3 * rh)) -le 6 ] && [ $((3 * rh - 2 * (rw + bw))) -le 6 ] && [ "$rh" -lt 400 ]
}
wait_for actual_size || fail "at actual size the display shows red $(box_of '#ff0000'), blue $(box_of '#0000ff')"
xdotool key --clearmodifiers ctrl+f
wait_for fitted || fail "fitted, the display shows red $(box_of '#ff0000'), blue $(box_of '#0000ff')"
# A small image stays at its own size when fitted.
xdotool key --clearmodifiers End
wait_for caption_is "Image 3 of 3" || fail "End did not reach the green image"
small() { [ "$(box_of '#00ff00')" = "40 20 $(box_of '#00ff00' | cut -d' ' -f3-)" ]; }
wait_for small || fail "the 40 x 20 image is drawn $(box_of '#00ff00')"
xdotool key --clearmodifiers Down ctrl+0
wait_for caption_is "Image 2 of 3" || fail "Down did not return to the large image"
wait_for actual_size || fail "back at actual size the display shows blue $(box_of '#0000ff')"

# Save All into FOLDER as bitmaps named NAME; the dialog remembers both for the next time.
dialog_open() { xdotool search --all --onlyvisible --pid "$pid" --name '^Save All$' >/dev/null 2>&1; }
# The message box: captioned "Grabwell", as the strip is.
message_box() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '^Grabwell$' 2>/dev/null); do
    [ "$w" != "$wid" ] && { echo "$w"; return 0; }
  done
  return 1
}
box_open() { message_box >/dev/null; }
box_closed() { ! box_open; }
# Answers the message box with KEY, once it has the keyboard.
answer() { # KEY
  local box
  box=$(message_box) || fail "no message box to answer with $1"
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key "$1"
  wait_for box_closed || fail "the message box stayed after $1"
}
save_all() { # FOLDER NAME
  to_holder
  xdotool key --clearmodifiers alt+f a
  wait_for dialog_open || fail "Save All's dialog did not open"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 15 "$1"
  xdotool key Tab ctrl+a
  xdotool type --delay 15 "$2"
  xdotool key Tab b Return
  wait_for 10 sh -c "! xdotool search --all --onlyvisible --pid $pid --name '^Save All\$' >/dev/null 2>&1" ||
    fail "the dialog stayed open"
}
# Each saved file holds the series file of its position (the series' files are matched by their
# pixels: the noise, the red and blue, the green one).
matches_series() { # FILE: the series file with the same pixels
  local s
  for s in $(series_files); do
    if [ "$(identify -format '%wx%h' "$s")" = "$(identify -format '%wx%h' "$1")" ] &&
      compare -metric AE "$s" "$1" null: 2>/dev/null; then
      identify -format '%wx%h' "$s"
      return 0
    fi
  done
  return 1
}
save_all "$work/out" shot
wait_for caption_is "Saved 3 images in $work/out" || fail "after Save All the caption is '$(caption)'"
[ "$(ls -A "$work/out" | tr '\n' ' ')" = "shot001.bmp shot002.bmp shot003.bmp " ] ||
  fail "the folder holds $(ls -A "$work/out")"
order=""
for f in "$work"/out/shot00{1,2,3}.bmp; do
  order+="$(matches_series "$f" || fail "$f matches no series file") "
done
[ "$order" = "100x80 600x400 40x20 " ] || fail "saved in the order $order"

# Again, over files of the user's own under those names: one question for the three; No
# (Escape) keeps them, Yes replaces them with the series again.
for f in "$work"/out/shot00{1,2,3}.bmp; do echo "the user's own" >"$f"; done
own() { [ "$(cat "$work"/out/shot00{1,2,3}.bmp | sort -u)" = "the user's own" ]; }
save_all "$work/out" shot
wait_for box_open || fail "no question before replacing the three files"
answer Escape
own || fail "No replaced files"
save_all "$work/out" shot
wait_for box_open || fail "no question the second time"
answer Return
wait_for caption_is "Saved 3 images in $work/out" || fail "after replacing the caption is '$(caption)'"
order=""
for f in "$work"/out/shot00{1,2,3}.bmp; do
  order+="$(matches_series "$f" || fail "Yes did not replace $f") "
done
[ "$order" = "100x80 600x400 40x20 " ] || fail "replaced in the order $order"

# A long save shows its progress, and Stop ends it after the file being written: here the second
# image's series file is a pipe, so the save waits on it with the progress window up.
second=""
for s in $(series_files); do [ "$(identify -format '%wx%h' "$s")" = 600x400 ] && second=$s; done
[ -n "$second" ] || fail "no series file of the 600 x 400 image"
cp "$second" "$work/second.bmp"
rm "$second"
mkfifo "$second"
mkdir "$work/slow"
save_all "$work/slow" shot
progress_open() { xdotool search --all --onlyvisible --pid "$pid" --name '^Saving the Series$' >/dev/null 2>&1; }
wait_for progress_open || fail "no progress window while the save waits"
xdotool windowactivate --sync "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Saving the Series$' | head -1)" \
  2>/dev/null || true
xdotool key Escape
wait_for sh -c "! xdotool search --all --onlyvisible --pid $pid --name '^Saving the Series\$' >/dev/null 2>&1" ||
  fail "Stop left the progress window"
timeout 30 cat "$work/second.bmp" >"$second" || fail "the save did not read the second image"
wait_for caption_is "Save All stopped: 2 of 3 images saved in $work/slow" || fail "after Stop the caption is '$(caption)'"
rm "$second"
cp "$work/second.bmp" "$second"
[ "$(ls -A "$work/slow" | tr '\n' ' ')" = "shot001.bmp shot002.bmp " ] || fail "after Stop the folder holds $(ls -A "$work/slow")"
[ "$(matches_series "$work/slow/shot001.bmp")" = 100x80 ] || fail "the first file saved before Stop is not the series' first"
cmp -s "$work/slow/shot002.bmp" "$second" || fail "the file written while Stop was asked for is not whole"

if [ "$GW_VIEWER_NAMESPACE" = 1 ]; then
  # A read-only folder: nothing saved, and said so.
  save_all "$work/ro" shot
  wait_for box_open || fail "no message for the read-only folder"
  caption_is "Save All failed: 0 of 3 images saved" || fail "read-only folder: the caption is '$(caption)'"
  answer Return
  [ -z "$(ls -A "$work/ro")" ] || fail "the read-only folder holds $(ls -A "$work/ro")"
  # A disk with room for the first file only: that one is saved whole, the rest is said.
  save_all "$work/full" shot
  wait_for box_open || fail "no message for the full disk"
  caption_is "Save All failed: 1 of 3 images saved" || fail "full disk: the caption is '$(caption)'"
  answer Return
  [ "$(ls -A "$work/full" | tr '\n' ' ')" = "shot001.bmp " ] || fail "the full disk holds $(ls -A "$work/full")"
  [ "$(matches_series "$work/full/shot001.bmp")" = 100x80 ] || fail "the file saved on the full disk is not whole"
fi
echo "ok: Home, End, Fit to Window, Actual Size and Save All"
