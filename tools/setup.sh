#!/usr/bin/env bash
# Installs the Debian packages that playing or testing needs, and nothing else.
# Usage: tools/setup.sh [play|web|windows|test|bench]
#   play: compiler, CMake and the two libraries the game links (SDL2, SDL2_mixer)
#   web:  emscripten and binaryen for the browser build (tools/build_web.sh), Node to run
#         emscripten, and dpkg-dev for unpacking the SDL source packages it builds
#   test: besides those, GoogleTest and Google Benchmark, clang with its fuzzer runtime,
#         the reference XM players the tests compare against, the desktop-entry checker, and
#         the Python libraries the asset generators use (their output is checked byte for byte),
#         an X server without a GPU (Xvfb with Mesa's software OpenGL), a window manager and
#         the X tools the tests of the real game drive it with, clang-format for the
#         format check, and for the package and the installed files dpkg-dev (CPack's
#         dependency list), lintian, man-db (the manual pages' warnings) and appstream
#         (the metadata's validator); the web packages, Chromium and npm for the browser tests;
#         the windows packages; and clang-tidy 14 for tools/clang_tidy.sh
#   bench: besides the test packages, perf for profiling the game under bench/xvfb_screens.sh
#         and sox for the recording bench/effect_levels.sh measures
#   windows: what tools/build_windows.sh needs: the mingw-w64 cross compiler (POSIX threads,
#         for std::thread), dpkg-dev for Debian's SDL sources, zip, and Wine with PulseAudio and
#         sox to run the Windows build's tests; test installs these too
set -euo pipefail
mode=${1:-play}
packages=(g++ make cmake pkg-config libsdl2-dev libsdl2-mixer-dev)
web_packages=(emscripten binaryen nodejs dpkg-dev)
windows_packages=(g++-mingw-w64-x86-64-posix dpkg-dev zip unzip python3 wine wine64 pulseaudio pulseaudio-utils sox)
case "$mode" in
  play) ;;
  web) packages+=("${web_packages[@]}") ;;
  windows) packages+=("${windows_packages[@]}") ;;
  test | bench)
    packages+=(libgtest-dev libbenchmark-dev clang libclang-rt-14-dev libxmp-dev libopenmpt-dev desktop-file-utils
      python3 python3-pil python3-numpy xvfb libgl1-mesa-dri openbox xdotool x11-apps x11-utils clang-format clang-tidy-14
      dpkg-dev lintian man-db appstream "${web_packages[@]}" chromium "${windows_packages[@]}")
    # npm comes with Debian's nodejs as a package of its own; a Node installed otherwise brings it.
    command -v npm >/dev/null || packages+=(npm)
    [ "$mode" = test ] || packages+=(linux-perf sox)
    ;;
  *) echo "usage: tools/setup.sh [play|web|windows|test|bench]" >&2; exit 2 ;;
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
