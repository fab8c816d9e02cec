#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Holder's series in the shipped grabwell at every end its user did not choose. A series made
# with Cut and Paste in a Grabwell of another process id namespace (a sandbox sharing the
# temporary folder) is not offered to a second Grabwell while its owner runs; then each end in
# turn (a crash, an abort, SIGTERM, SIGHUP, SIGINT, XKillClient, SIGKILL of a process left a
# zombie, its X server killed) keeps it, and the next start offers it back and restores it in the
# order and at the image the Holder showed. Only the user's close removes it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../script.sh" gw-kept
ulimit -c 0  # the crashes here are meant: no core files

height_of() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Height: //p'; }
# The windows named Grabwell of the program whose id on X (_NET_WM_PID) is $1: the tool window
# (444 x 42 inside) and, before it shows, the question at start.
windows_of() { xdotool search --all --onlyvisible --pid "$1" --name '^Grabwell$' 2>/dev/null || true; }
tool_window_of() {
  local w
  for w in $(windows_of "$1"); do [ "$(height_of "$w")" = 42 ] && { echo "$w"; return 0; }; done
  return 1
}
question_of() {
  local w
  for w in $(windows_of "$1"); do [ "$(height_of "$w")" != 42 ] && { echo "$w"; return 0; }; done
  return 1
}
# The series' folder of the running Grabwell $1: the folder of the lock it holds open.
folder_of() {
  local fd
  for fd in /proc/"$1"/fd/*; do readlink "$fd" 2>/dev/null || true; done |
    sed -n 's|^\(.*/grabwell-holder-[^/]*\)/\.lock$|\1|p' | head -1
}
folders() { find "$TMPDIR" -maxdepth 1 -name 'grabwell-holder-*' | sort; }
images_in() { find "$1" -maxdepth 1 -name 'BMP*.TMP' 2>/dev/null | wc -l; }
# Another program takes the clipboard with a PNG of one colour.
offer() { convert -size "$1" "xc:$2" png:- | xclip -selection clipboard -t image/png -i; }
caption_is() { [ "$(xdotool getwindowname "$holder" 2>/dev/null)" = "$1" ]; }
press() {
  xdotool windowactivate --sync "$holder" 2>/dev/null || true
  xdotool key --clearmodifiers "$1"
  wait_for 30 caption_is "$2" || fail "after $1 the Holder's caption is '$(xdotool getwindowname "$holder")', expected $2"
}
got=""
clipboard_is() {
  got=$(xclip -selection clipboard -o -t image/png 2>/dev/null | identify -format '%wx%h %[pixel:p{1,1}]' png:- 2>/dev/null) &&
    [ "$got" = "$1" ]
}
# Ctrl+C gives the current image to other programs: it must be $1.
current_is() {
  xdotool windowactivate --sync "$holder" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+c
  wait_for 30 clipboard_is "$1" || fail "$2: the current image is '$got', expected $1"
}
red="31x17 srgb(255,0,0)" green="12x12 srgb(0,255,0)" blue="5x5 srgb(0,0,255)"
# Shows the Holder of the program with id $1 on X: sets wid (the tool window) and holder.
show_holder() {
  wait_for 60 tool_window_of "$1" >/dev/null || fail "no tool window"
  wid=$(tool_window_of "$1")
  xdotool mousemove --window "$wid" 216 21 click 1
  # Captioned "Image k of n" once it shows an image.
  holder=$(timeout 20 xdotool search --all --sync --onlyvisible --pid "$1" --name '^(Holder|Image [0-9]+ of [0-9]+)$' |
    head -1) || fail "the Holder did not appear"
}
# Answers Yes to the question at start of the program with id $1 on X, and shows its Holder,
# which must show "Image $2 of 3" with the image $3.
restore() {
  wait_for 60 question_of "$1" >/dev/null || fail "$4: the next start did not offer the series back"
  xdotool windowactivate --sync "$(question_of "$1")" key Return
  show_holder "$1"
  wait_for 30 caption_is "Image $2 of 3" || fail "$4: restored, the Holder shows '$(xdotool getwindowname "$holder")'"
  current_is "$3" "$4"
}

# ---- on an X server of its own (run under a second with-x.sh): the server is killed ----
if [ "${1:-}" = --own-server ]; then
  export TMPDIR="$2"  # where the series was left
  "$build/grabwell/grabwell" 2>/dev/null & pid=$!
  restore "$pid" 1 "$blue" "a restart on another X server"
  folder=$(folder_of "$pid")
  kill -KILL "$(pgrep -P "$PPID" -x Xvfb)"
  status=0; wait "$pid" || status=$?
  [ "$status" != 0 ] || fail "Grabwell said nothing of the lost connection"
  [ "$(images_in "$folder")" = 3 ] || fail "the series did not outlive its X server: $(ls -A "$folder" 2>&1)"
  echo "kept past a killed X server"
  exit 0
fi

# unshare ignores termination signals while it waits: the sandboxed Grabwell is ended itself.
trap 'kill -KILL "${gpid:-}" 2>/dev/null || true; cleanup' EXIT
export HOME="$work/home" TMPDIR="$work/tmp"
mkdir -p "$HOME"
mkdir -m 0700 "$TMPDIR"

# ---- a series in another process id namespace: never offered while its owner runs ----
# Blue, green, red pasted each at position 1; green cut and pasted back; red current (Up steps
# to the next image, Down to the one before). The files' numbers are in the order red, blue,
# green.
make_series() {
  show_holder "$1"
  offer 31x17 '#ff0000'; press ctrl+v "Image 1 of 1"
  offer 12x12 '#00ff00'; press ctrl+v "Image 1 of 2"
  offer 5x5 '#0000ff'; press ctrl+v "Image 1 of 3"
  press Up "Image 2 of 3"
  press ctrl+x "Image 2 of 2"
  press ctrl+v "Image 2 of 3"
  press Up "Image 3 of 3"
}
if unshare --pid --fork --mount-proc true 2>/dev/null; then
  # A shell is the namespace's first process, so Grabwell is its second: 2 is its id on X.
  unshare --pid --fork --kill-child --mount-proc sh -c '"$0" & wait' "$build/grabwell/grabwell" & upid=$!
  sandboxed() { local sh; sh=$(pgrep -P "$upid" | head -1) && [ -n "$sh" ] && pgrep -P "$sh" | head -1 | grep .; }
  wait_for 60 sandboxed >/dev/null || fail "no Grabwell in the second namespace"
  gpid=$(sandboxed)
  make_series 2
  folder=$(folders)  # the only Grabwell running
  [ -n "$folder" ] || fail "the sandboxed Grabwell has no series folder"
  "$build/grabwell/grabwell" & pid=$!
  wait_for 60 tool_window_of "$pid" >/dev/null ||
    fail "a second Grabwell did not come up past its start: $(question_of "$pid" >/dev/null && echo it asks about a live series)"
  [ "$(images_in "$folder")" = 3 ] || fail "a second Grabwell touched the live series: $(ls -A "$folder")"
  kill -TERM "$pid"
  status=0; wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "the second Grabwell ended with status $status"
  [ "$(folders)" = "$folder" ] || fail "folders after the second Grabwell's end: $(folders)"
  kill -SEGV "$gpid"
  wait "$upid" || true
else
  echo "skipped: no second process id namespace here (unshare refused); the series is made in this one"
  "$build/grabwell/grabwell" & pid=$!
  make_series "$pid"
  folder=$(folder_of "$pid")
  kill -SEGV "$pid"
  wait "$pid" || true
fi
[ "$(images_in "$folder")" = 3 ] || fail "a crash lost the series: $(ls -A "$folder" 2>&1)"

# ---- restored in the order shown, at the image shown; each end keeps it again ----
"$build/grabwell/grabwell" & pid=$!
restore "$pid" 3 "$red" "after a crash"
press Down "Image 2 of 3"
current_is "$green" "the second image restored"
press Down "Image 1 of 3"
current_is "$blue" "the first image restored"
folder=$(folder_of "$pid")
[ "$(folders)" = "$folder" ] || fail "the restored folder is not gone: $(folders)"
kill -ABRT "$pid"
wait "$pid" || true
[ "$(images_in "$folder")" = 3 ] || fail "an abort lost the series"

zombie_parent=""
for end in TERM HUP INT XKillClient zombie; do
  if [ "$end" = zombie ]; then
    # Its parent is stopped when it is killed, so it stays a zombie for the next start.
    sh -c '"$0" & wait' "$build/grabwell/grabwell" & zombie_parent=$!
    child() { pgrep -P "$zombie_parent" | head -1 | grep .; }
    wait_for 60 child >/dev/null || fail "no Grabwell under the stopped shell"
    pid=$(child)
  else
    "$build/grabwell/grabwell" & pid=$!
  fi
  restore "$pid" 1 "$blue" "before $end"
  folder=$(folder_of "$pid")
  case $end in
    XKillClient) xdotool windowkill "$wid" ;;
    zombie) kill -STOP "$zombie_parent"; kill -KILL "$pid" ;;
    *) kill -"$end" "$pid" ;;
  esac
  if [ "$end" = zombie ]; then
    is_zombie() { [ "$(sed 's/.*) //' "/proc/$pid/stat" | cut -d' ' -f1)" = Z ]; }
    wait_for 60 is_zombie || fail "Grabwell did not become a zombie"
  else
    status=0; wait "$pid" || status=$?
    case $end in TERM | HUP | INT) [ "$status" = 0 ] || fail "SIG$end ended Grabwell with status $status" ;; esac
  fi
  [ "$(images_in "$folder")" = 3 ] || fail "$end lost the series: $(ls -A "$folder" 2>&1)"
done

# The zombie's series is offered while the zombie stays, on another X server that is then killed.
GW_SCREEN=1024x768x24 "$here/../with-x.sh" "$0" --own-server "$TMPDIR"
[ -d "/proc/$pid" ] || fail "the zombie went before the next start"
kill -CONT "$zombie_parent"
wait "$zombie_parent" || true

# ---- the user's close removes it; the next start offers nothing ----
"$build/grabwell/grabwell" & pid=$!
restore "$pid" 1 "$blue" "after the X server was killed"
folder=$(folder_of "$pid")
shown() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
before=$(shown)
xdotool mousemove --window "$wid" 150 21 click 3
menu_open() { [ "$(shown)" -gt "$before" ]; }
wait_for menu_open || fail "the tool window's popup menu did not open"
xdotool key Up Return
status=0; wait "$pid" || status=$?
[ "$status" = 0 ] || fail "the close ended Grabwell with status $status"
[ -z "$(folders)" ] || fail "the user's close left: $(folders)"
"$build/grabwell/grabwell" & pid=$!
wait_for 60 tool_window_of "$pid" >/dev/null || fail "a start after the close did not come up"
kill -TERM "$pid"; wait "$pid" || fail "the last Grabwell did not end cleanly"
[ -z "$(folders)" ] || fail "an empty series was kept: $(folders)"
echo "ok: the series outlived every end the user did not choose, in its order, and went with the user's close"
