#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need. Safe to run again.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libgl-dev libxkbcommon-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-alsa
  gstreamer1.0-tools
  timgm6mb-soundfont
  libicu-dev libsodium-dev libsqlite3-dev mdbtools mdbtools-dev libglib2.0-dev
  libxcb1-dev libxcb-keysyms1-dev
  libfreexl-dev python3-xlrd python3-xlwt
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-arphic-uming fonts-wqy-microhei
  xvfb xauth xdotool x11-utils imagemagick xdg-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
