#!/usr/bin/env bash
# The real game on a real X server (Xvfb with openbox), driven by real input through xdotool:
# every way the window can go ends the game with exit code 0 (a music thread left running
# would abort it with 134), a quit in a contest leaves scores.dat alone, and a quit on the
# name entry or the table saves the name typed so far, typed faster than the frames.
# Needs Xvfb, openbox and xdotool (tools/setup.sh test installs them).
set -uo pipefail
zub=$1
source "$(dirname "${BASH_SOURCE[0]}")/x_server.sh"
scratch=$(mktemp -d)
failures=0
server=""
manager=""
game=""

cleanup() {
  [ -n "$game" ] && kill -KILL "$game" 2>/dev/null
  [ -n "$manager" ] && kill "$manager" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAILED ($1): $2" >&2
  [ -f "$scratch/err" ] && sed 's/^/  stderr: /' "$scratch/err" >&2
  failures=$((failures + 1))
}

# A server of our own on a free display number, with a window manager so that closing a
# window and focus behave as on a desktop.
start_server() {
  start_x_server "$scratch" 1024x768
  server=$x_server
  manager=$x_manager
}

stop_server() {
  kill "$manager" "$server" 2>/dev/null
  wait "$manager" "$server" 2>/dev/null
  manager=""
  server=""
}

# Starts the game in the scratch directory and waits for its window. The game's exit code
# lands in the file rc.
start_game() {
  rm -f "$scratch/rc" "$scratch/pid"
  (
    cd "$scratch/run" || exit
    # A background job of a script starts with SIGINT ignored, which SDL leaves alone;
    # from a terminal it is not, so the game gets it back here. In a sanitizer build the
    # leak check is off for this run: on a real X server the system's display libraries
    # (loaded and unloaded by SDL) keep a few blocks that are not ours; the in-process tests
    # check the game's own memory.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy \
      env --default-signal=INT "$zub" >"$scratch/out" 2>"$scratch/err" &
    echo $! >"$scratch/pid"
    wait $!
    echo $? >"$scratch/rc"
  ) &
  for _ in $(seq 50); do
    [ -s "$scratch/pid" ] && break
    sleep 0.1
  done
  game=$(cat "$scratch/pid")
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Zub$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1
  [ -n "$window" ]
}

# Waits up to 10 s (or the seconds given) for the game to end; prints its exit code (124 when
# it did not end).
game_exit() {
  for _ in $(seq $((${1:-10} * 10))); do
    if [ -s "$scratch/rc" ]; then
      cat "$scratch/rc"
      return
    fi
    sleep 0.1
  done
  kill -KILL "$game" 2>/dev/null
  echo 124
}

expect_clean_exit() {
  local label=$1 code=$2
  game=""
  if [ "$code" -ne 0 ] || grep -q 'terminate called' "$scratch/err"; then
    fail "$label" "exit code $code"
  else
    echo "ok ($label): exit 0: $(tr '\n' ' ' <"$scratch/err")"
  fi
}

# Ten rows every score beats, so the game always asks for a name.
low_table() {
  local row
  for row in 1 2 3 4 5 6 7 8 9 10; do
    printf 'OLD%d\r\n' "$row"
    printf '%b' "\\x$(printf %02x $((0x18 - row)))\\xfc\\xff\\xff"
  done
}

fresh_run() {
  rm -rf "$scratch/run"
  mkdir -p "$scratch/run"
  low_table >"$scratch/run/scores.dat"
  cp "$scratch/run/scores.dat" "$scratch/table.before"
}

click() {
  xdotool click 1
  sleep "${1:-0.6}"
}
key() {
  xdotool key "$1"
  sleep "${2:-0.6}"
}

# From the title to the name entry, each contest ended at once with F12.
play_to_name_entry() {
  click                      # title
  click                      # introduction 1
  click; key F12; click      # mountain run: its start prompt, F12, its final screen
  click                      # introduction 2
  key space; key F12; click  # road roll
  click                      # introduction 3
  key F12; click             # long jump
  click                      # introduction of the results
  click 1.0                  # results
}

# The first row's name in scores.dat.
first_name() {
  head -c 64 "$scratch/run/scores.dat" | tr '\r' '\n' | head -n1
}

start_server

# 1. The window destroyed under the game, and 2. the connection to the X server cut.
for way in windowclose windowkill; do
  fresh_run
  if ! start_game; then fail "$way" "no window"; continue; fi
  click; click; sleep 1  # into the mountain run
  xdotool "$way" "$window"
  expect_clean_exit "$way in a contest" "$(game_exit)"
  cmp -s "$scratch/run/scores.dat" "$scratch/table.before" || fail "$way in a contest" "scores.dat changed"
done

# 3. Closed by the window manager (Alt+F4 in openbox) in a contest.
fresh_run
if start_game; then
  xdotool windowactivate --sync "$window" 2>/dev/null
  click; click; sleep 1
  key alt+F4 0.2
  expect_clean_exit "closed by the window manager in a contest" "$(game_exit)"
  cmp -s "$scratch/run/scores.dat" "$scratch/table.before" || fail "window manager close" "scores.dat changed"
else
  fail "window manager close" "no window"
fi

# 4. SIGTERM on the name entry, part of the name typed (two letters with Caps Lock on): the
# name goes into the table.
fresh_run
if start_game; then
  play_to_name_entry
  key Caps_Lock 0.2
  xdotool type --delay 1 "zu"
  key Caps_Lock 0.2
  xdotool type --delay 1 "b"
  sleep 0.5
  kill -TERM "$game"
  expect_clean_exit "SIGTERM on the name entry" "$(game_exit)"
  [ "$(first_name)" = "ZUB" ] || fail "SIGTERM on the name entry" "first row is '$(first_name)', not ZUB"
else
  fail "SIGTERM on the name entry" "no window"
fi

# 5. Typed with the keys 1 ms apart, Shift for the capitals, then SIGINT on the table.
fresh_run
if start_game; then
  play_to_name_entry
  xdotool type --delay 1 "abcDEF"
  sleep 0.5
  key Return 1.0
  kill -INT "$game"
  expect_clean_exit "SIGINT on the table" "$(game_exit)"
  [ "$(first_name)" = "ABCDEF" ] || fail "fast typing" "first row is '$(first_name)', not ABCDEF"
else
  fail "SIGINT on the table" "no window"
fi

# 6. The X server itself goes away in the middle of the table: the name is saved all the same.
fresh_run
if start_game; then
  play_to_name_entry
  xdotool type --delay 1 "xvfb"
  sleep 0.3
  key Return 1.0
  stop_server
  expect_clean_exit "X server killed on the table" "$(game_exit)"
  [ "$(first_name)" = "XVFB" ] || fail "X server killed on the table" "first row is '$(first_name)', not XVFB"
else
  fail "X server killed" "no window"
fi

# 7. SIGHUP (the terminal closed) on the name entry: the name typed so far is saved.
start_server
fresh_run
if start_game; then
  play_to_name_entry
  xdotool type --delay 1 "hup"
  sleep 0.5
  kill -HUP "$game"
  expect_clean_exit "SIGHUP on the name entry" "$(game_exit)"
  [ "$(first_name)" = "HUP" ] || fail "SIGHUP on the name entry" "first row is '$(first_name)', not HUP"
else
  fail "SIGHUP on the name entry" "no window"
fi

# Whether the game still draws: two pictures of the screen half a second apart differ (the
# table's chain of mirror balls never stands still).
frames_go_on() {
  xwd -root -silent >"$scratch/shot1" 2>/dev/null
  sleep 0.5
  xwd -root -silent >"$scratch/shot2" 2>/dev/null
  [ -s "$scratch/shot1" ] && ! cmp -s "$scratch/shot1" "$scratch/shot2"
}

# Another game holds the table's lock (flock, as a game saving at that moment does), for
# `seconds` or for good; prints the holder's process id.
hold_lock() {
  flock "$scratch/run/scores.dat.lock" sleep "$1" >/dev/null 2>&1 &
  echo $!
}

# 8. Another game holds the lock when the table is left: the table stays on screen and moves
# on. The window is closed (by the window manager) in the wait, the screen goes on moving, and
# once the other game lets go the game finishes the save and ends with 0.
fresh_run
if start_game; then
  play_to_name_entry
  xdotool type --delay 1 "wait"
  sleep 0.3
  key Return 1.0
  holder=$(hold_lock 5)
  sleep 0.3
  key Escape 1.0
  kill -0 "$game" 2>/dev/null || fail "lock held, window closed" "the game did not wait for the lock"
  frames_go_on || fail "lock held" "the screen stood still while the save waited"
  key alt+F4 0.2
  frames_go_on || fail "lock held, window closed" "the screen stood still after the close request"
  code=$(game_exit 15)
  expect_clean_exit "lock held for 5 s, window closed in the wait" "$code"
  [ "$(first_name)" = "WAIT" ] || fail "lock held, window closed" "first row is '$(first_name)', not WAIT"
  kill "$holder" 2>/dev/null
else
  fail "lock held, window closed" "no window"
fi

# 9. Another game holds the lock and never lets go; the X server dies in the wait. The save
# gives up after its 10 s with its one line, the game ends with 1 and the old table stays.
fresh_run
if start_game; then
  play_to_name_entry
  xdotool type --delay 1 "lost"
  sleep 0.3
  key Return 1.0
  holder=$(hold_lock 1000)
  sleep 0.3
  key Escape 1.0
  stop_server
  code=$(game_exit 20)
  game=""
  if [ "$code" -ne 1 ] || ! grep -q 'scores.dat.lock is held by another game that does not let go' "$scratch/err"; then
    fail "lock never freed, X server killed" "exit code $code"
  else
    echo "ok (lock never freed, X server killed): exit 1: $(tr '\n' ' ' <"$scratch/err")"
  fi
  cmp -s "$scratch/run/scores.dat" "$scratch/table.before" || fail "lock never freed, X server killed" "scores.dat changed"
  kill "$holder" 2>/dev/null
else
  fail "lock never freed, X server killed" "no window"
fi

[ "$failures" -eq 0 ]
