#!/usr/bin/env bash
# Installs the Debian packages Edgewave builds with, when any is missing.
# As root it runs apt-get itself; otherwise it prints the exact command and stops.
# Usage: tools/deps.sh [extra-package ...]
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfontconfig-dev fonts-dejavu-core
  libbox2d-dev nlohmann-json3-dev libcli11-dev gettext
  libgtest-dev libgmock-dev libbenchmark-dev
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  sh -c "$cmd"
else
  echo "Edgewave needs these Debian packages: ${missing[*]}"
  echo "Install them with:"
  echo "  sudo sh -c '$cmd'"
  exit 1
fi
