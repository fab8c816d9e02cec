#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command under an X server of its own: Xvfb on a display it picks itself (-displayfd, so
# parallel runs never share one), with its own authority file in a private folder, and openbox
# as window manager. GW_SCREEN sets the screen (default 1280x1024x24); GW_NO_WM=1 skips the window
# manager; GW_WM=metacity runs metacity in place of openbox; GW_XVFB_ARGS adds arguments to Xvfb
# ("-extension MIT-SHM" to run without shared memory).
set -euo pipefail
# The programs speak their source language, English, whatever the machine's locale; a test of
# another language sets one for the program it starts.
export LC_ALL=C.UTF-8 LANGUAGE=
work=$(mktemp -d "${TMPDIR:-/tmp}/gw-x.XXXXXX")
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export XAUTHORITY="$work/Xauthority"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server reads the cookie from an authority file of its own; clients get it in XAUTHORITY
# once the display number is known.
srv_auth="$work/server-auth"
xauth -q -f "$srv_auth" add :0 . "$cookie" 2>/dev/null
: > "$work/displayfd"
# -noreset: without it the server resets whenever its last client leaves (the readiness probe
# below), and a client connecting during that reset (openbox) is refused.
# shellcheck disable=SC2086  # GW_XVFB_ARGS is a list of words
Xvfb -displayfd 3 -auth "$srv_auth" -noreset -nolisten tcp -screen 0 "${GW_SCREEN:-1280x1024x24}" ${GW_XVFB_ARGS:-} \
  >"$work/xvfb.log" 2>&1 3>"$work/displayfd" &
x_pid=$!
for _ in $(seq 1 200); do
  num=$(tr -dc '0-9' < "$work/displayfd" 2>/dev/null || true)
  [ -n "$num" ] && break
  kill -0 "$x_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -n "$num" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$num"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie" 2>/dev/null
ready=0
for _ in $(seq 1 200); do xdpyinfo >/dev/null 2>&1 && { ready=1; break; }; sleep 0.05; done
[ "$ready" = 1 ] || { echo "Xvfb on $DISPLAY does not answer" >&2; cat "$work/xvfb.log" >&2; exit 1; }
if [ "${GW_NO_WM:-0}" != 1 ]; then
  # The window manager must be running before the test starts: a start it lost is tried again.
  wm=${GW_WM:-openbox}
  case "$wm" in
    openbox) wm_command=(openbox --sm-disable) ;;
    metacity) wm_command=(metacity --replace) ;;
    *) echo "unknown window manager GW_WM=$wm (openbox, metacity)" >&2; exit 2 ;;
  esac
  managed=0
  for _attempt in 1 2 3; do
    "${wm_command[@]}" >"$work/wm.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 200); do
      kill -0 "$wm_pid" 2>/dev/null || break
      if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then managed=1; break; fi
      sleep 0.05
    done
    [ "$managed" = 1 ] && break
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  done
  [ "$managed" = 1 ] || { echo "$wm did not start" >&2; cat "$work/wm.log" >&2; exit 1; }
fi
# An X11 session, also when started from a Wayland desktop's terminal.
unset WAYLAND_DISPLAY
export XDG_SESSION_TYPE=x11
export QT_QPA_PLATFORM=xcb
"$@"
