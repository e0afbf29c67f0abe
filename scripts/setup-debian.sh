#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tamarel needs.
# Idempotent and non-interactive; nothing is fetched from anywhere but Debian's archive.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang clang-format git
  qt6-base-dev qt6-base-dev-tools qt6-websockets-dev qt6-svg-dev qt6-pdf-dev qt6-charts-dev
  libqt6sql6-sqlite libqt6sql6-psql qtkeychain-qt6-dev libgl-dev
  libboost-dev libssl-dev libbrotli-dev libsodium-dev libphonenumber-dev libicu-dev libfontconfig-dev
  libxlsxwriter-dev libgumbo-dev libcurl4-openssl-dev libsqlite3-dev libpq-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  postgresql minisign xvfb xauth wrk dbus gnome-keyring at-spi2-core poppler-utils imagemagick
  fonts-dejavu-core fonts-noto-color-emoji
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
