#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shipped grabwell program at the ends it can see, each the real one: a series left by a
# Grabwell of an earlier version killed outright is offered back (a termination signal during
# the question loses nothing; Yes restores the images, which a later SIGTERM keeps), a lost X
# connection (its X server killed) removes an empty series' folder, a file-size limit (ulimit -f)
# makes a capture fail with a message instead of killing the program, a TMPDIR that does not
# exist is said and /tmp used instead, and with /tmp unusable too the program says so and ends.
# kept.sh follows a series through every end the user did not choose.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" gw-exits
export HOME="$work/home" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR"
# The series' folder of the running Grabwell $1: the folder of the lock it holds open.
own_folder() {
  local fd
  for fd in /proc/"$1"/fd/*; do readlink "$fd" 2>/dev/null || true; done |
    sed -n 's|^\(.*/grabwell-holder-[^/]*\)/\.lock$|\1|p' | head -1
}
has_own_folder() { [ -n "$(own_folder "$1")" ]; }
visible_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }

# A series folder as a Grabwell of an earlier version, without a lock, leaves it when it is killed
# outright: named for a process that has ended, with two images.
left_folder() {
  sleep 60 & local p=$!
  local start
  start=$(sed 's/.*) //' "/proc/$p/stat" | cut -d' ' -f20)
  kill "$p"; wait "$p" 2>/dev/null || true
  local folder="$TMPDIR/grabwell-holder-$p.$start-a1b2c3"
  mkdir -m 700 "$folder"
  convert -size 40x30 xc:red "BMP3:$folder/BMP1.TMP"
  convert -size 50x20 xc:blue "BMP3:$folder/BMP2.TMP"
  echo "$folder"
}

# ---- a left series: a signal during the question keeps it, Yes restores it ----
left=$(left_folder)
cp "$left/BMP1.TMP" "$work/first.bmp"; cp "$left/BMP2.TMP" "$work/second.bmp"
"$build/grabwell/grabwell" & pid=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Grabwell$' | head -1) || fail "no question at start"
folder=$(own_folder "$pid")
[ -n "$folder" ] || fail "no series folder during the question"
kill -TERM "$pid"
status=0; wait "$pid" || status=$?
[ "$status" = 0 ] || fail "a SIGTERM during the question ended Grabwell with status $status"
[ -e "$folder" ] && fail "the empty series folder of the ended Grabwell was left behind"
[ -f "$left/BMP1.TMP" ] && [ -f "$left/BMP2.TMP" ] || fail "the left images were lost when the question was not answered"

# Two signals at once (Ctrl+C pressed twice): the second ends the program at once, wherever the
# first left it; either way nothing of it stays and nothing left is lost.
"$build/grabwell/grabwell" & pid=$!
timeout 20 xdotool search --sync --onlyvisible --name '^Grabwell$' >/dev/null || fail "no question at the second start"
folder=$(own_folder "$pid")
kill -INT "$pid"; kill -INT "$pid" 2>/dev/null || true
status=0; wait "$pid" || status=$?
[ "$status" = 0 ] || [ "$status" = 130 ] || fail "two SIGINTs ended Grabwell with status $status"
[ -e "$folder" ] && fail "the empty series folder was left after two signals"
[ -f "$left/BMP1.TMP" ] && [ -f "$left/BMP2.TMP" ] || fail "two signals lost the left images"

"$build/grabwell/grabwell" & pid=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Grabwell$' | head -1) || fail "no question at the third start"
xdotool windowactivate --sync "$box" key Return
wait_for 60 test ! -e "$left" || fail "the left folder stays after Yes"
folder=$(own_folder "$pid")
restored=$(find "$folder" -name 'BMP*.TMP' | sort -V)
[ "$(wc -l <<<"$restored")" = 2 ] || fail "restored: $restored"
cmp -s "$(sed -n 1p <<<"$restored")" "$work/first.bmp" && cmp -s "$(sed -n 2p <<<"$restored")" "$work/second.bmp" ||
  fail "the restored images are not the left ones, in order"
# A termination signal (a logout) is no end the user chose: the restored images stay.
kill -TERM "$pid"; wait "$pid" || fail "Grabwell did not end cleanly after the restore"
[ "$(find "$folder" -name 'BMP*.TMP' | wc -l)" = 2 ] || fail "SIGTERM lost the restored images: $(ls -A "$folder" 2>&1)"
rm -rf "$folder"

# ---- a file-size limit: the capture fails with a message, the program goes on ----
xterm -geometry 40x10+30+30 -title exits-target &
target=$(timeout 20 xdotool search --sync --onlyvisible --name '^exits-target$' | head -1) || fail "no xterm"
(ulimit -f 16; exec "$build/grabwell/grabwell") & pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --maxdepth 2 --name '^Grabwell$' | head -1) || fail "no tool window"
wait_for 60 has_own_folder "$pid" || fail "no series folder"
folder=$(own_folder "$pid")
# The capture picker (the strip's second panel) dragged onto the xterm: the Holder is the
# destination, and its 40 x 10 character frame takes more than 16 KiB as a bitmap.
tx=$(xwininfo -id "$target" | sed -n 's/.*Absolute upper-left X: *//p')
ty=$(xwininfo -id "$target" | sed -n 's/.*Absolute upper-left Y: *//p')
xdotool mousemove --window "$wid" 73 21 mousedown 1
xdotool mousemove $((tx + 60)) $((ty + 40))
over_a_window() { [[ "$(xdotool getwindowname "$wid")" =~ ^#[1-9] ]]; }
wait_for 60 over_a_window || fail "the pick did not reach the xterm: $(xdotool getwindowname "$wid")"
xdotool mouseup 1
error_box_shown() { [ -n "$(visible_named '^Grabwell$' | grep -vx "$wid" | head -1)" ]; }
wait_for 60 error_box_shown || fail "no error box after the capture past the limit"
kill -0 "$pid" 2>/dev/null || fail "the file-size limit killed Grabwell"
[ -z "$(find "$folder" -mindepth 1 ! -name .lock ! -name .order)" ] || fail "the failed capture left: $(ls -A "$folder")"
kill -TERM "$pid"
status=0; wait "$pid" || status=$?
[ "$status" = 0 ] || fail "Grabwell under the file-size limit ended with status $status"
[ -e "$folder" ] && fail "the empty series folder was left after the file-size limit"

# ---- a TMPDIR that does not exist: said, and /tmp used ----
TMPDIR="$work/missing" "$build/grabwell/grabwell" & pid=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Grabwell$' | head -1) || fail "nothing shown for a missing TMPDIR"
xdotool windowactivate --sync "$box" key Return
folder_in_tmp() { [ "$(dirname "$(own_folder "$pid")")" = /tmp ]; }
wait_for 60 folder_in_tmp || fail "no series folder under /tmp"
folder=$(own_folder "$pid")
timeout 20 xdotool search --sync --onlyvisible --maxdepth 2 --name '^Grabwell$' >/dev/null || fail "no tool window after the message"
kill -0 "$pid" 2>/dev/null || fail "Grabwell ended on a missing TMPDIR"
kill -TERM "$pid"
status=0; wait "$pid" || status=$?
[ "$status" = 0 ] || fail "Grabwell with a missing TMPDIR ended with status $status"
[ -e "$folder" ] && fail "the series folder was left in /tmp"

# ---- neither TMPDIR nor /tmp usable: said, and the program ends cleanly ----
# /tmp is hidden under a read-only tmpfs in a mount namespace of its own (root only); the X
# authority, HOME and the program itself (the build may lie under /tmp) move to /dev/shm for
# that run.
if unshare -m true 2>/dev/null; then
  shm=$(mktemp -d /dev/shm/gw-exits.XXXXXX)
  cp "$XAUTHORITY" "$shm/xauth"
  cp "$build/grabwell/grabwell" "$shm/grabwell"
  XAUTHORITY="$shm/xauth" HOME="$shm" TMPDIR="$work/missing" \
    unshare -m sh -c 'mount -t tmpfs -o ro,size=1m none /tmp && exec "$0"' "$shm/grabwell" & pid=$!
  box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Grabwell$' | head -1) || fail "nothing shown without a temporary folder"
  xdotool windowactivate --sync "$box" key Return
  status=0; wait "$pid" || status=$?
  rm -rf "$shm"
  [ "$status" = 1 ] || fail "without any temporary folder Grabwell ended with status $status"
else
  echo "skipped: no mount namespace for an unusable /tmp"
fi

# ---- a lost X connection: an X server of its own, killed under the running program ----
auth="$work/xauth-lost"
xauth -q -f "$auth" add :0 . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2>/dev/null
: > "$work/displayfd"
Xvfb -displayfd 3 -auth "$auth" -noreset -nolisten tcp -screen 0 640x480x24 >"$work/xvfb-lost.log" 2>&1 3>"$work/displayfd" &
xpid=$!
wait_for 60 test -s "$work/displayfd" || fail "no second X server"
num=$(tr -dc '0-9' <"$work/displayfd")
xauth -q -f "$auth" add ":$num" . "$(xauth -f "$auth" list | awk 'NR==1 {print $3}')" 2>/dev/null
DISPLAY=":$num" XAUTHORITY="$auth" "$build/grabwell/grabwell" 2>"$work/lost.log" & pid=$!
wait_for 60 has_own_folder "$pid" || fail "no series folder on the second server"
folder=$(own_folder "$pid")
kill -KILL "$xpid"
status=0; wait "$pid" || status=$?
[ "$status" != 0 ] || fail "Grabwell said nothing of the lost connection"
[ -e "$folder" ] && fail "the empty series folder outlived the X connection: $(ls -A "$folder")"
echo "ok: left series offered and restored, lost X connection, file-size limit and missing TMPDIR all end clean"
