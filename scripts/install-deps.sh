#!/usr/bin/env bash
# Installs the Debian packages the game builds and tests with; does nothing when they are all present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libsdl2-dev libgl1-mesa-dri libegl1-mesa-dev libgles-dev
  libbullet-dev librecast-dev libimgui-dev libglm-dev
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev
  libstb-dev fonts-dejavu-core libspdlog-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth glslang-tools
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
