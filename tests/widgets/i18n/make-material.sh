#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the translation tests need, made at test time into OUT:
#   make-material.sh LUPDATE LRELEASE SOURCE_ROOT OUT PROGRAM "FOLDER..." [PROGRAM "FOLDER..."]...
# - OUT/pseudo_PROGRAM.qm: a pseudo-translation of every text lupdate finds in the program's
#   folders, fresh from the sources: each translated text starts with the marker ⟦, so a text
#   shown without it did not pass through the translation (or lupdate cannot see it);
# - OUT/locales/de_DE.UTF-8: the German locale, made as locale-gen makes it (package locales),
#   for LOCPATH.
set -euo pipefail
lupdate=$1 lrelease=$2 root=$3 out=$4
shift 4
rm -rf "$out"
mkdir -p "$out/locales"
while [ $# -ge 2 ]; do
  program=$1
  read -r -a folders <<<"$2"
  shift 2
  (cd "$root" && "$lupdate" -silent -no-obsolete -locations none -I "$root" "${folders[@]}" -ts "$out/pseudo_$program.ts")
  "$lrelease" -silent -markuntranslated '⟦' "$out/pseudo_$program.ts" -qm "$out/pseudo_$program.qm"
done
localedef -i de_DE -f UTF-8 "$out/locales/de_DE.UTF-8" || [ -f "$out/locales/de_DE.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES" ]
