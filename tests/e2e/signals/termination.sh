#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A logout's SIGTERM ends both programs as their own close command does: status 0, and
# Grabwell's private folder for the Holder's series is gone.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" gw-signal

TMPDIR="$work" "$build/grabwell/grabwell" &
pid=$!
timeout 20 xdotool search --sync --maxdepth 2 --name '^Grabwell$' >/dev/null || fail "Grabwell did not appear"
[ -n "$(find "$work" -maxdepth 1 -name 'grabwell-holder-*')" ] || fail "no private folder for the series"
kill -TERM "$pid"
status=0; wait "$pid" || status=$?
[ "$status" = 0 ] || fail "Grabwell ended with status $status"
[ -z "$(find "$work" -maxdepth 1 -name 'grabwell-holder-*')" ] || fail "the series folder was left behind"

"$build/squeezel/squeezel" &
pid=$!
timeout 20 xdotool search --sync --maxdepth 2 --name '^Squeezel$' >/dev/null || fail "Squeezel did not appear"
kill -TERM "$pid"
status=0; wait "$pid" || status=$?
[ "$status" = 0 ] || fail "Squeezel ended with status $status"
echo "both programs ended cleanly on SIGTERM"
