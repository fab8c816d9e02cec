#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The style check: fails when clang-format-14 would change any tracked C++ file (.clang-format),
# and runs clang-tidy-14 (.clang-tidy) over the C++ sources changed since BASE, failing on any
# warning. The tidy run needs build-ci/compile_commands.json (cmake --preset ci); a header changed
# on its own is checked through the sources that include it.
#
#   scripts/check-style.sh [BASE]    e.g. scripts/check-style.sh origin/main
# Without BASE, the last formatting commit listed in .git-blame-ignore-revs (what CI uses).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh style
base=${1:-$(grep -v '^#' .git-blame-ignore-revs | grep . | tail -n 1)}
if ! git cat-file -e "$base^{commit}" 2>/dev/null; then
  echo "check-style: the base revision $base is not in this clone (a shallow clone?): clone with its history" >&2
  exit 1
fi
status=0

mapfile -t tracked < <(git ls-files '*.cpp' '*.h')
if ! clang-format-14 --dry-run --Werror "${tracked[@]}"; then
  echo "check-style: the files above differ from .clang-format (clang-format-14 -i FILE mends them)" >&2
  status=1
fi

db=build-ci/compile_commands.json
[ -f "$db" ] || { echo "check-style: $db is missing; run cmake --preset ci first" >&2; exit 1; }
mapfile -t changed < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h')
candidates=()
for f in "${changed[@]}"; do
  case $f in
    *.cpp) candidates+=("$f") ;;
    # A header is checked through the sources of ours that include it by its root-relative name.
    *.h) while IFS= read -r user; do candidates+=("$user"); done < <(git grep -l -F "#include \"$f\"" -- '*.cpp' || true) ;;
  esac
done
# Only sources the CI build compiles have a compile command (the fuzz targets, for one, do not).
sources=()
for f in $(printf '%s\n' "${candidates[@]}" | sort -u); do
  grep -qF "\"file\": \"$PWD/$f\"" "$db" && sources+=("$f")
done
if [ ${#sources[@]} -gt 0 ]; then
  # One clang-tidy per source, as many at once as there are cores, each into a log of its own so
  # that their reports do not interleave.
  logs=$(mktemp -d)
  trap 'rm -rf "$logs"' EXIT
  printf '%s\n' "${sources[@]}" | xargs -P "$(nproc)" -I{} sh -c \
    'clang-tidy-14 -p build-ci --quiet --extra-arg=-Wno-error "$1" >"$2/$(printf %s "$1" | tr / _).log" 2>/dev/null || true' \
    sh {} "$logs"
  if grep -q 'warning:\|error:' "$logs"/*.log; then
    cat "$logs"/*.log >&2
    echo "check-style: clang-tidy warned on the changed code" >&2
    status=1
  fi
fi
exit $status
