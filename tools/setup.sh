#!/usr/bin/env bash
# Installs the Debian packages that playing or testing needs, and nothing else.
# Usage: tools/setup.sh [play|test]
#   play: compiler, CMake and the two libraries the game links (SDL2, SDL2_mixer)
#   test: besides those, GoogleTest and Google Benchmark, clang with its fuzzer runtime,
#         the reference XM players the tests compare against, the desktop-entry checker, and
#         the Python libraries the asset generators use (their output is checked byte for byte),
#         and an X server with a window manager and an input driver for the tests of the real game
set -euo pipefail
mode=${1:-play}
packages=(g++ make cmake pkg-config libsdl2-dev libsdl2-mixer-dev)
case "$mode" in
  play) ;;
  test) packages+=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev libxmp-dev libopenmpt-dev desktop-file-utils
        python3-pil python3-numpy xvfb openbox xdotool) ;;
  *) echo "usage: tools/setup.sh [play|test]" >&2; exit 2 ;;
esac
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
