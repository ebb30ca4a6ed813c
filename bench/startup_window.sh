#!/usr/bin/env bash
# Start-up to the first frame in a real window, the game against a bare SDL program that opens
# the same full-screen window and sound device and presents once, in turn on one X server
# (Xvfb with openbox, sound on SDL's dummy driver), each run pinned to the same cores; prints
# both medians and their ratio. Not part of ./test.sh.
#
#   bench/startup_window.sh [BUILD_DIR] [RUNS]      (default build-tests, 15 runs of each)
#
# Environment: GEOMETRY=1920x1080 (default 1280x720), CPUS=2,3 (the cores the programs run on),
# XCPUS=4 (the cores the X server runs on; not pinned by default).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-tests}
runs=${2:-15}
if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then tools/setup.sh bench; fi
[ -x "$build/bench_startup" ] && [ -x "$build/bare_sdl_window" ] ||
  cmake --build "$build" -j2 --target bench_startup bare_sdl_window
. tests/build/x_server.sh
work=$(mktemp -d)
start_x_server "$work" "${GEOMETRY:-1280x720}"
trap 'kill "$x_manager" "$x_server" 2>/dev/null || true; rm -rf "$work"' EXIT
[ -z "${XCPUS:-}" ] || taskset -pc "$XCPUS" "$x_server" >/dev/null
echo "Xvfb ${GEOMETRY:-1280x720} with openbox, cores ${CPUS:-2,3}"
SDL_AUDIODRIVER=dummy taskset -c "${CPUS:-2,3}" "$build/bench_startup" --window "$runs" "$(cd "$build" && pwd)/bare_sdl_window"
