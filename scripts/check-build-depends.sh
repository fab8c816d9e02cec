#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that debian/control's Build-Depends bring everything a finished package build used, so
# the packages also build on a clean machine that has only those (and build-essential):
#   check-build-depends.sh SRC
# SRC is the built source tree (debian/control and the build folder obj-*). What the build used
# is every header the compiler read (ninja's dependency log), every library it linked and every
# program CMake found; each must belong to a package that the Build-Depends pull in, through
# the installed packages' Depends. DEB_BUILD_PROFILES (e.g. nocheck) leaves out the entries the
# build did not need. A file of no package is only named.
set -euo pipefail
src=${1:?usage: check-build-depends.sh SRC}
obj=$(echo "$src"/obj-*)
if [ ! -f "$src/debian/control" ] || [ ! -f "$obj/build.ninja" ]; then echo "no built tree in $src" >&2; exit 2; fi
profiles=" ${DEB_BUILD_PROFILES:-} "

# The Build-Depends entries that apply under the active profiles, one package name a line (every
# alternative of an entry counts).
wanted=$(awk -v profiles="$profiles" '
  /^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); }
  on && /^[^ \t]/ && !/^Build-Depends:/ { on = 0 }
  on { field = field " " $0 }
  END {
    n = split(field, entries, ",")
    for (i = 1; i <= n; i++) {
      e = entries[i]
      keep = 1
      while (match(e, /<[^>]*>/)) {
        term = substr(e, RSTART + 1, RLENGTH - 2); e = substr(e, 1, RSTART - 1) substr(e, RSTART + RLENGTH)
        neg = sub(/^!/, "", term)
        if ((index(profiles, " " term " ") > 0) == neg) keep = 0
      }
      if (!keep) continue
      gsub(/\([^)]*\)|\[[^]]*\]/, "", e)
      m = split(e, alts, "|")
      for (j = 1; j <= m; j++) { name = alts[j]; gsub(/[ \t]|:[a-z0-9]+$/, "", name); if (name != "") print name }
    }
  }' "$src/debian/control")

# Everything those and build-essential bring: the closure over the installed packages' Depends
# and Pre-Depends, a virtual package standing for each installed package that provides it.
reachable=$( { echo "$wanted"; echo build-essential; } | awk '
  NR == FNR { if ($2 == "installed") { pkg[$1] = 1; deps[$1] = $4; np = split($3, pv, ","); for (i = 1; i <= np; i++) { v = pv[i]; gsub(/\(.*|[ \t]/, "", v); if (v != "") prov[v] = prov[v] " " $1 } } next }
  { queue[++tail] = $1 }
  END {
    for (head = 1; head <= tail; head++) {
      p = queue[head]; sub(/:[a-z0-9]+$/, "", p)
      if (p in seen) continue
      seen[p] = 1
      if (p in prov) { nv = split(prov[p], who, " "); for (i = 1; i <= nv; i++) queue[++tail] = who[i] }
      if (!(p in pkg)) continue
      nd = split(deps[p], d, /[,|]/)
      for (i = 1; i <= nd; i++) { q = d[i]; gsub(/\([^)]*\)|[ \t]/, "", q); if (q != "") queue[++tail] = q }
    }
    for (p in seen) if (p in pkg) print p
  }' FS='\t' <(dpkg-query -W -f='${Package}\t${db:Status-Status}\t${Provides}\t${Pre-Depends},${Depends}\n') - | sort -u)

# What the build used, as paths on this machine.
used=$( {
  ninja -C "$obj" -t deps | sed -n 's:^ *\(/usr/.*\):\1:p'
  grep -oE '/usr/lib/[^ :$]*\.(so|a)(\.[0-9]+)*' "$obj/build.ninja"
  sed -n 's/^[^#/][^:]*:FILEPATH=\(\/usr\/s\{0,1\}bin\/.*\)$/\1/p' "$obj/CMakeCache.txt"
} | sort -u)

owners=$(mktemp)
trap 'rm -f "$owners"' EXIT
# One look-up for all; a path dpkg does not know may reach a package's file through a link (the
# merged /usr, alternatives), so those are tried again as their targets and without /usr.
unknown=$(echo "$used" | xargs -r -d '\n' dpkg-query -S 2>&1 >"$owners" | sed -n 's/^dpkg-query: no path found matching pattern //p' || true)
unowned=()
while IFS= read -r path; do
  [ -n "$path" ] || continue
  for candidate in "$(realpath -m "$path")" "${path#/usr}"; do
    if dpkg-query -S "$candidate" >>"$owners" 2>/dev/null; then continue 2; fi
  done
  unowned+=("$path")
done <<<"$unknown"
[ ${#unowned[@]} = 0 ] || echo "note: the build used files of no package: ${unowned[*]}"

# A file counts as brought when any package that owns it is brought.
missing=$(grep -v '^diversion by' "$owners" | awk -F': /' '
  NR == FNR { ok[$0] = 1; next }
  NF >= 2 {
    n = split($1, who, ", "); brought = 0
    for (i = 1; i <= n; i++) { sub(/:[a-z0-9]+$/, "", who[i]); if (who[i] in ok) brought = 1 }
    if (!brought) print who[1] "\t/" $2
  }' <(echo "$reachable") - | sort)
if [ -n "$missing" ]; then
  echo "!! the build used files of packages that Build-Depends does not bring:" >&2
  echo "$missing" | awk -F'\t' '{ if (n[$1]++ < 3) f[$1] = f[$1] " " $2 } END { for (p in f) print "  " p ":" f[p] }' >&2
  exit 1
fi
echo "build depends: the $(echo "$used" | wc -l) files the build used all come from the Build-Depends"
