# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that drive Squeezel under tests/e2e/with-x.sh, as
# `. private-desktop.sh PREFIX`. It gives them what tests/e2e/script.sh gives (build, work, fail,
# wait_for) and
#   HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR
#                     a private desktop inside the work folder
#   app_pid           the running Squeezel, set by the script (it may be one the desktop started);
#                     ended first at the end, with the signal app_stop_signal (TERM unless the
#                     script sets another)
#   windows_shown, menu_opened SHOWN
#                     the program's windows on the screen, and whether a menu has opened since
#                     SHOWN of them
#   record_opened_movies
#                     makes the desktop's handler of AVI files one that appends each file it is
#                     given to the file $record
#   unfinished_copy FOLDER [BYTES]
#                     whether the program has a file open in FOLDER that has no name there (a
#                     copy being written) of at least BYTES (0 when not given)
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" "${1:?}"
app_pid=
app_stop_signal=TERM
stop_app_then_clean_up() {
  [ -z "$app_pid" ] || kill "-$app_stop_signal" "$app_pid" 2>/dev/null || true
  cleanup
}
trap stop_app_then_clean_up EXIT

windows_shown() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
menu_opened() { [ "$(windows_shown)" -gt "$1" ]; }

export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

record_opened_movies() {
  record="$work/opened.txt"
  cat >"$work/record.sh" <<REC
#!/bin/sh
printf '%s\n' "\$1" >> "$record"
REC
  chmod +x "$work/record.sh"
  cat >"$XDG_DATA_HOME/applications/squeezel-test-player.desktop" <<DESK
[Desktop Entry]
Type=Application
Name=Squeezel test player
Exec=$work/record.sh %f
MimeType=video/x-msvideo;video/avi;
NoDisplay=true
DESK
  printf '[Default Applications]\nvideo/x-msvideo=squeezel-test-player.desktop\nvideo/avi=squeezel-test-player.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"
  cp "$XDG_CONFIG_HOME/mimeapps.list" "$XDG_DATA_HOME/applications/mimeapps.list"
}

unfinished_copy() {
  local folder fd link
  folder=$(realpath "$1")
  for fd in /proc/"$app_pid"/fd/*; do
    link=$(readlink "$fd" 2>/dev/null) || continue
    case "$link" in "$folder/#"*" (deleted)") ;; *) continue ;; esac
    [ "$(stat -L -c %s "$fd" 2>/dev/null || echo -1)" -ge "${2:-0}" ] && return 0
  done
  return 1
}
