#!/usr/bin/env bash
# Runs every benchmark program of a build once, as briefly as each allows, and fails when one of
# them fails: it crashes, exits with an error, or a Google Benchmark reports an error. It
# asserts no timing; the figures go to the log and mean nothing at this length. Then the
# screens in a real window under an X server (bench/xvfb_screens.sh), half a second each in one
# window size.
#
#   bench/run_briefly.sh BUILD_DIR     (configured with -DZUB_BENCHMARKS=ON)
#
# A benchmark program this script does not know yet is run with Google Benchmark's own brief
# setting when it is one; otherwise the script stops and names it, so that each new program
# gets its brief arguments here.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: bench/run_briefly.sh BUILD_DIR}

# The brief arguments of the programs that take their own. bench_window runs under
# xvfb_screens.sh below.
declare -A brief=(
  [bench_frame_pacing]="30"   # flips
  [bench_music_thread]="0.2"  # seconds a tune
  [bench_screens]="10"        # frames a screen
  [bench_startup]="1"         # runs
  [bench_window]="under-x"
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

shopt -s nullglob
for program in "$build"/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name=$(basename "$program")
  if [ -n "${brief[$name]+set}" ]; then
    [ "${brief[$name]}" = under-x ] && continue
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

if [ -x "$build/bench_window" ]; then
  echo "-- GEOMETRY=1280x720 bench/xvfb_screens.sh $build 0.5"
  if ! GEOMETRY=1280x720 bench/xvfb_screens.sh "$build" 0.5; then failed+=(xvfb_screens.sh); fi
  ran=$((ran + 1))
fi

if [ "${#failed[@]}" -gt 0 ]; then
  echo "benchmarks that failed: ${failed[*]}" >&2
  exit 1
fi
echo "ok: $ran benchmark runs, none failed"
