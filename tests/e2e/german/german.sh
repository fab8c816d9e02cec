#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both programs under a German locale (made here as locale-gen makes it) on a real X server:
# Grabwell's Show Holder button opens the window captioned "Ablage"; Squeezel's menu answers
# its German keys (Alt+D for Datei, F for Ö&ffnen …) and the open dialog is captioned in Qt's own
# German, "Öffnen".
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" gw-german

mkdir -p "$work/locales"
localedef -i de_DE -f UTF-8 "$work/locales/de_DE.UTF-8" 2>"$work/localedef" ||
  [ -d "$work/locales/de_DE.UTF-8" ] || fail "the German locale could not be made: $(cat "$work/localedef")"
german=(env LOCPATH="$work/locales" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 LANGUAGE=)

"${german[@]}" "$build/grabwell/grabwell" &
strip=$(timeout 30 xdotool search --sync --onlyvisible --maxdepth 2 --name '^Grabwell$' | head -1) ||
  fail "no window named Grabwell"
# Show Holder is the strip's fourth button, from x 200 to 233 of the 444 x 42 client area.
xdotool mousemove --window "$strip" 216 21 click 1
timeout 30 xdotool search --sync --onlyvisible --name '^Ablage$' >/dev/null ||
  fail "Show Holder opened no window captioned Ablage (windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' ','))"

"${german[@]}" "$build/squeezel/squeezel" &
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Squeezel$' | head -1) ||
  fail "no window named Squeezel"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
opened() {
  xdotool key --window "$window" alt+d 2>/dev/null
  xdotool key --clearmodifiers f 2>/dev/null
  timeout 3 xdotool search --sync --onlyvisible --name '^Öffnen$' >/dev/null
}
wait_for 30 opened || fail "Alt+D, F opened no dialog captioned Öffnen"
echo "German: ok"
