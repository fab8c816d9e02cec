#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command inside a headless GNOME session of its own: gnome-shell as a headless Wayland
# compositor with one virtual monitor and its Xwayland, a private system bus (the shell asks it for
# the login manager, and finds none) and session bus, and the desktop portal with its GNOME and
# GTK backends and permission store. The screenshot permission is granted in the permission store
# (table "screenshot"), as the user's "Allow" in GNOME's dialog does, so a request that is not
# interactive is answered without a dialog. As in with-wayland.sh, under root the session runs as
# the unprivileged user nobody (GW_WAYLAND_USER) with a HOME and XDG_RUNTIME_DIR of its own.
#
# The command sees WAYLAND_DISPLAY, DISPLAY and XAUTHORITY (the shell's Xwayland),
# DBUS_SESSION_BUS_ADDRESS, GW_SESSION_DIR (a folder it may write to) and a Pictures folder named
# in user-dirs.dirs. Exits 77 (skipped) when gnome-shell, its portal or gnome-screenshot are not
# installed, or the shell does not start headless here.
set -euo pipefail

if [ "${1:-}" != --inside ]; then
  missing=()
  for tool in gnome-shell gnome-screenshot Xwayland xdpyinfo dbus-daemon gdbus setpriv; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  for exe in /usr/libexec/xdg-desktop-portal /usr/libexec/xdg-desktop-portal-gnome /usr/libexec/xdg-desktop-portal-gtk; do
    [ -x "$exe" ] || missing+=("$exe")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIP: no headless GNOME session here (missing: ${missing[*]}); scripts/install-deps.sh test installs it"
    exit 77
  fi
  work=$(mktemp -d "${TMPDIR:-/tmp}/gw-gnome.XXXXXX")
  chmod 0755 "$work"
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/home" "$work/runtime" "$work/session"
  to_run=("$@")
  run_session() {  # USER [PREFIX...]: as with-wayland.sh's
    local as=$1 status
    shift
    set +e
    "$@" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" USER="$as" LOGNAME="$as" \
      GW_BUILD_DIR="${GW_BUILD_DIR:-}" GW_SOURCE_DIR="${GW_SOURCE_DIR:-}" LANG=C.UTF-8 \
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
    for needed in "$0" "${GW_BUILD_DIR:-/}" "$1"; do
      case $needed in /*) ;; *) continue ;; esac
      if ! setpriv --reuid="$uid" --regid="$gid" --clear-groups test -r "$needed"; then
        echo "skipped: $user cannot read $needed; put the tree where other users may read it"
        exit 77
      fi
    done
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
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome
export XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache"
export GW_SESSION_DIR="$work/session"
log="$work/session"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME/Pictures"
echo 'XDG_PICTURES_DIR="$HOME/Pictures"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
# Settings in a key file, not in dconf: no banners (the shell announces that it has no screen
# lock), and no animations, so what the screen shows comes to rest at once.
export GSETTINGS_BACKEND=keyfile
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<EOF
[org/gnome/desktop/notifications]
show-banners=false

[org/gnome/desktop/interface]
enable-animations=false
EOF

cleanup_session() {
  for p in ${shell_pid:-} ${bus_pid:-} ${system_bus_pid:-}; do kill "$p" 2>/dev/null || true; done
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

# Two buses of our own; on the session bus only the portal's services are started on demand.
mkdir -p "$work/services"
for s in org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.gnome \
  org.freedesktop.impl.portal.desktop.gtk org.freedesktop.impl.portal.PermissionStore; do
  [ -f "/usr/share/dbus-1/services/$s.service" ] && cp "/usr/share/dbus-1/services/$s.service" "$work/services/"
done
bus_config() {  # TYPE SOCKET [SERVICE FOLDER]
  cat <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$1</type>
  <listen>unix:path=$2</listen>
  ${3:+<servicedir>$3</servicedir>}
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
}
bus_config system "$XDG_RUNTIME_DIR/system_bus" >"$work/system-bus.conf"
bus_config session "$XDG_RUNTIME_DIR/bus" "$work/services" >"$work/bus.conf"
dbus-daemon --config-file="$work/system-bus.conf" --nofork --nopidfile >"$log/system-bus.log" 2>&1 &
system_bus_pid=$!
dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile >"$log/bus.log" 2>&1 &
bus_pid=$!
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/system_bus"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
bus_answers() {
  dbus-send --bus="$1" --dest=org.freedesktop.DBus --type=method_call --print-reply / \
    org.freedesktop.DBus.GetId >/dev/null 2>&1
}
wait_for 60 bus_answers "$DBUS_SYSTEM_BUS_ADDRESS" || { echo "the system bus does not answer" >&2; dump_logs; exit 1; }
wait_for 60 bus_answers "$DBUS_SESSION_BUS_ADDRESS" || { echo "the session bus does not answer" >&2; dump_logs; exit 1; }

unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
gnome-shell --headless --wayland --virtual-monitor 1280x1024 >"$log/shell.log" 2>&1 &
shell_pid=$!
shell_answers() {
  kill -0 "$shell_pid" 2>/dev/null || return 2
  gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1
}
if ! wait_for 90 shell_answers; then
  if ! kill -0 "$shell_pid" 2>/dev/null; then
    echo "SKIP: gnome-shell does not run headless here:"
    tail -n 5 "$log/shell.log"
    exit 77
  fi
  echo "gnome-shell does not answer" >&2
  dump_logs
  exit 1
fi
# The shell starts in its overview (once its interface is on the bus); the tests want the
# desktop itself.
overview_closed() {
  gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive "<false>" >/dev/null 2>&1 &&
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
      --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive 2>/dev/null | grep -q false
}
wait_for 60 overview_closed || { echo "the shell's overview does not close" >&2; dump_logs; exit 1; }
has_socket() { ls "$XDG_RUNTIME_DIR"/wayland-* 2>/dev/null | grep -qv '\.lock$'; }
wait_for 60 has_socket || { echo "gnome-shell has no Wayland socket" >&2; dump_logs; exit 1; }
WAYLAND_DISPLAY=$(basename "$(ls "$XDG_RUNTIME_DIR"/wayland-* | grep -v '\.lock$' | head -1)")
export WAYLAND_DISPLAY
# The shell's own Xwayland: its display and the authority file it was given.
xwayland_line() { pgrep -u "$(id -u)" -a Xwayland | grep -- "-auth $XDG_RUNTIME_DIR/" | head -1; }
wait_for 60 xwayland_line >/dev/null || { echo "gnome-shell started no Xwayland" >&2; dump_logs; exit 1; }
line=$(xwayland_line)
DISPLAY=$(sed -E 's/.* (:[0-9]+) .*/\1/' <<<"$line")
XAUTHORITY=$(sed -E 's/.* -auth ([^ ]+).*/\1/' <<<"$line")
export DISPLAY XAUTHORITY
wait_for 60 xdpyinfo >/dev/null 2>&1 || { echo "Xwayland on $DISPLAY does not answer" >&2; dump_logs; exit 1; }

# The portal serves screenshots once started by activation; the user has allowed them.
has_screenshot() {
  gdbus introspect --session --dest org.freedesktop.portal.Desktop --object-path /org/freedesktop/portal/desktop \
    2>/dev/null | grep -q 'interface org.freedesktop.portal.Screenshot'
}
wait_for 60 has_screenshot || { echo "the desktop portal offers no Screenshot interface" >&2; dump_logs; exit 1; }
gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
  --object-path /org/freedesktop/impl/portal/PermissionStore \
  --method org.freedesktop.impl.portal.PermissionStore.SetPermission screenshot true screenshot "" "['yes']" \
  >/dev/null || { echo "the permission store refused the screenshot permission" >&2; dump_logs; exit 1; }

set +e
"$@"
status=$?
set -e
if [ $status -ne 0 ] && [ $status -ne 77 ]; then dump_logs; fi
exit $status
