#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The programs' catalogues against their sources:
#   catalogues.sh LUPDATE SOURCE_ROOT WORK PROGRAM "FOLDER..." [PROGRAM "FOLDER..."]...
# For each catalogue translations/PROGRAM_*.ts: lupdate over the program's folders, run on a
# copy, changes nothing (every text the program shows is in it and none it no longer shows) and
# says nothing (a tr() in a class without Q_OBJECT would be looked up under the wrong context at
# run time); and no entry is left unfinished.
set -euo pipefail
lupdate=$1 root=$2 work=$3
shift 3
mkdir -p "$work"
failed=0
while [ $# -ge 2 ]; do
  program=$1
  read -r -a folders <<<"$2"
  shift 2
  for ts in "$root"/translations/"$program"_*.ts; do
    copy="$work/$(basename "$ts")"
    cp "$ts" "$copy"
    said=$(cd "$root" && "$lupdate" -silent -no-obsolete -locations none -I "$root" "${folders[@]}" -ts "$copy" 2>&1)
    if [ -n "$said" ]; then
      echo "lupdate over ${folders[*]} warns:"
      echo "$said"
      failed=1
    fi
    if ! diff -u "$ts" "$copy"; then
      echo "$ts is not up to date with the sources (above: what lupdate changes); run"
      echo "  cmake --build build-ci --target update_translations"
      echo "and translate the new entries"
      failed=1
    fi
    if grep -n -B2 'type="unfinished"' "$copy"; then
      echo "$ts has unfinished entries (above)"
      failed=1
    fi
  done
done
exit $failed
