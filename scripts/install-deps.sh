#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the programs and the tests need, only those missing.
# Uses sudo when not root.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6svg6
  libxcb1-dev libxcb-shm0-dev libxcb-image0-dev libx11-dev libx11-xcb-dev libxtst-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xdg-utils file
  xvfb xauth openbox xcompmgr xdotool xclip x11-utils x11-xserver-utils ffmpeg imagemagick poppler-utils xterm x11-apps
  sway xwayland pipewire xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk grim foot wtype
  clang libfuzzer-14-dev libclang-rt-14-dev
  fonts-dejavu-core
  time
)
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
