#!/usr/bin/env bash
# The real game on a real X server (Xvfb with openbox) when it cannot keep up with the player,
# as on a heavily loaded machine: the game is stopped (SIGSTOP) while the player acts and goes
# on afterwards, so it meets the focus change and the click in one go. A click made while the
# game was still starting, or while it stood still just after the focus came back, is taken;
# the click that brings the player back to a game held without the focus is still no play.
# Needs Xvfb, openbox, xdotool, xmessage, xwd and python3 (tools/setup.sh test installs them).
set -uo pipefail
zub=$1
for tool in Xvfb openbox xdotool xwd xmessage python3; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is missing (tools/setup.sh test installs it)" >&2; exit 1; }
done
scratch=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
pids=()
game=""
failures=0
cleanup() {
  [ -n "$game" ] && kill -KILL "$game" 2>/dev/null
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAILED ($1): $2" >&2
  [ -f "$scratch/err" ] && sed 's/^/  stderr: /' "$scratch/err" >&2
  failures=$((failures + 1))
}

# A server of our own on a free display number, with a window manager for the focus.
start_x_server "$scratch" 1024x768
pids+=("$x_server" "$x_manager")
export SDL_AUDIODRIVER=dummy
xmessage -name other -geometry 200x100+0+0 other >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
other=$(xdotool search --name '^other$' 2>/dev/null | head -n1)

# Starts the game; `window` is its window once it is shown. With "stopped" the game is stopped
# the moment its window is on the screen, before it has handled the events that follow.
start_game() {
  mkdir -p "$scratch/run"
  (
    cd "$scratch/run" || exit
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" exec "$zub" >/dev/null 2>"$scratch/err"
  ) &
  game=$!
  window=""
  for _ in $(seq 500); do
    window=$(xdotool search --onlyvisible --name '^Zub$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.01
  done
  [ "${1:-}" = stopped ] && kill -STOP "$game"
  [ -n "$window" ]
}

stop_game() {
  kill -CONT "$game" 2>/dev/null
  kill -KILL "$game" 2>/dev/null
  wait "$game" 2>/dev/null
  game=""
}

# The screen shown: "introduction" when the colour bars of the introduction fill its left edge,
# "title" otherwise (the title's edges are black).
screen() {
  xwd -root -silent >"$scratch/shot.xwd" 2>/dev/null
  python3 - "$scratch/shot.xwd" <<'EOF'
import struct, sys
data = open(sys.argv[1], "rb").read()
header = struct.unpack(">25I", data[:100])
size, height, bpp, line, colours = header[0], header[5], header[11], header[12], header[19]
pixels = data[size + colours * 12:]
offset = (height // 2) * line + 20 * bpp // 8
blue, green, red = pixels[offset:offset + 3]
print("introduction" if red > 60 and green < 40 else "title")
EOF
}

click_centre() { xdotool mousemove 512 384 click 1; }

# 1. A click made while the game is still starting: its window is up and has the focus, the
#    game has not looked at a single event yet. The title takes the click once the game runs.
if start_game stopped; then
  sleep 1  # the window manager maps the window and gives it the focus meanwhile
  click_centre
  sleep 0.3
  kill -CONT "$game"
  sleep 1.5
  shown=$(screen)
  [ "$shown" = introduction ] || fail "a click while starting" "the game still shows the $shown"
  [ "$shown" = introduction ] && echo "ok: a click made while the game was starting is taken"
else
  fail "a click while starting" "no window"
fi
stop_game

# 2. The game stands still (stopped) while the focus goes to another window and comes back, and
#    the player clicks: when the game runs again it meets all of it at once, and takes the click.
if start_game; then
  sleep 1.5
  kill -STOP "$game"
  xdotool windowactivate "$other" 2>/dev/null
  sleep 0.3
  xdotool windowactivate "$window" 2>/dev/null
  sleep 0.3
  click_centre
  sleep 0.3
  kill -CONT "$game"
  sleep 1.5
  shown=$(screen)
  [ "$shown" = introduction ] || fail "a click after the focus came back" "the game still shows the $shown"
  [ "$shown" = introduction ] && echo "ok: a click made while the game stood still after the focus came back is taken"
else
  fail "a click after the focus came back" "no window"
fi
stop_game

# 3. The game is held without the focus; a click on its window brings the player back and is no
#    play: the title stays. The next click is play again.
if start_game; then
  sleep 1.5
  xdotool windowactivate --sync "$other" 2>/dev/null
  sleep 1
  click_centre
  sleep 1.5
  shown=$(screen)
  [ "$shown" = title ] || fail "the click that brings the player back" "it counted: the game shows the $shown"
  click_centre
  sleep 1.5
  shown=$(screen)
  [ "$shown" = introduction ] || fail "a click after coming back" "the game still shows the $shown"
  [ "$shown" = introduction ] && echo "ok: the click that brings the player back is no play, the next one is"
else
  fail "the click that brings the player back" "no window"
fi
stop_game

[ "$failures" -eq 0 ]
