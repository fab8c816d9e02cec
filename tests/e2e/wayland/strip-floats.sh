#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shipped program on a tiling Wayland desktop with no rule of the user's: sway floats the strip
# at its own size beside a tiled terminal instead of stretching it over a column. Where Xwayland
# runs, the strip starts on xcb by itself (there it can stay on top); asked for Wayland itself
# (QT_QPA_PLATFORM=wayland, the user's choice) it floats too and its caption says the desktop
# does not let it stay on top. Runs under tests/e2e/with-wayland.sh.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/in-session.sh" floats
export TMPDIR="$work"

foot --app-id=gw-tiled -o workers=1 sh -c 'sleep 1000000' >"$work/foot.log" 2>&1 &
started+=($!)
tiled_shown() { swaymsg -t get_tree | grep -q '"app_id": "gw-tiled"'; }
wait_for tiled_shown || fail "the terminal did not show"

# The strip's node in sway's tree as "SHELL TYPE WIDTH HEIGHT NAME", or nothing.
strip_node() {
  swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node, floating):
    for child in node.get("nodes", []):
        yield from walk(child, False)
    for child in node.get("floating_nodes", []):
        yield from walk(child, True)
    if node.get("pid") == int(sys.argv[1]):
        yield node, floating
for node, floating in walk(json.load(sys.stdin), False):
    r = node["geometry"]  # the size the window itself asks for (sway floats nothing under 75 x 50)
    print(node.get("shell"), "floating" if floating else "tiled", r["width"], r["height"], node.get("name"))
' "$1"
}

run_strip() {  # $1: what the strip's node must be ("SHELL floating 444 42 CAPTION"); the rest: env
  local expected=$1
  shift
  env "$@" "$build/grabwell/grabwell" >"$work/grabwell.log" 2>&1 &
  pid=$!
  started+=("$pid")
  as_expected() { [ "$(strip_node "$pid")" = "$expected" ]; }
  wait_for as_expected || fail "the strip is '$(strip_node "$pid")', expected '$expected'"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# The session's own choice: xcb under Xwayland.
run_strip "xwayland floating 444 42 Grabwell" -u QT_QPA_PLATFORM
# The user's choice of Wayland itself.
if [ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] ||
  ls /usr/lib/*/qt6/plugins/platforms/libqwayland* >/dev/null 2>&1; then
  run_strip "xdg_shell floating 444 42 Grabwell: this desktop does not let the strip stay on top" QT_QPA_PLATFORM=wayland
fi
echo "ok: the strip floats at 444 x 42 on xcb under Xwayland and on Wayland itself"
