#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The capture command against ImageMagick as the oracle: the whole screen against `import -window
# root`, a window's inside against `import -window ID` (given by --window and as the active
# window), a window with its frame and a region against crops of the root; an existing file is
# refused and kept unless --overwrite is given; without --output the capture is quick-saved and
# its name printed; failures say why on standard error with status 1.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" gw-command
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/home/runtime"
mkdir -p -m 700 "$HOME" "$XDG_RUNTIME_DIR"
grabwell="$build/grabwell/grabwell"

xterm -geometry 40x10+60+50 -title cmd-target -e 'printf "capture me\n"; exec sleep 600' &
target=$(timeout 20 xdotool search --sync --onlyvisible --name '^cmd-target$' | head -1) || fail "no xterm"
xterm -geometry 30x6+500+300 -title cmd-other -e 'printf "the other one\n"; exec sleep 600' &
other=$(timeout 20 xdotool search --sync --onlyvisible --name '^cmd-other$' | head -1) || fail "no second xterm"

# Status, then the picture equals the reference pixel for pixel.
same() { # FILE REFERENCE
  local diff
  diff=$(compare -metric AE "$1" "$2" null: 2>&1) || true
  [ "$diff" = 0 ] || fail "$1 differs from $2 in $diff pixels ($(identify -format '%wx%h' "$1") against $(identify -format '%wx%h' "$2"))"
}
run() { # STATUS ARGS...: runs the command, its output in $work/out and $work/err
  local want=$1 got=0; shift
  "$grabwell" "$@" >"$work/out" 2>"$work/err" || got=$?
  [ "$got" = "$want" ] || fail "grabwell $*: status $got, not $want: $(cat "$work/err")"
}
# The two xterms' contents are drawn: both show their text before anything is compared.
wait_for 30 xdotool search --onlyvisible --name '^cmd-other$' >/dev/null

# The whole screen.
xdotool windowactivate --sync "$other"
run 0 --capture root --output "$work/root.png"
import -window root "$work/root-ref.png"
same "$work/root.png" "$work/root-ref.png"
[ "$(identify -format '%m' "$work/root.png")" = PNG ] || fail "root.png is not a PNG"

# A window's inside by its number, as a bitmap, and with its frame against the root's crop.
run 0 --capture window --window "$target" --inside --output "$work/inside.bmp"
[ "$(head -c 2 "$work/inside.bmp")" = BM ] || fail "inside.bmp is not a bitmap"
import -window "$target" "$work/inside-ref.png"
same "$work/inside.bmp" "$work/inside-ref.png"
frame=$target
while ! xwininfo -children -id "$frame" | grep -q 'Parent window id: .*(the root window)'; do
  frame=$(xwininfo -children -id "$frame" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
done
finfo=$(xwininfo -id "$frame")
fx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$finfo")
fy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$finfo")
fw=$(sed -n 's/^ *Width: //p' <<<"$finfo")
fh=$(sed -n 's/^ *Height: //p' <<<"$finfo")
run 0 --capture window --window "$(printf '0x%x' "$target")" --output "$work/frame.png"
import -window root -crop "${fw}x${fh}+${fx}+${fy}" +repage "$work/frame-ref.png"
same "$work/frame.png" "$work/frame-ref.png"

# The active window: the one just activated, not the other.
xdotool windowactivate --sync "$target"
wait_for 30 sh -c "[ \"\$(xdotool getactivewindow)\" = $target ]" || fail "the xterm did not become active"
import -window "$target" "$work/active-ref.png"
run 0 --capture active --inside --delay 0.1 --output "$work/active.png"
same "$work/active.png" "$work/active-ref.png"

# A region, across both windows.
run 0 --capture region --region 40,30,600,400 --output "$work/region.png"
import -window root -crop 600x400+40+30 +repage "$work/region-ref.png"
same "$work/region.png" "$work/region-ref.png"

# An existing file is refused and kept; --overwrite replaces it.
printf 'mine' >"$work/kept.png"
run 1 --capture root --output "$work/kept.png"
grep -q 'kept.png exists; --overwrite replaces it' "$work/err" || fail "the refusal says: $(cat "$work/err")"
[ "$(cat "$work/kept.png")" = mine ] || fail "the existing file was changed"
import -window root "$work/now-ref.png"
run 0 --capture root --output "$work/kept.png" --overwrite
same "$work/kept.png" "$work/now-ref.png"
[ -z "$(ls -A "$work" | grep -v -e '\.png$' -e '\.bmp$' -e '^home$' -e '^out$' -e '^err$')" ] ||
  fail "something was left beside the files: $(ls -A "$work")"

# Quick save: numbered in the pictures folder, the name on standard output.
run 0 --capture root
[ "$(cat "$work/out")" = "$HOME/Pictures/0.BMP" ] || fail "quick save printed '$(cat "$work/out")'"
same "$HOME/Pictures/0.BMP" "$work/now-ref.png"
run 0 --capture window --window "$target"
[ "$(cat "$work/out")" = "$HOME/Pictures/1.BMP" ] || fail "the second quick save printed '$(cat "$work/out")'"

# Failures: on standard error, status 1, nothing written.
run 1 --capture window --window 0x7fffff0 --output "$work/none.png"
grep -q 'no window 0x7fffff0' "$work/err" || fail "a missing window says: $(cat "$work/err")"
[ ! -e "$work/none.png" ] || fail "a failed capture wrote a file"
run 1 --capture root --output "$work/no-such-folder/x.png"
grep -q 'no-such-folder' "$work/err" || fail "a missing folder says: $(cat "$work/err")"
# The clipboard: the command ends once the picture is offered; a process of its own offers it
# (read here with xclip after the command has ended) until another program takes the clipboard.
xclip -selection clipboard -o -t TARGETS >/dev/null 2>&1 && fail "the clipboard is owned before the test"
import -window "$target" "$work/clip-ref.png"
run 0 --capture window --window "$target" --inside --clipboard -display "$DISPLAY"
[ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "the clipboard's command said: $(cat "$work/out" "$work/err")"
offering() { pgrep -f -- "^$grabwell --capture window --window $target --inside --clipboard -display $DISPLAY\$" >/dev/null; }
offering || fail "no process offers the picture"
xclip -selection clipboard -o -t image/png >"$work/clip.png" || fail "xclip cannot read the clipboard"
same "$work/clip.png" "$work/clip-ref.png"
printf 'taken' >"$work/taken.txt"
xclip -quiet -selection clipboard -i "$work/taken.txt" >/dev/null 2>&1 &
taker=$!
wait_for 30 sh -c '! pgrep -f -- "$1" >/dev/null' sh "^$grabwell --capture window --window $target --inside --clipboard -display $DISPLAY\$" ||
  fail "the clipboard's process still runs after another program took the clipboard"
[ "$(xclip -selection clipboard -o)" = taken ] || fail "the clipboard does not hold the other program's text"
kill "$taker"
# A failed capture for the clipboard fails the command itself.
run 1 --capture window --window 0x7fffff0 --clipboard
grep -q 'no window 0x7fffff0' "$work/err" || fail "a missing window for the clipboard says: $(cat "$work/err")"
echo "ok: root, window, frame, active window, region, refusal, overwrite, quick save and clipboard"
