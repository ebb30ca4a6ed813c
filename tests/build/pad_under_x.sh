#!/usr/bin/env bash
# The real game on an X server (Xvfb with openbox) played with a gamepad: the pad is SDL's own
# virtual joystick of the game-controller type, plugged into the game's SDL by a preloaded shim
# (pad_shim.cpp) and moved through a FIFO, since there is no pad and no /dev/uinput here; its
# events take SDL's controller path in a focused window, without any hint. Plugged in during the
# title, its South button and Start click through, the stick shakes the mountain run's gauge
# full, pulling it out holds the game (its main thread sleeps) until a key comes, Back ends the
# contest, and SIGTERM still ends the game with exit 0.
# Usage: pad_under_x.sh ZUB PAD_SHIM
set -euo pipefail
zub=$1
shim=$2
for tool in Xvfb openbox xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is missing (tools/setup.sh test installs it)" >&2; exit 1; }
done
scratch=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
cd "$scratch"
failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

start_x_server "$PWD" 1280x960
pids+=("$x_server" "$x_manager")

mkfifo pad
# The shim is built like the game: under ASan it comes before the sanitizer's runtime, which
# is told not to mind, and the leak check is off as for every run on a real X server.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0" ZUB_PAD_FIFO="$scratch/pad" \
  LD_PRELOAD="$shim" SDL_AUDIODRIVER=dummy "$zub" >out 2>err &
game=$!
pids+=("$game")
for _ in $(seq 100); do
  xdotool search --name '^Zub$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 2
exec 4<>pad  # held open (and never waiting for a reader): the game reads the commands as they come
send() { echo "$*" >&4; }
tap() {
  send press "$1"
  sleep 0.15
  send release "$1"
  sleep "${2:-1.5}"
}

# Pixels of a rectangle of the game's 640 x 480 picture (every picture pixel is 2 x 2 screen
# pixels): "keep FILE" saves them, "changed FILE" counts those that differ from the saved ones,
# "red -" the pure red ones and "lit -" those that are not dark.
pixels() {
  xwd -root -silent >screen.xwd
  python3 - screen.xwd "$@" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
header = struct.unpack(">25I", data[:100])
size, line, bpp = header[0], header[12], header[11]
screen = data[size + header[19] * 12:]
what, reference = sys.argv[2], sys.argv[3]
x0, y0, x1, y1 = (int(v) for v in sys.argv[4:8])
offsets = (2 * y * line + 2 * x * bpp // 8 for y in range(y0, y1) for x in range(x0, x1))
area = [screen[o:o + 3] for o in offsets]  # blue, green, red
if what == "keep":
    open(reference, "wb").write(b"".join(area))
elif what == "red":
    print(sum(p[2] > 200 and p[0] < 50 and p[1] < 50 for p in area))
elif what == "lit":
    print(sum(max(p) > 60 for p in area))
else:
    kept = open(reference, "rb").read()
    print(sum(max(abs(a - b) for a, b in zip(p, kept[3 * i:3 * i + 3])) > 40 for i, p in enumerate(area)))
EOF
}
main_ticks() { awk '{print $14 + $15}' "/proc/$game/task/$game/stat"; }
ticks_in_two_seconds() {
  local before
  before=$(main_ticks)
  sleep 2
  echo $(($(main_ticks) - before))
}

shake() {
  for _ in $(seq "$1"); do
    send stick 32767 0
    sleep 0.02
    send stick -32768 0
    sleep 0.02
  done
  send stick 0 0
  sleep 0.2
}

send plug
sleep 0.5
# The title is black left of its panel; the introduction's colour bars are dark red there.
pixels keep title 0 100 40 140
tap a  # the title
[ "$(pixels changed title 0 100 40 140)" -gt 1000 ] || fail "the pad's South button did not end the title"
tap start  # the introduction
pixels keep sky 6 4 109 20  # the mountain run's prompt: the sky where the gauge will stand
tap a 0.5  # the first round
shake 150
[ "$(pixels changed sky 6 4 109 20)" -gt 20 ] || fail "no round is being played after the start"
# Without a shake the gauge stands 2 pixels wide; full shaking keeps it at 50 and more.
[ "$(pixels red - 6 25 56 35)" -ge 200 ] || fail "the stick's swings did not fill the gauge"

send unplug
sleep 1
held=$(ticks_in_two_seconds)
[ "$held" -le 1 ] || fail "the game ran on with its pad pulled out ($held ticks in 2 s)"
xdotool key shift
sleep 1
ran=$(ticks_in_two_seconds)
[ "$ran" -gt 0 ] || fail "a key did not bring the game back after the pad went"

send plug
sleep 0.5
shake 50
[ "$(pixels changed sky 6 4 109 20)" -gt 20 ] || fail "the round is no longer played before Back"
tap back
# The final screen: no gauge, and "GAME OVER" is dark where the next round's prompt would not be.
[ "$(pixels changed sky 6 4 109 20)" -le 20 ] || fail "the pad's Back did not end the round"
[ "$(pixels lit - 420 420 440 450)" -eq 0 ] || fail "the pad's Back led to another round, not the final screen"

kill -TERM "$game"
code=0
wait "$game" || code=$?
[ "$code" -eq 0 ] || fail "SIGTERM ended the game with exit $code"
grep -v '^ALSA\|no sound device' err >&2 || true
[ "$failures" -eq 0 ] && echo "ok: a pad plugged in plays, shakes with its stick, holds the game pulled out, Back ends the contest"
[ "$failures" -eq 0 ]
