#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages of the named sets, only those missing. Uses sudo when not root.
#   install-deps.sh [SET...]    (no set: run)
# run      building the programs and running them
# test     the test suite's tools and peers (with run, scripts/test.sh)
# fuzz     clang and libFuzzer (scripts/fuzz.sh)
# bench    Google Benchmark and the peers' timing (with run and test, scripts/bench.sh)
# package  Debian's packaging tools (with run and test, scripts/package-test.sh)
# style    clang-format and clang-tidy (scripts/check-style.sh)
set -euo pipefail
declare -A sets
sets[run]="
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-l10n-tools qt6-translations-l10n
  libxcb1-dev libxcb-shm0-dev libxcb-xfixes0-dev libx11-dev
  libavformat-dev libavcodec-dev libavfilter-dev libavutil-dev libswscale-dev libswresample-dev
  xdg-utils file
  fonts-dejavu-core"
sets[test]="
  googletest libgtest-dev libgmock-dev
  xvfb xauth openbox metacity xcompmgr xdotool xclip x11-utils x11-xserver-utils ffmpeg imagemagick poppler-utils xterm x11-apps wmctrl
  sway xwayland pipewire xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk grim foot qt6-wayland
  gnome-shell xdg-desktop-portal-gnome gnome-screenshot
  desktop-file-utils appstream man-db librsvg2-bin strace locales
  dbus-daemon python3-dbus python3-gi dunst at-spi2-core python3-pyatspi"
sets[fuzz]="clang libfuzzer-14-dev libclang-rt-14-dev"
sets[bench]="libbenchmark-dev time scrot maim"
sets[package]="debhelper dpkg-dev lintian"
sets[style]="clang-format-14 clang-tidy-14"
[ $# -gt 0 ] || set -- run
packages=()
for set in "$@"; do
  [ -n "${sets[$set]+x}" ] || { echo "unknown set: $set (run, test, fuzz, bench, package, style)" >&2; exit 2; }
  read -r -a words <<<"$(echo ${sets[$set]})"
  packages+=("${words[@]}")
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
