#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, test and run Talvern.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang-format
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools
  qt6-image-formats-plugins qt6-l10n-tools
  libqt6sql6-sqlite libqt6sql6-psql libqt6svg6 libqt6multimedia6
  libgl1-mesa-dev libxkbcommon-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libcpp-httplib-dev libsodium-dev libssl-dev zlib1g-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-comic-neue fonts-liberation fonts-liberation2 fonts-dejavu-core
  xvfb xauth xdotool x11-utils imagemagick
  pulseaudio espeak-ng sox famfamfam-flag-png
  postgresql sqlite3 curl
  lintian man-db
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
