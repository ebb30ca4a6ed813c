#!/usr/bin/env bash
# Whole games of the real game on an X server (Xvfb with openbox), played by xdotool as a
# player would, while busy processes load every core: did each game take every click and key?
# A game that does not reach its saved table in time is reported with a picture of where it
# stood. Not part of ./test.sh: it reports what it saw, it passes or fails nothing.
#
#   bench/stress_playthrough.sh [ZUB] [GAMES]      (default build-tests/zub, 10 games)
#
# Environment:
#   BUSY=4        busy processes beside the game (default: two per core)
#   PACE=0.6      seconds between the player's actions (the tests of the real game use 0.6)
#   START=1       seconds from the window's appearing to the first click (the tests wait 1 s);
#                 a busy machine may still be starting the game by then
#   SHOTS=DIR     where the pictures of stuck games go (default /tmp/zub-stress)
set -uo pipefail
cd "$(dirname "$0")/.."
zub=$(realpath "${1:-build-tests/zub}")
games=${2:-10}
busy=${BUSY:-$((2 * $(nproc)))}
pace=${PACE:-0.6}
start=${START:-1}
shots=${SHOTS:-/tmp/zub-stress}
mkdir -p "$shots"
scratch=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/../tests/build/x_server.sh"
pids=()
game=""
cleanup() {
  [ -n "$game" ] && kill -KILL "$game" 2>/dev/null
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

start_x_server "$scratch" 1024x768
pids+=("$x_server" "$x_manager")
export SDL_AUDIODRIVER=dummy
for _ in $(seq "$busy"); do
  (while :; do :; done) &
  pids+=($!)
done

click() { xdotool click 1; sleep "$pace"; }
key() { xdotool key "$1"; sleep "$pace"; }

# Ten rows every score beats, so every game asks for a name.
low_table() {
  local row
  for row in 1 2 3 4 5 6 7 8 9 10; do
    printf 'OLD%d\r\n' "$row"
    printf '%b' "\\x$(printf %02x $((0x18 - row)))\\xfc\\xff\\xff"
  done
}

stuck=0
for round in $(seq "$games"); do
  rm -rf "$scratch/run" && mkdir -p "$scratch/run" && low_table >"$scratch/run/scores.dat"
  (cd "$scratch/run" && exec "$zub" >/dev/null 2>"$scratch/err") &
  game=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Zub$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  sleep "$start"
  click                      # title
  click                      # introduction 1
  click; key F12; click      # mountain run: its start prompt, F12, its final screen
  click                      # introduction 2
  key space; key F12; click  # road roll
  click                      # introduction 3
  key F12; click             # long jump
  click                      # introduction of the results
  click; sleep 0.4           # results
  xdotool type --delay 1 "zub"
  sleep "$pace"
  key Return
  key Escape
  ended=0
  for _ in $(seq 100); do
    kill -0 "$game" 2>/dev/null || { ended=1; break; }
    sleep 0.1
  done
  name=$(head -c 64 "$scratch/run/scores.dat" | tr '\r' '\n' | head -n1)
  if [ "$ended" -eq 1 ] && [ "$name" = ZUB ]; then
    echo "game $round: saved ZUB"
  else
    stuck=$((stuck + 1))
    xwd -root -silent >"$shots/game$round.xwd" 2>/dev/null
    echo "game $round: did not reach its saved table (first row '$name'); picture in $shots/game$round.xwd"
    kill -KILL "$game" 2>/dev/null
  fi
  wait "$game" 2>/dev/null
  game=""
done
echo "$stuck of $games games did not take every click and key, with $busy busy processes on $(nproc) cores"
