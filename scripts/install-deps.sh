#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config git
      libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libbullet-dev libsqlite3-dev
      libcurl4-openssl-dev libpugixml-dev nlohmann-json3-dev libcpp-httplib-dev
      libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
      clang clang-format-14 libclang-rt-14-dev desktop-file-utils appstream
      xvfb xauth libgl1-mesa-dri libglx-mesa0 mesa-utils)
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
$sudo_cmd apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
