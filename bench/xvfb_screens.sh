#!/usr/bin/env bash
# The game's screens in a real window on an X server without a GPU (Xvfb, where SDL finds
# Mesa's software OpenGL): per screen the game's CPU share and CPU time per frame, presented
# and logic frames a second, peak resident memory and threads, and the X server's own share.
# Not part of ./test.sh: a benchmark reports figures, it passes or fails nothing.
#
#   bench/xvfb_screens.sh [BUILD_DIR] [SECONDS]      (default build-tests, 10 s a screen)
#
# Environment:
#   SCREENS="title road"   the screens to run (default: all; see bench/bench_window.cpp)
#   GEOMETRY=1920x1080     the X screen (default 1280x960)
#   RENDER=opengl          set SDL's own SDL_RENDER_DRIVER (software, opengl, ...): a driver
#                          asked for by name is used as it is (the game reads no variable)
#   BUSY=1                 one busy process beside the game, for the whole run
#   WM=1                   run openbox on the X server
#   CLOCK=1                also time the road's 60-second clock (takes a minute or more)
# Sound goes to SDL's dummy audio driver, so the music thread mixes as it does on a device.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-tests}
seconds=${2:-10}
screens=${SCREENS:-title intro mountain-prompt mountain road-prompt road jump results name-entry table}
geometry=${GEOMETRY:-1280x960}

if ! command -v Xvfb >/dev/null; then tools/setup.sh bench; fi
[ -x "$build/bench_window" ] || cmake --build "$build" -j2 --target bench_window

display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
Xvfb ":$display" -screen 0 "${geometry}x24" -nolisten tcp >/dev/null 2>&1 &
xserver=$!
pids+=("$xserver")
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display" SDL_AUDIODRIVER=dummy
if [ "${WM:-0}" = 1 ]; then openbox >/dev/null 2>&1 & pids+=("$!"); sleep 0.5; fi
if [ "${RENDER:-auto}" != auto ]; then export SDL_RENDER_DRIVER=$RENDER; fi
if [ "${BUSY:-0}" = 1 ]; then (while :; do :; done) & pids+=("$!"); fi

echo "Xvfb $geometry, renderer ${RENDER:-auto}, busy process ${BUSY:-0}, $seconds s a screen after a 2 s warm-up"
for screen in $screens; do
  "$build/bench_window" "$screen" "$seconds" "$xserver" 2>/dev/null || echo "$screen: failed (exit $?)"
done
if [ "${CLOCK:-0}" = 1 ]; then "$build/bench_window" road-clock 2>/dev/null || echo "road-clock: failed"; fi
