#!/usr/bin/env bash
# The real game in a real window on an X server without a GPU (Xvfb with a window manager):
# at 1280 x 960 every picture pixel is a clean 2 x 2 block of screen pixels, Alt+Enter puts the
# game in a 640 x 480 window and back, Alt+Tab away holds the game (its main thread sleeps)
# until the focus returns, and SIGTERM still ends it with exit 0.
set -euo pipefail
zub=$1
for tool in Xvfb openbox xdotool xwd xmessage python3; do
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

start_x_server "$scratch" 1280x960
pids+=("$x_server" "$x_manager")

# Under the leak checker: SDL's session-bus connection on X11 leaves a block inside libdbus.
echo "leak:libdbus-1.so" >lsan.supp
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$scratch/lsan.supp" SDL_AUDIODRIVER=dummy "$zub" >out 2>err &
game=$!
pids+=("$game")
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Zub$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { fail "no window named Zub"; cat err >&2; exit 1; }
sleep 2

# Every 2 x 2 block of the screen is one colour, and the title shows more than a few colours.
xwd -root -silent >full.xwd
python3 - full.xwd <<'EOF' || fail "the picture at 1280 x 960 is not crisp"
import struct, sys
data = open(sys.argv[1], "rb").read()
header = struct.unpack(">25I", data[:100])
size, width, height, bpp, line = header[0], header[4], header[5], header[11], header[12]
pixels = data[size + header[19] * 12:]
def at(x, y):
    o = y * line + x * bpp // 8
    return pixels[o:o + 3]
assert (width, height) == (1280, 960), (width, height)
colours = set()
for y in range(0, height, 2):
    for x in range(0, width, 2):
        p = at(x, y)
        colours.add(p)
        if not (p == at(x + 1, y) == at(x, y + 1) == at(x + 1, y + 1)):
            sys.exit(f"the block at ({x}, {y}) mixes colours")
assert len(colours) > 50, f"only {len(colours)} colours: the title is not showing"
EOF

geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}'; }
xdotool key alt+Return
sleep 1.5
[ "$(geometry)" = 640x480 ] || fail "Alt+Enter gave a window of $(geometry), not 640x480"
xdotool key alt+Return
sleep 1.5
[ "$(geometry)" = 1280x960 ] || fail "a second Alt+Enter gave $(geometry), not the full screen"

# Another window takes the focus: the game's main thread must not run until it comes back.
main_ticks() { awk '{print $14 + $15}' "/proc/$game/task/$game/stat"; }
# CPU ticks of the game's main thread in two seconds, from a second after window $1 took the focus.
ticks_with_focus_on() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  sleep 1
  local before
  before=$(main_ticks)
  sleep 2
  echo $(($(main_ticks) - before))
}
xmessage -name other -geometry 200x100+0+0 "other" >/dev/null 2>&1 &
pids+=("$!")
sleep 1
other=$(xdotool search --name '^other$' | head -1 || true)
if [ -z "$other" ]; then
  fail "no second window to switch to"
else
  ran=$(ticks_with_focus_on "$other")
  [ "$ran" -le 1 ] || fail "the game ran on without the focus ($ran ticks in 2 s)"
  ran=$(ticks_with_focus_on "$window")
  [ "$ran" -gt 0 ] || fail "the game did not go on when the focus came back"
fi

kill -TERM "$game"
code=0
wait "$game" || code=$?
[ "$code" -eq 0 ] || fail "SIGTERM ended the game with exit $code"
grep -v '^ALSA\|no sound device' err >&2 || true
[ "$failures" -eq 0 ] && echo "ok: crisp at 1280 x 960, Alt+Enter both ways, held without the focus, exit 0 on SIGTERM"
[ "$failures" -eq 0 ]
