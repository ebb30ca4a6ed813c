#!/usr/bin/env bash
# The game's screens in a real window on an X server without a GPU (Xvfb with openbox, where SDL
# finds Mesa's software OpenGL): every phase of the game at each window size, with the game's
# CPU share of one core (the whole process: user + system time from /proc over wall time) and
# CPU time a frame, presented and logic frames a second, and the X server's own share. With a
# second build the two run side by side, each screen in both at the same time, each game pinned
# to cores of its own and on an X server of its own, and each row gives their ratio.
# A benchmark reports figures and judges none of them; it exits 1 only when a screen's run
# itself failed (./test.sh runs it briefly through bench/run_briefly.sh to catch that).
#
#   bench/xvfb_screens.sh [BUILD_DIR] [SECONDS]      (default build-tests, 10 s a screen)
#
# Environment:
#   BASE=DIR               a second build to compare with, its bench_window built from this same
#                          bench/bench_window.cpp (say, an older tree with this file copied in)
#   SCREENS="title road"   the screens to run (default: every phase; see bench/bench_window.cpp)
#   GEOMETRY="1280x720"    the X screens, each in turn (default "1280x720 1920x1080")
#   CPUS=2,3 BASE_CPUS=4,5 the cores each game is pinned to (the X servers are not pinned)
#   RENDER=opengl          set SDL's own SDL_RENDER_DRIVER (software, opengl, ...): a driver
#                          asked for by name is used as it is (the game reads no variable)
#   BUSY=1                 one busy process beside the games, for the whole run
#   WM=0                   no window manager on the X servers
#   CLOCK=1                also time the road's 60-second clock (takes a minute or more)
# Sound goes to SDL's dummy audio driver, so the music thread mixes as it does on a device.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-tests}
seconds=${2:-10}
base=${BASE:-}
screens=${SCREENS:-title intro-1 intro-2 intro-3 intro-5 mountain-prompt mountain mountain-end road-prompt road road-end jump-prompt jump jump-end results name-entry table}
geometries=${GEOMETRY:-1280x720 1920x1080}
cpus=${CPUS:-2,3}
base_cpus=${BASE_CPUS:-4,5}

if ! command -v Xvfb >/dev/null || ! command -v openbox >/dev/null; then tools/setup.sh bench; fi
[ -x "$build/bench_window" ] || cmake --build "$build" -j2 --target bench_window
if [ -n "$base" ] && [ ! -x "$base/bench_window" ]; then
  echo "no $base/bench_window: build the second tree with -DZUB_BENCHMARKS=ON" >&2
  exit 2
fi
. tests/build/x_server.sh

work=$(mktemp -d)
pids=()
busy=""
cleanup() {
  for pid in "${pids[@]}" $busy; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
if [ "${BUSY:-0}" = 1 ]; then
  (while :; do :; done) &
  busy=$!
fi
if [ "${RENDER:-auto}" != auto ]; then export SDL_RENDER_DRIVER=$RENDER; fi
export SDL_AUDIODRIVER=dummy

# Starts an X server of SIZE for variant NAME; leaves its display in display_NAME and its pid in server_NAME.
start_server() {
  local name=$1 size=$2
  mkdir -p "$work/$name"
  if [ "${WM:-1}" = 1 ]; then
    start_x_server "$work/$name" "$size"
    pids+=("$x_server" "$x_manager")
  else
    exec 3<>"$work/$name/displayfd"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    x_server=$!
    pids+=("$x_server")
    for _ in $(seq 100); do [ -s "$work/$name/displayfd" ] && break; sleep 0.1; done
    exec 3>&-
    DISPLAY=":$(head -n1 "$work/$name/displayfd")"
  fi
  printf -v "display_$name" '%s' "$DISPLAY"
  printf -v "server_$name" '%s' "$x_server"
}

# One screen in one build, in the background: its report line goes to FILE.
run_screen() {
  local name=$1 dir=$2 cores=$3 screen=$4 file=$5
  local display_var="display_$name" server_var="server_$name"
  DISPLAY=${!display_var} taskset -c "$cores" "$dir/bench_window" "$screen" "$seconds" "${!server_var}" \
    >"$file" 2>/dev/null || echo "$screen: failed (exit $?)" >"$file"
}

# The word before KEY in a report line, and the word after it.
field() { awk -v key="$2" '{for (i = 1; i < NF; i++) if ($(i + 1) == key) {print $i; exit}}' "$1"; }
after() { awk -v key="$2" '{for (i = 1; i < NF; i++) if ($i == key) {print $(i + 1); exit}}' "$1"; }
xshare() { awk '/X server/ {print $(NF - 1)}' "$1"; }

failures=0
echo "$seconds s a screen after a 2 s warm-up; renderer ${RENDER:-auto}, busy process ${BUSY:-0}"
echo "this build: $build, pinned to cores $cpus${base:+; base: $base, pinned to cores $base_cpus}"
for size in $geometries; do
  start_server this "$size"
  [ -z "$base" ] || start_server base "$size"
  echo
  if [ -n "$base" ]; then
    printf '%-16s %-10s %18s %18s %7s  %s\n' screen window "this: cpu, a frame" "base: cpu, a frame" ratio \
      "X server this / base"
  else
    printf '%-16s %-10s %18s %9s  %s\n' screen window "cpu, a frame" presented "X server"
  fi
  for screen in $screens; do
    run_screen this "$build" "$cpus" "$screen" "$work/this.out" &
    waits=("$!")
    if [ -n "$base" ]; then
      run_screen base "$base" "$base_cpus" "$screen" "$work/base.out" &
      waits+=("$!")
    fi
    wait "${waits[@]}"
    if ! grep -q 'cpu' "$work/this.out"; then
      cat "$work/this.out"
      failures=$((failures + 1))
      continue
    fi
    this_cpu=$(field "$work/this.out" %)
    this_ms=$(field "$work/this.out" ms/frame)
    if [ -n "$base" ]; then
      if ! grep -q 'cpu' "$work/base.out"; then
        cat "$work/base.out"
        failures=$((failures + 1))
        continue
      fi
      base_cpu=$(field "$work/base.out" %)
      base_ms=$(field "$work/base.out" ms/frame)
      printf '%-16s %-10s %7s %%, %5s ms %7s %%, %5s ms %7s  %s / %s %%\n' "$screen" "$size" "$this_cpu" "$this_ms" \
        "$base_cpu" "$base_ms" "$(awk -v a="$this_cpu" -v b="$base_cpu" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')" \
        "$(xshare "$work/this.out")" "$(xshare "$work/base.out")"
    else
      printf '%-16s %-10s %7s %%, %5s ms %9s  %s %%\n' "$screen" "$size" "$this_cpu" "$this_ms" \
        "$(after "$work/this.out" presented)" "$(xshare "$work/this.out")"
    fi
  done
  if [ "${CLOCK:-0}" = 1 ]; then
    DISPLAY=$display_this taskset -c "$cpus" "$build/bench_window" road-clock 2>/dev/null ||
      { echo "road-clock: failed"; failures=$((failures + 1)); }
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
done
[ "$failures" -eq 0 ]
