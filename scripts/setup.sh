#!/usr/bin/env bash
# Installs what the build, the tests and the program need on Debian 12, then exits:
# the program also needs at run time xdg-utils (xdg-open shows workbooks and links)
# and Qt's own translations (its dialogs and menus in Chinese); the tests that look
# at the screen run on Xvfb with the window manager openbox.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
  libxlsxwriter-dev libminizip-dev zlib1g-dev libgumbo-dev libsodium-dev libsqlite3-dev libxcb1-dev libcurl4-openssl-dev
  libbrotli-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-noto-cjk xvfb xauth openbox
  xdg-utils qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
