#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks an installed tree as a packager would: ROOT is the prefix (an installed tree's or an
# unpacked package's usr/). Each program answers --version; the menu entries pass
# desktop-file-validate, the metainfo appstreamcli validate --no-net, the man pages render
# under man's warnings; the README and the licence are in each program's documentation folder;
# every icon the entries name is there as SVG and as PNG of each size, at that size; and each entry's Exec line, run as a desktop runs it (field codes filled in), starts
# its program from ROOT, Squeezel's with a movie it then shows in its caption, and the window
# carries the entry's icon (its 32 x 32 _NET_WM_ICON is the tree's 32 x 32 PNG, pixel for pixel)
# and the entry's StartupWMClass in its WM_CLASS. Each of the entry's actions, run the same way,
# quick-saves a capture and prints the file's name (the region's, once a rectangle is dragged on
# its selection and taken with Return).
# Needs a display (run it under tests/e2e/with-x.sh).
set -euo pipefail
root=$(cd "${1:?usage: check-tree.sh ROOT}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/gw-tree.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for program in grabwell squeezel; do
  [ -x "$root/bin/$program" ] || fail "bin/$program is missing"
  out=$(env -u DISPLAY "$root/bin/$program" --version) || fail "$program --version failed"
  [ "$out" = "$program 1.0" ] || fail "$program --version said '$out'"
  # Its German catalogue is installed and found from the tree: the help is in German.
  [ -f "$root/share/$program/translations/${program}_de.qm" ] || fail "no German catalogue for $program"
  out=$(env -u DISPLAY LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE= "$root/bin/$program" --help 2>/dev/null) ||
    fail "$program --help failed under a German locale"
  grep -q "^Aufruf: $program " <<<"$out" || fail "$program --help under a German locale: $out"
  page="$root/share/man/man1/$program.1"
  [ -f "$page" ] || [ -f "$page.gz" ] || fail "no man page for $program"
  [ -f "$page" ] || page="$page.gz"
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $program: $warnings"
  man -l "$page" 2>/dev/null | grep -q "^NAME" || fail "man $program renders no NAME section"
  # The README and the licence (a package's copyright file names it) in the documentation folder.
  docs="$root/share/doc/$program"
  [ -f "$docs/README.md" ] || [ -f "$docs/README.md.gz" ] || fail "no README under share/doc/$program"
  { [ -f "$docs/LICENSE" ] && grep -q "GNU GENERAL PUBLIC LICENSE" "$docs/LICENSE"; } ||
    { [ -f "$docs/copyright" ] && grep -q "GPL-3" "$docs/copyright"; } || fail "no licence under share/doc/$program"
done

entries=("$root"/share/applications/*.desktop)
[ ${#entries[@]} = 2 ] && [ -f "${entries[0]}" ] || fail "expected two menu entries, found: ${entries[*]}"
desktop-file-validate "${entries[@]}" || fail "desktop-file-validate"
# Every name and comment, the actions' too, also in German.
for entry in "${entries[@]}"; do
  for key in $(grep -oE '^(Name|GenericName|Comment|Keywords)=' "$entry" | sort | uniq -c | awk '{print $1 ":" $2}'); do
    count=${key%%:*} key=${key#*:}
    german=$(grep -c "^${key%=}\[de\]=" "$entry" || true)
    [ "$german" = "$count" ] || fail "$(basename "$entry"): $count ${key%=} keys, $german in German"
  done
done
metainfo=("$root"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} = 2 ] && [ -f "${metainfo[0]}" ] || fail "expected two metainfo files"
appstreamcli validate --no-net "${metainfo[@]}" || fail "appstreamcli validate"
for m in "${metainfo[@]}"; do
  for tag in name summary p; do
    grep -q "<$tag xml:lang=\"de\">" "$m" || fail "$(basename "$m") has no German $tag"
  done
done
for m in "${metainfo[@]}"; do
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$m")
  [ -f "$root/share/applications/$launchable" ] || fail "$(basename "$m") launches $launchable, which is not installed"
done

# Icons as ARGB numbers one a line; where a pixel is not opaque only its alpha counts, as the
# colour of a translucent pixel comes back from Qt's premultiplied form rounded.
# window_icon WINDOW SIZE: the window's _NET_WM_ICON image of that size.
window_icon() {
  xprop -id "$1" -notype 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr ',' '\n' | tr -d ' ' | awk -v want="$2" '
    { v[n++] = $1 }
    END {
      for (p = 0; p + 1 < n; p += 2 + v[p] * v[p + 1])
        if (v[p] == want && v[p + 1] == want) {
          for (k = 0; k < want * want; k++) { x = v[p + 2 + k]; if (x < 4278190080) x = int(x / 16777216) * 16777216; printf "%.0f\n", x }
          exit
        }
    }'
}
# png_icon FILE: the picture's pixels, the same way.
png_icon() {
  convert "$1" -depth 8 rgba:- | od -An -tu1 -v | tr -s ' ' '\n' | grep -v '^$' | awk '
    { b[n++] = $1 }
    END { for (k = 0; k + 3 < n; k += 4) { a = b[k + 3]; printf "%.0f\n", a * 16777216 + (a == 255 ? b[k] * 65536 + b[k + 1] * 256 + b[k + 2] : 0) } }'
}

# key ENTRY GROUP KEY: the key's value in that group of the entry.
key() {
  awk -v group="[$2]" -v key="$3" '
    /^\[/ { inside = ($0 == group) }
    inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$1"
}

movie="$work/a movie.avi"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=160x120:rate=10:duration=1 -c:v mjpeg "$movie"
for entry in "${entries[@]}"; do
  icon=$(key "$entry" "Desktop Entry" Icon)
  [ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
  for size in 16 24 32 48 64 128 256; do
    png="$root/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "no ${size}px icon $icon"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
  done

  # The Exec line as a desktop runs it: split into words, %f filled with a file, %% kept as %,
  # other field codes dropped.
  exec_line=$(key "$entry" "Desktop Entry" Exec)
  read -r -a words <<<"$exec_line"
  cmd=()
  takes_file=0
  for w in "${words[@]}"; do
    case "$w" in
      %f|%F|%u|%U) cmd+=("$movie"); takes_file=1 ;;
      %%) cmd+=("%") ;;
      %?) ;;
      *) cmd+=("$w") ;;
    esac
  done
  if [ "$takes_file" = 1 ]; then caption="^$(printf '%s' "$movie" | sed 's/[.]/\\./g')\$"; else caption="^$(key "$entry" "Desktop Entry" Name)\$"; fi
  PATH="$root/bin:$PATH" "${cmd[@]}" >"$work/run.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  timeout 30 xdotool search --sync --onlyvisible --name "$caption" >/dev/null \
    || { cat "$work/run.log" >&2; fail "'$exec_line' showed no window named $caption"; }
  win=$(xdotool search --onlyvisible --name "$caption" | head -1)
  window_icon "$win" 32 >"$work/window-icon"
  png_icon "$root/share/icons/hicolor/32x32/apps/$icon.png" >"$work/png-icon"
  [ "$(wc -l <"$work/window-icon")" = 1024 ] || fail "'$exec_line': the window has no 32 x 32 icon"
  cmp -s "$work/window-icon" "$work/png-icon" || fail "'$exec_line': the window's icon is not $icon.png"
  # A desktop ties the window to its entry through WM_CLASS.
  wm_class=$(xprop -id "$win" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\1 \2/p')
  startup_class=$(key "$entry" "Desktop Entry" StartupWMClass)
  [ -n "$startup_class" ] && [[ " $wm_class " == *" $startup_class "* ]] \
    || fail "'$exec_line': WM_CLASS '$wm_class' does not name the entry's StartupWMClass '$startup_class'"
  # The program that showed it is the tree's own.
  [ "$(readlink -f "/proc/$pid/exe")" = "$(readlink -f "$root/bin/${cmd[0]}")" ] \
    || fail "'$exec_line' started $(readlink -f "/proc/$pid/exe"), not the tree's ${cmd[0]}"
  kill -TERM "$pid"
  wait "$pid" || fail "'$exec_line' did not end cleanly on SIGTERM"

  # The actions: each captures without a window and quick-saves into the pictures folder.
  IFS=';' read -r -a actions <<<"$(key "$entry" "Desktop Entry" Actions)"
  if [ ${#actions[@]} -gt 0 ] && [ -z "${active:-}" ]; then
    # A window for the active-window action to capture.
    xterm -geometry 30x5+40+40 -title action-target &
    pids+=("$!")
    active=$(timeout 30 xdotool search --sync --onlyvisible --name '^action-target$' | head -1) || fail "no xterm"
    xdotool windowactivate --sync "$active"
  fi
  for action in "${actions[@]}"; do
    [ -n "$action" ] || continue
    action_exec=$(key "$entry" "Desktop Action $action" Exec)
    [ -n "$action_exec" ] && [ -n "$(key "$entry" "Desktop Action $action" Name)" ] || fail "action $action has no Name or Exec"
    read -r -a cmd <<<"$action_exec"
    home="$work/home-$action"
    mkdir -p "$home"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" PATH="$root/bin:$PATH" "${cmd[@]}" >"$work/saved" 2>"$work/run.log" &
    action_pid=$!
    pids+=("$action_pid")
    case " $action_exec " in
      *" --capture region "*)
        # The user drags the rectangle and takes it with Return.
        timeout 60 xdotool search --sync --name '^Select a region$' >/dev/null ||
          fail "action $action ('$action_exec') opened no region selection: $(cat "$work/run.log")"
        xdotool mousemove 10 10 mousedown 1 mousemove 40 30 mousemove 70 50 mouseup 1 key Return
        ;;
    esac
    wait "$action_pid" || { cat "$work/run.log" >&2; fail "action $action ('$action_exec') failed"; }
    saved=$(cat "$work/saved")
    [ "$saved" = "$home/Pictures/0.BMP" ] && [ "$(head -c 2 "$saved")" = BM ] ||
      fail "action $action ('$action_exec') printed '$saved', not a bitmap quick-saved in $home/Pictures"
  done
done
echo "installed tree $root: ok"
