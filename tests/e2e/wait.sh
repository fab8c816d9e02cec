# Sourced by the end-to-end scripts.
# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds; fails once SECONDS have passed
# without.
wait_for() {
  local limit=$1; shift
  case $limit in
    ''|*[!0-9]*) echo "wait_for: the first argument is the limit in seconds, not '$limit'" >&2; return 2 ;;
  esac
  local end=$((SECONDS + limit))
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.05
  done
}
