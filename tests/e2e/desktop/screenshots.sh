#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The screenshots shipped in data/screenshots are what data/screenshots/make.sh makes from the
# real windows now: made again into a folder of the test's own, each is there, shows more than a
# handful of colours, and has the size of the shipped one (the strip's inside is 444 x 42). A
# window that changed its size or stopped showing means the shipped pictures are out of date:
# make them again with tests/e2e/with-x.sh data/screenshots/make.sh.
set -euo pipefail
source_dir=${GW_SOURCE_DIR:?}
. "$(dirname "${BASH_SOURCE[0]}")/../script.sh" gw-screenshots
"$source_dir/data/screenshots/make.sh" "$work/shots" >"$work/make.log" 2>&1 || { cat "$work/make.log"; fail "make.sh failed"; }
shipped=("$source_dir"/data/screenshots/*.png)
[ "${#shipped[@]}" = 3 ] || fail "expected three shipped screenshots, found ${#shipped[*]}"
for png in "${shipped[@]}"; do
  name=$(basename "$png")
  made="$work/shots/$name"
  [ -f "$made" ] || fail "make.sh made no $name"
  [ "$(identify -format '%k' "$made")" -gt 8 ] || fail "$name shows almost nothing"
  [ "$(identify -format '%wx%h' "$made")" = "$(identify -format '%wx%h' "$png")" ] \
    || fail "$name is $(identify -format '%wx%h' "$made") now, shipped $(identify -format '%wx%h' "$png")"
done
[ "$(identify -format '%wx%h' "$work/shots/grabwell.png")" = 444x42 ] || fail "the strip's picture is not its 444 x 42 inside"
echo "screenshots: ok"
