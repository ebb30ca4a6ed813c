#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need.
# Usage: tools/setup.sh [play|test]
set -euo pipefail
mode=${1:-play}
packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev)
if [ "$mode" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev libxmp-dev libopenmpt-dev sox)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
