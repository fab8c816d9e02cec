# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end scripts that drive the shipped programs under tests/e2e/with-x.sh, as
# `. script.sh PREFIX`. It gives them
#   build          the build folder (GW_BUILD_DIR)
#   work           a fresh folder ($TMPDIR/PREFIX.XXXXXX), removed at the end, after every program
#                  the script still runs in the background has been ended (and the pointer's
#                  button released, should a pick have been cut short); it is also the programs'
#                  TMPDIR, so a series another program left in the shared one is never offered
#                  back to them
#   fail MESSAGE   says so and exits 1
#   wait_for       from tests/e2e/wait.sh
build=${GW_BUILD_DIR:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/${1:?}.XXXXXX")
export TMPDIR="$work"
cleanup() {
  xdotool mouseup 1 2>/dev/null || true
  local running
  running=$(jobs -p)
  [ -z "$running" ] || kill $running 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"
