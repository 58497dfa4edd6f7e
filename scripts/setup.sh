#!/usr/bin/env bash
# Installs what the build and the tests need on Debian (run as root, or with sudo available).
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev qt6-translations-l10n
  libsqlite3-dev libzip-dev libpugixml-dev libxlsxwriter-dev
  libgtest-dev googletest
  fonts-dejavu-core
  xvfb xdotool
  python3 python3-openpyxl poppler-utils
  python3-docx libreoffice-writer-nogui
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installation : ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
