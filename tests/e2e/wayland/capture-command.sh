#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The capture command on a Wayland desktop, through the screenshot portal: --capture root asks
# for the whole screen without the desktop's chooser and equals what grim reads of it; a region
# is cut from it; a window cannot be named there and says so with status 1. Without --region or
# --window the desktop's chooser is asked (the stand-in answers an area): its picture equals
# grim's, and a cancelled choice writes nothing, with status 1.
# Runs under tests/e2e/with-wayland.sh.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/in-session.sh" command
export TMPDIR="$work"
questions() { wc -l <"$GW_SLURP_LOG"; }
grabwell() { env QT_QPA_PLATFORM=xcb "$build/grabwell/grabwell" "$@" >"$work/grabwell.log" 2>&1; }

asked=$(questions)
grabwell --capture root --output "$work/root.png" || fail "--capture root failed"
[ "$(questions)" -eq "$asked" ] || fail "the chooser was asked for the whole screen"
size=$(identify -format '%wx%h' "$work/root.png")
differ=$(same_as_grim "$work/root.png" "0,0 $size")
[ "$differ" = 0 ] || fail "the whole screen differs from grim's picture in $differ pixels"

grabwell --capture region --region 100,50,320,240 --output "$work/region.bmp" || fail "--capture region failed"
differ=$(same_as_grim "$work/region.bmp" "100,50 320x240")
[ "$differ" = 0 ] || fail "the region differs from grim's picture in $differ pixels"

status=0
grabwell --capture window --window 0x400001 --output "$work/window.png" || status=$?
[ "$status" = 1 ] || fail "--capture window on Wayland ended with $status"
grep -q 'names no windows' "$work/grabwell.log" || fail "--capture window on Wayland said: $(cat "$work/grabwell.log")"
[ ! -e "$work/window.png" ] || fail "a failed capture wrote a file"
# Chosen in the desktop's dialog: once each, the area it answers.
answer() { printf '%s\n' "$1" >"$GW_SLURP_ANSWER"; }
for target in region window; do
  answer "140,90 200x150"
  asked=$(questions)
  grabwell --capture "$target" --output "$work/chosen-$target.png" || fail "--capture $target without the rectangle or window failed: $(cat "$work/grabwell.log")"
  [ "$(questions)" -eq $((asked + 1)) ] || fail "--capture $target did not ask the chooser once"
  differ=$(same_as_grim "$work/chosen-$target.png" "140,90 200x150")
  [ "$differ" = 0 ] || fail "the area chosen for --capture $target differs from grim's picture in $differ pixels"
done
answer ""
status=0
grabwell --capture region --output "$work/cancelled.png" || status=$?
[ "$status" = 1 ] || fail "a cancelled choice ended with $status"
[ ! -e "$work/cancelled.png" ] || fail "a cancelled choice wrote a file"
echo "ok: the whole screen, a region and the desktop's chooser through the portal"
