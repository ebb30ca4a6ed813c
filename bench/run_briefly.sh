#!/usr/bin/env bash
# Runs every benchmark of a build once, as briefly as each allows, and fails when one of them
# fails: it crashes, exits with an error, or a Google Benchmark reports an error. It asserts no
# timing; the figures go to the log and mean nothing at this length. The programs built from
# bench/ run first, then the scripts that drive them under an X server or beside a peer:
# bench/xvfb_screens.sh (half a second a screen, one window size), bench/startup_window.sh (one
# start-up of each) and bench/music_corpus.py (one second of one module, once).
#
#   bench/run_briefly.sh BUILD_DIR     (configured with -DZUB_BENCHMARKS=ON)
#
# A benchmark program this script does not know yet is run with Google Benchmark's own brief
# setting when it is one; otherwise the script stops and names it, so that each new program
# gets its brief arguments here. bench/stress_playthrough.sh and bench/effect_levels.sh are left
# out: each plays whole games in real time, and the road's 60-second clock alone makes a game
# last minutes.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/run_briefly.sh BUILD_DIR}

# The brief arguments of the programs that take their own; "peer" marks a program that only a
# script below runs, beside the one it measures.
declare -A brief=(
  [bench_frame_pacing]="30"   # flips
  [bench_music_thread]="0.2"  # seconds a tune
  [bench_screens]="10"        # frames a screen
  [bench_startup]="1"         # runs
  [bench_window]="peer"       # bench/xvfb_screens.sh
  [bare_sdl_window]="peer"    # bench/startup_window.sh
  [xmp_render]="peer"         # bench/music_corpus.py
)
scratch=$(mktemp -d)  # the working folder of every run, so nothing they write lands in the tree
log="$scratch/log"
trap 'rm -rf "$scratch"' EXIT
failed=()
ran=0
run() {
  local name=$1
  shift
  echo "-- $name $*"
  local started=$SECONDS
  if ! (cd "$scratch" && SDL_AUDIODRIVER=dummy "$@") >"$log" 2>&1; then
    tail -n 20 "$log"
    failed+=("$name")
  elif grep -q 'ERROR OCCURRED' "$log"; then
    grep 'ERROR OCCURRED' "$log"
    failed+=("$name")
  else
    tail -n 3 "$log"
  fi
  echo "   ($((SECONDS - started)) s)"
  ran=$((ran + 1))
}

# The programs: one for each source in bench/ and its folders, named as CMake names them.
for source in bench/*.cpp bench/*/*.cpp; do
  [ -f "$source" ] || continue
  name=$(basename "$source" .cpp)
  program="$build/$name"
  [ -x "$program" ] || continue  # not built here (a peer needs its library)
  if [ -n "${brief[$name]+set}" ]; then
    [ "${brief[$name]}" = peer ] && continue
    # shellcheck disable=SC2086  # the arguments are words
    run "$name" "$(realpath "$program")" ${brief[$name]}
  elif ldd "$program" 2>/dev/null | grep -q libbenchmark; then
    run "$name" "$(realpath "$program")" --benchmark_min_time=0.01
  else
    echo "-- $name: no brief run is known for it; give it its arguments in bench/run_briefly.sh" >&2
    failed+=("$name")
  fi
done
if [ "$ran" -eq 0 ]; then
  echo "no benchmark programs in $build (configure it with -DZUB_BENCHMARKS=ON)" >&2
  exit 1
fi

# The scripts, each with its shortest setting.
if [ -x "$build/bench_window" ]; then
  run xvfb_screens.sh env GEOMETRY=1280x720 "$PWD/bench/xvfb_screens.sh" "$(realpath "$build")" 0.5
fi
if [ -x "$build/bench_startup" ] && [ -x "$build/bare_sdl_window" ]; then
  run startup_window.sh "$PWD/bench/startup_window.sh" "$(realpath "$build")" 1
fi
if [ -x "$build/xmp_render" ]; then
  run music_corpus.py "$PWD/bench/music_corpus.py" -s 1 -n 1 --no-seeds "$(realpath "$build")" "$PWD/assets/music/title.xm"
fi

if [ "${#failed[@]}" -gt 0 ]; then
  echo "benchmarks that failed: ${failed[*]}" >&2
  exit 1
fi
echo "ok: $ran benchmark runs, none failed"
