#!/usr/bin/env bash
# Installs what the build and the tests need on Debian (run as root, or with sudo available).
#
#   scripts/setup.sh             the office suite's Writer without windows
#                                (libreoffice-writer-nogui), for the tests'
#                                conversions, unless a Writer is installed
#   scripts/setup.sh --desktop   the Writer that opens windows, to show the
#                                letters to a desktop user (libreoffice-writer
#                                and its GTK 3 plugin); it replaces the one
#                                without windows (they cannot be installed
#                                together) and serves the tests as well
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config
  clang libclang-rt-14-dev lld
  qt6-base-dev qt6-translations-l10n
  libsqlite3-dev libzip-dev libpugixml-dev libxlsxwriter-dev
  libgtest-dev googletest
  fonts-dejavu-core
  xvfb xdotool
  python3 python3-openpyxl poppler-utils
  python3-docx
)
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
if [ "${1:-}" = "--desktop" ]; then
  PACKAGES+=(libreoffice-writer libreoffice-gtk3)
elif ! installed libreoffice-writer; then
  PACKAGES+=(libreoffice-writer-nogui)
fi
missing=()
for p in "${PACKAGES[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installation : ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
