#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command inside a headless Wayland session of its own: sway on the headless backend with
# the pixman renderer and Xwayland, a private session bus, and the desktop portal with its wlroots
# and GTK backends (the GTK one brings the Access interface the Screenshot portal needs on sway).
# sway refuses to run as root, so under root the whole session, the command included, runs as the
# unprivileged user nobody (GW_WAYLAND_USER) with a HOME and XDG_RUNTIME_DIR of its own (0700) and
# a PATH without root's folders.
#
# The command sees WAYLAND_DISPLAY, DISPLAY (Xwayland), SWAYSOCK, DBUS_SESSION_BUS_ADDRESS and
#   GW_SLURP_ANSWER  a file whose content the stand-in region chooser prints when the portal asks
#                    for a region (as "X,Y WxH"); empty means the user cancelled, "hang" that
#                    the user goes on choosing until the file changes
#   GW_SLURP_LOG     a file the stand-in appends a line to each time it is asked
#   GW_SLURP_ENDED   a file the stand-in appends a line to each time it has answered
#   GW_SESSION_DIR   a folder of the session the command may write to
# GW_PORTAL=none starts the bus without any portal (a bare compositor), GW_PORTAL=no-screenshot
# with a portal that has no Screenshot backend. GW_SCREEN sets the output
# (default 1280x1024). Exits 77 (skipped) when sway or the portals are not installed.
#
# The wlroots portal writes every screenshot to the fixed /tmp/out.png, so only one such session
# runs at a time on a machine: the sessions queue on a lock, and a stale file is removed first.
set -euo pipefail
# The programs speak their source language, English, whatever the machine's locale; a test of
# another language sets one for the program it starts.
export LC_ALL=C.UTF-8 LANGUAGE=

if [ "${1:-}" != --inside ]; then
  missing=()
  for tool in sway Xwayland grim pipewire dbus-daemon setpriv flock; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  for exe in /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-wlr /usr/libexec/xdg-desktop-portal-gtk; do
    [ -x "$exe" ] || missing+=("$exe")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIP: no headless Wayland session here (missing: ${missing[*]}); scripts/install-deps.sh test installs it"
    exit 77
  fi
  lock=/tmp/grabwell-wayland-session.lock
  [ -e "$lock" ] || (umask 0 && : >>"$lock")
  exec 9<"$lock"
  flock 9
  rm -f /tmp/out.png
  work=$(mktemp -d "${TMPDIR:-/tmp}/gw-wayland.XXXXXX")
  chmod 0755 "$work"
  cleanup() {
    rm -f /tmp/out.png
    rm -rf "$work"
  }
  trap cleanup EXIT
  mkdir -p "$work/home" "$work/runtime" "$work/bin" "$work/session"
  to_run=("$@")
  # run_session USER [PREFIX...]: runs the session part (this script with --inside) as USER with
  # only the environment it needs, behind PREFIX (such as a change of user), and exits with its
  # status. The command is passed on as it is.
  run_session() {
    local as=$1 status
    shift
    set +e
    "$@" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" USER="$as" LOGNAME="$as" \
      GW_BUILD_DIR="${GW_BUILD_DIR:-}" GW_SOURCE_DIR="${GW_SOURCE_DIR:-}" GW_PORTAL="${GW_PORTAL:-}" \
      GW_SCREEN="${GW_SCREEN:-}" LANG=C.UTF-8 \
      bash "$0" --inside "$work" "${to_run[@]}"
    status=$?
    set -e
    exit $status
  }
  if [ "$(id -u)" -eq 0 ]; then
    user=${GW_WAYLAND_USER:-nobody}
    uid=$(id -u "$user")
    gid=$(id -g "$user")
    chown -R "$uid:$gid" "$work"
    chmod 0700 "$work/home" "$work/runtime"
    # The session user must reach this script, the build and the command; a tree in a folder
    # only root may enter (such as /root) leaves the Wayland tests out, saying why.
    for needed in "$0" "${GW_BUILD_DIR:-/}" "$1"; do
      case $needed in /*) ;; *) continue ;; esac
      if ! setpriv --reuid="$uid" --regid="$gid" --clear-groups test -r "$needed"; then
        echo "skipped: $user cannot read $needed; put the tree where other users may read it"
        exit 77
      fi
    done
    # The session part runs as the user.
    run_session "$user" setpriv --reuid="$uid" --regid="$gid" --clear-groups --reset-env
  fi
  chmod 0700 "$work/home" "$work/runtime"
  run_session "$(id -un)"
fi

# The session itself, as the unprivileged user.
shift
work=$1
shift
export XDG_RUNTIME_DIR="$work/runtime"
export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=sway
export XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache"
export GW_SLURP_ANSWER="$work/session/slurp-answer" GW_SLURP_LOG="$work/session/slurp-log"
export GW_SLURP_ENDED="$work/session/slurp-ended"
export GW_SESSION_DIR="$work/session"
export PATH="$work/bin:$PATH"
: >"$GW_SLURP_ANSWER"
: >"$GW_SLURP_LOG"
: >"$GW_SLURP_ENDED"
log="$work/session"

cleanup_session() {
  for p in ${portal_pids:-} ${bus_pid:-} ${sway_pid:-}; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup_session EXIT
dump_logs() {
  for f in "$log"/*.log; do
    [ -s "$f" ] || continue
    echo "--- $(basename "$f")" >&2
    tail -n 30 "$f" >&2
  done
}
. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

# The stand-in region chooser: the portal runs `slurp` for an interactive screenshot.
cat >"$work/bin/slurp" <<EOF
#!/bin/sh
echo "\$*" >>"$GW_SLURP_LOG"
trap 'echo ended >>"$GW_SLURP_ENDED"' EXIT
trap 'exit 1' HUP INT TERM
# "hang" keeps the user choosing until the answer changes.
while [ "\$(cat "$GW_SLURP_ANSWER")" = hang ]; do sleep 0.05; done
answer=\$(cat "$GW_SLURP_ANSWER")
[ -n "\$answer" ] || { echo "selection cancelled" >&2; exit 1; }
echo "\$answer"
EOF
chmod 0755 "$work/bin/slurp"

mkdir -p "$XDG_CONFIG_HOME/sway" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
screen=${GW_SCREEN:-1280x1024}
[ -n "$screen" ] || screen=1280x1024
# No background client: the desktop stays sway's own black, which no client can take away while a
# test compares two pictures of it.
cat >"$XDG_CONFIG_HOME/sway/config" <<EOF
output HEADLESS-1 mode ${screen} position 0 0
xwayland enable
default_border normal
focus_follows_mouse no
exec printenv DISPLAY >"$work/session/display.tmp" && mv "$work/session/display.tmp" "$work/session/display"
EOF

export WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1
unset DISPLAY WAYLAND_DISPLAY
sway -c "$XDG_CONFIG_HOME/sway/config" >"$log/sway.log" 2>&1 &
sway_pid=$!
has_socket() { ls "$XDG_RUNTIME_DIR"/wayland-* 2>/dev/null | grep -qv '\.lock$'; }
wait_for 60 has_socket || { echo "sway did not start" >&2; dump_logs; exit 1; }
WAYLAND_DISPLAY=$(basename "$(ls "$XDG_RUNTIME_DIR"/wayland-* | grep -v '\.lock$' | head -1)")
export WAYLAND_DISPLAY
wait_for 60 test -s "$work/session/display" || { echo "sway gave no X display" >&2; dump_logs; exit 1; }
DISPLAY=$(cat "$work/session/display")
export DISPLAY
SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.* 2>/dev/null | head -1)
export SWAYSOCK
wait_for 60 swaymsg -t get_outputs >/dev/null 2>&1 || { echo "sway does not answer" >&2; dump_logs; exit 1; }
# Xwayland starts on its first client; the first one must not lose that start.
wait_for 60 xdpyinfo >/dev/null 2>&1 || { echo "Xwayland on $DISPLAY does not answer" >&2; dump_logs; exit 1; }

# The session bus: only our own service folder, so nothing but what is started here is on it.
mkdir -p "$work/services"
case "${GW_PORTAL:-}" in
  none) services=() ;;
  no-screenshot) services=(org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.gtk
    org.freedesktop.impl.portal.PermissionStore) ;;
  *) services=(org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.wlr
    org.freedesktop.impl.portal.desktop.gtk org.freedesktop.impl.portal.PermissionStore) ;;
esac
for s in ${services[@]+"${services[@]}"}; do
  [ -f "/usr/share/dbus-1/services/$s.service" ] && cp "/usr/share/dbus-1/services/$s.service" "$work/services/"
done
cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$XDG_RUNTIME_DIR/bus</listen>
  <servicedir>$work/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
if [ "${GW_PORTAL:-}" = no-screenshot ]; then
  # The portal finds the GTK backend's description only, so no backend offers it screenshots.
  mkdir -p "$work/portals"
  cp /usr/share/xdg-desktop-portal/portals/gtk.portal "$work/portals/"
  export XDG_DESKTOP_PORTAL_DIR="$work/portals"
fi
dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile >"$log/bus.log" 2>&1 &
bus_pid=$!
wait_for 60 dbus-send --session --dest=org.freedesktop.DBus --type=method_call --print-reply / \
  org.freedesktop.DBus.GetId >/dev/null 2>&1 || { echo "the session bus does not answer" >&2; dump_logs; exit 1; }

portal_interfaces() {
  gdbus introspect --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
    2>/dev/null
}
if [ "${GW_PORTAL:-}" = no-screenshot ]; then
  # The portal runs, with nothing behind its Screenshot interface.
  has_portal() { portal_interfaces | grep -q 'interface org.freedesktop.portal.Settings'; }
  wait_for 60 has_portal || { echo "the desktop portal did not start" >&2; dump_logs; exit 1; }
elif [ "${GW_PORTAL:-}" != none ]; then
  # The wlroots portal gives up unless it reaches a PipeWire daemon (for screen casts).
  pipewire >"$log/pipewire.log" 2>&1 &
  portal_pids=$!
  wait_for 60 test -S "$XDG_RUNTIME_DIR/pipewire-0" || { echo "pipewire did not start" >&2; dump_logs; exit 1; }
  # The portal is started by activation with the bus's environment; wait until it serves.
  has_screenshot() { portal_interfaces | grep -q 'interface org.freedesktop.portal.Screenshot'; }
  wait_for 60 has_screenshot || { echo "the desktop portal offers no Screenshot interface" >&2; dump_logs; exit 1; }
fi

set +e
"$@"
status=$?
set -e
if [ $status -ne 0 ] && [ $status -ne 77 ]; then dump_logs; fi
exit $status
