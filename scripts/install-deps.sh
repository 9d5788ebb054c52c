#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need. Safe to run again:
# it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  # domain libraries of the core
  libmysofa-dev libmysofa1
  # user interface
  qt6-base-dev qt6-svg-dev libglu1-mesa-dev libgl-dev libassimp-dev
  fonts-liberation fonts-noto-cjk
  # audio devices
  libpulse-dev portaudio19-dev
  # tools the tests use as independent peers and test hosts
  python3 sox sndfile-programs pulseaudio pulseaudio-utils libasound2-plugins alsa-utils
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
