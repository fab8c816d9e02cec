# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that drive the shipped program inside a session of
# tests/e2e/with-wayland.sh, as `. in-session.sh NAME`. It gives them
#   build           the build folder (GW_BUILD_DIR)
#   work            the folder $GW_SESSION_DIR/NAME, made
#   started         the processes the script started in the background: append each pid; they are
#                   ended when the script exits (a script with more to undo sets its own EXIT trap
#                   and calls cleanup from it)
#   fail MESSAGE    says so with grabwell's output and exits 1
#   wait_for        from tests/e2e/wait.sh
#   start_grabwell [VAR=VALUE...]
#                   starts the program on xcb under Xwayland with the variables given, its output
#                   in $work/grabwell.log; sets pid and wid (its tool window), once that is shown
#   caption_is TEXT, caption_starts TEXT
#                   whether the tool window's caption is, or starts with, TEXT
#   same_as_grim FILE REGION
#                   the number of pixels in which FILE differs from what grim reads of REGION
#                   ("X,Y WxH")
build=${GW_BUILD_DIR:?}
work="$GW_SESSION_DIR/${1:?}"
mkdir -p "$work"
. "$(dirname "${BASH_SOURCE[0]}")/../wait.sh"

started=()
cleanup() {
  for p in ${started[@]+"${started[@]}"}; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/grabwell.log" ] && { echo "--- grabwell's output" >&2; cat "$work/grabwell.log" >&2; }
  exit 1
}

start_grabwell() {
  env "$@" QT_QPA_PLATFORM=xcb "$build/grabwell/grabwell" >"$work/grabwell.log" 2>&1 &
  pid=$!
  started+=("$pid")
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Grabwell$' | head -1) ||
    fail "no window named Grabwell"
}
caption_is() { [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = "$1" ]; }
caption_starts() { case "$(xdotool getwindowname "$wid" 2>/dev/null)" in "$1"*) return 0 ;; esac; return 1; }

same_as_grim() {
  grim -g "$2" "$work/reference.png"
  compare -metric AE "$1" "$work/reference.png" null: 2>&1 || true
}
