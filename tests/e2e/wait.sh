# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end scripts.
# wait_for [SECONDS] COMMAND...: runs COMMAND until it succeeds; fails once SECONDS (30 when not
# given) have passed without.
wait_for() {
  local limit=30
  case ${1:-} in
    '' | *[!0-9]*) ;;
    *) limit=$1; shift ;;
  esac
  local end=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.05
  done
}
