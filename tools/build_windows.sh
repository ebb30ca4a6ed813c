#!/usr/bin/env bash
# Builds the game for 64-bit Windows on Debian: the cross toolchain (through tools/setup.sh),
# SDL2 and SDL2_mixer from Debian's own source packages, then zub.exe and xmrender.exe, and
# packs build-windows/zub-VERSION-windows-x86_64.zip, whose path it prints last.
# Usage: tools/build_windows.sh [--tests] [CMAKE_ARGS...]
#   --tests also builds GoogleTest for Windows (from libgtest-dev's sources) and the unit tests,
#   which ctest runs under Wine (tests/build/wine_run.sh starts Wine's services first).
# SDL's build is kept outside the clone, in
# ${XDG_CACHE_HOME:-$HOME/.cache}/zub-deps/windows-<SDL2>-<SDL2_mixer>-<compiler>-<recipe>, and
# reused only when the three versions and the recipe (this script and the toolchain file) match.
set -euo pipefail
cd "$(dirname "$0")/.."
tests=OFF
if [ "${1:-}" = "--tests" ]; then
  tests=ON
  shift
fi
tools/setup.sh windows >/dev/null
jobs=$(($(nproc) < 4 ? $(nproc) : 4))
triple=x86_64-w64-mingw32
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
cache=${XDG_CACHE_HOME:-$HOME/.cache}/zub-deps
mkdir -p "$cache"

mapfile -t sources < <(tools/sdl_sources.sh "$cache/src")
sdl_source=${sources[0]}
mixer_source=${sources[1]}
compiler=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
recipe=$(cat "$0" "$toolchain" | sha256sum | head -c 12)
deps="$cache/windows-${sdl_source##*/libsdl2-}-${mixer_source##*/libsdl2-mixer-}-$compiler-$recipe"

# One configure and install of a CMake project into $deps, quietly; its log when it fails.
build_dependency() {
  local name=$1 source=$2
  shift 2
  local work="$deps.work/$name"
  rm -rf "$work"
  mkdir -p "$work"
  if ! { cmake -S "$source" -B "$work" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_PREFIX_PATH="$deps" "$@" &&
    cmake --build "$work" -j"$jobs" && cmake --install "$work"; } >"$work.log" 2>&1; then
    tail -n 40 "$work.log" >&2
    echo "building $name for Windows failed; the whole log is $work.log" >&2
    exit 1
  fi
}

if [ ! -f "$deps/.built" ]; then
  echo "building SDL2 and SDL2_mixer for Windows into $deps" >&2
  rm -rf "$deps" "$deps.work"
  # The game asks SDL for no tests, no static copy and no SDL2main (it handles main itself).
  build_dependency SDL2 "$sdl_source" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  # WAV only: the game's sound effects are WAV, its music is mixed by its own player.
  build_dependency SDL2_mixer "$mixer_source" -DBUILD_SHARED_LIBS=ON -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= \
    -DSDL2MIXER_WAVE=ON
  # The licences the zip carries, as the source packages have them.
  mkdir -p "$deps/licences"
  cp "$sdl_source/LICENSE.txt" "$deps/licences/SDL2-LICENSE.txt"
  cp "$mixer_source/LICENSE.txt" "$deps/licences/SDL2_mixer-LICENSE.txt"
  rm -rf "$deps.work"
  touch "$deps/.built"
fi

if [ "$tests" = ON ] && [ ! -f "$deps/.gtest-built" ]; then
  echo "building GoogleTest for Windows into $deps" >&2
  build_dependency googletest /usr/src/googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
  rm -rf "$deps.work"
  touch "$deps/.gtest-built"
fi

cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$deps" -DZUB_WINDOWS_DEPS="$deps" -DZUB_TESTS="$tests" -DZUB_BENCHMARKS=OFF \
  -DZUB_REFERENCE_PLAYERS=OFF "$@" >/dev/null
cmake --build build-windows -j"$jobs"
cmake --build build-windows --target windows_zip >/dev/null
ls "$PWD"/build-windows/zub-*-windows-x86_64.zip
