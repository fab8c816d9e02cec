#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages from the tree as a packager would (dpkg-buildpackage -us -uc -b, in
# a copy of the tree so nothing lands beside it; nocheck, so no test suite), fails on a file the
# build used from a package its Build-Depends do not bring (scripts/check-build-depends.sh) and
# on any lintian tag, pedantic ones included, of the source package (dpkg-source -b of the same
# copy) or the binary packages, and checks the packages' contents unpacked with dpkg-deb -x: the
# programs answer --version and the menu entries' Exec lines start them under Xvfb
# (tests/e2e/desktop/check-tree.sh).
# GW_JOBS sets the build's parallelism (default: every core). GW_KEEP_DEBS=DIR keeps the packages.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run test package
jobs=${GW_JOBS:-$(nproc)}
work=$(mktemp -d "${TMPDIR:-/tmp}/gw-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
# The tree as it stands (committed or not), without build folders or other ignored files.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done \
    | tar --null -T - -cf - | tar -xf - -C "$work/src"
else
  tar --exclude='./build*' --exclude='./obj-*' -cf - . | tar -xf - -C "$work/src"
fi
# Every Build-Depends is installed (install-deps.sh has them all, the test tools too).
(cd "$work/src" && dpkg-checkbuilddeps) || { echo "!! install-deps.sh misses Build-Depends" >&2; exit 1; }
# The source package, made before the build leaves its files in the tree.
(cd "$work" && dpkg-source -b src) >"$work/source.log" 2>&1 || { cat "$work/source.log"; echo "!! dpkg-source failed" >&2; exit 1; }
start=$SECONDS
if ! (cd "$work/src" && DEB_BUILD_OPTIONS="nocheck parallel=$jobs" dpkg-buildpackage -Pnocheck -us -uc -b) >"$work/build.log" 2>&1; then
  tail -60 "$work/build.log"; echo "!! dpkg-buildpackage failed" >&2; exit 1
fi
echo "dpkg-buildpackage: $((SECONDS - start)) s"
DEB_BUILD_PROFILES=nocheck scripts/check-build-depends.sh "$work/src"
ls "$work"/*.deb
lintian --fail-on error,warning,info,pedantic --pedantic --info "$work"/*.dsc "$work"/*.changes \
  || { echo "!! lintian found something to say" >&2; exit 1; }
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/root"; done
tests/e2e/with-x.sh tests/e2e/desktop/check-tree.sh "$work/root/usr"
if [ -n "${GW_KEEP_DEBS:-}" ]; then mkdir -p "$GW_KEEP_DEBS" && cp "$work"/*.deb "$GW_KEEP_DEBS"/; fi
echo "package test: ok"
