#!/usr/bin/env bash
# The sound effects over the music, measured from a recording of the real game: the game runs
# on an X server of its own (Xvfb with openbox) with SDL's disk audio driver, which writes what
# the device plays to a file, and is played from the title to the saved table with key events
# alone (xdotool): Space and Return click, Right and Left shake, Up drives. Then
# effect_levels.py finds every effect in the recording and measures it against the music, and
# sox gives the recording's own statistics. Takes about five minutes, in real time; KEEP=FILE
# keeps the recording.
#
# Usage: bench/effect_levels.sh [ZUB] [EFFECT_VOLUME] [SOUNDS]   (defaults: build/zub, the game's own
# effect volume and assets/sounds; give the ones the game was built with to measure another build)
# Needs Xvfb, openbox, xdotool, sox and python3-numpy (tools/setup.sh bench installs them).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zub=$(realpath "${1:-$here/../build/zub}")
volume=${2:-$(sed -n 's/^constexpr int EffectVolume = \([0-9]*\);.*/\1/p' "$here/../src/platform/platform.h")}
sounds=$(realpath "${3:-$here/../assets/sounds}")
scratch=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/../tests/build/x_server.sh"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

start_x_server "$scratch" 1280x960
pids+=("$x_server" "$x_manager")

mkdir "$scratch/run"
(cd "$scratch/run" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$scratch/recording.raw" "$zub" >/dev/null 2>&1) &
pids+=("$!")
sleep 3
shake() { xdotool key --delay 20 $(for _ in $(seq "$1"); do echo -n "Right Left "; done); }
click() {
  xdotool key "$1"
  sleep 1.5
}
# Pixels of a rectangle of the game's 640 x 480 picture (the window is the whole 1280 x 960
# screen, so every picture pixel is 2 x 2 screen pixels). `lit` counts those that are not
# dark; `changed REFERENCE` those that differ from the same rectangle saved by `keep REFERENCE`.
pixels() {
  xwd -root -silent >"$scratch/screen.xwd"
  /usr/bin/python3 - "$scratch/screen.xwd" "$@" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
header = struct.unpack(">25I", data[:100])
size, line, bpp = header[0], header[12], header[11]
screen = data[size + header[19] * 12:]
what, reference = sys.argv[2], sys.argv[3]
x0, y0, x1, y1 = (int(v) for v in sys.argv[4:8])
offsets = (2 * y * line + 2 * x * bpp // 8 for y in range(y0, y1) for x in range(x0, x1))
area = b"".join(screen[o:o + 3] for o in offsets)
if what == "keep":
    open(reference, "wb").write(area)
elif what == "lit":
    print(sum(max(area[i:i + 3]) > 60 for i in range(0, len(area), 3)))
else:
    kept = open(reference, "rb").read()
    print(sum(max(abs(a - b) for a, b in zip(area[i:i + 3], kept[i:i + 3])) > 40 for i in range(0, len(area), 3)))
EOF
}
lit() { pixels lit - "$@"; }
# The mountain run: shake while a round is played (its gauge shows over the sky as it stood at
# the first prompt); the next round's prompt is clicked, and the final screen ("GAME OVER",
# dark where the prompt's last letters stand) ends it.
mountain() {
  pixels keep "$scratch/sky" 6 4 109 20
  xdotool key space
  sleep 0.5
  for _ in $(seq 200); do
    if [ "$(pixels changed "$scratch/sky" 6 4 109 20)" -gt 20 ]; then
      shake 50
    elif [ "$(lit 420 420 440 450)" -gt 0 ]; then  # "PRESS MOUSE TO START"
      xdotool key space
      sleep 0.5
    else
      return 0
    fi
  done
}
# The long jump: shake until its final screen says "GAME OVER" where "JUMP 1" stood.
long_jump() {
  for _ in $(seq 200); do
    [ "$(lit 260 40 320 70)" -gt 0 ] && return 0
    shake 50
  done
}

click space   # title
click Return  # the mountain run's introduction
mountain
click space   # the final screen
click Return  # the road's introduction
xdotool key space
sleep 0.5
for _ in $(seq 30); do
  xdotool keydown Up
  sleep 1.2
  xdotool keyup Up
  sleep 0.8
done
click space   # the road's final screen
click Return  # the long jump's introduction
long_jump
click space   # the final screen
click Return  # the results' introduction
click Return  # the results
xdotool type --delay 80 keys
xdotool key Return
sleep 2
xdotool key Escape
sleep 2

[ -n "${KEEP:-}" ] && cp "$scratch/recording.raw" "$KEEP"
saved=$(head -c 4 "$scratch/run/scores.dat" 2>/dev/null || true)
[ "$saved" = KEYS ] || echo "warning: the game did not reach the table as scripted (scores.dat starts '$saved')" >&2
echo "effect volume $volume, $zub"
/usr/bin/python3 "$here/effect_levels.py" "$scratch/recording.raw" "$sounds" "$volume"
sox -t raw -r 44100 -e signed -b 16 -c 2 "$scratch/recording.raw" -n stats 2>&1 | grep -E 'Pk lev|RMS lev|Pk count'
