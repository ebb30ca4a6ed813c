#!/usr/bin/env bash
# Builds the game for a web browser with Debian's emscripten and prints the site folder's path
# last: build-web/site/ holds index.html, zub.js and zub.wasm, and works from any static web
# server (no special headers). SDL2 and SDL2_mixer are built for emscripten from Debian's own
# source packages (tools/sdl_sources.sh) by cmake/web_sdl, and kept outside the clone in
#   ${XDG_CACHE_HOME:-~/.cache}/zub-deps/web-<SDL2>-<SDL2_mixer>-<emscripten>-<recipe>
# which a later build reuses while the source packages, emscripten and that recipe stay the same.
# Usage: tools/build_web.sh [TARGET...]   (default: zub; the browser tests also build test_music_wasm)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh web
# /usr/bin/node need not be Debian's; emscripten finds Debian's acorn through NODE_PATH.
[ -d /usr/share/nodejs ] && export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc)
[ "$jobs" -le 4 ] || jobs=4
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(zub)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/zub-deps
mapfile -t sources < <(tools/sdl_sources.sh "$cache/src")
sdl_source=${sources[0]}
mixer_source=${sources[1]}
emscripten_version=$(emcc -dumpversion)
recipe=$(sha256sum cmake/web_sdl/CMakeLists.txt | cut -c1-12)
deps="$cache/web-${sdl_source##*/libsdl2-}-${mixer_source##*/libsdl2-mixer-}-$emscripten_version-$recipe"
if [ ! -f "$deps/.built" ]; then
  echo "building SDL2 and SDL2_mixer for emscripten into $deps" >&2
  work=$(mktemp -d "$cache/web-build.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  emcmake cmake -S cmake/web_sdl -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DSDL_SOURCE="$sdl_source" \
    -DMIXER_SOURCE="$mixer_source" -DCMAKE_INSTALL_PREFIX="$deps" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" -j"$jobs" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
  rm -rf "$deps"
  cmake --install "$work/build" >/dev/null
  touch "$deps/.built"
  rm -rf "$work"
  trap - EXIT
  # Builds for other versions or an older recipe are of no more use.
  for old in "$cache"/web-*; do
    [ "$old" = "$deps" ] || [ ! -f "$old/.built" ] || rm -rf "$old"
  done
fi

# A build folder configured against other SDL libraries starts afresh.
if [ -f build-web/CMakeCache.txt ] && ! grep -qF "$deps/" build-web/CMakeCache.txt; then
  rm -rf build-web/CMakeCache.txt build-web/CMakeFiles
fi
# The SDL libraries lie outside emscripten's own root, where its CMake settings look for libraries.
PKG_CONFIG_PATH="$deps/lib/pkgconfig" emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DZUB_TESTS=OFF \
  -DCMAKE_FIND_ROOT_PATH="$deps" \
  -DZUB_BENCHMARKS=OFF -DZUB_FUZZ=OFF -DZUB_SANITIZE= -DZUB_REFERENCE_PLAYERS=OFF >/dev/null
cmake --build build-web -j"$jobs" --target "${targets[@]}"
echo "$PWD/build-web/site"
