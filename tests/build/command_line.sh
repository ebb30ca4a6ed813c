#!/usr/bin/env bash
# The command lines of zub and xmrender, as a table of argument lists with their exit code and
# output; the ones that do not start the game run without a display. Then, on an X server of
# its own (Xvfb with openbox, driven by xdotool): --window opens the window Alt+Enter gives,
# and real games save their table where it belongs: in a folder they make under HOME, and in
# the file --scores names, with nothing left in the working directory.
# Usage: command_line.sh ZUB XMRENDER VERSION
set -uo pipefail
zub=$1
xmrender=$2
version=$3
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
  for stream in out err; do
    [ -s "$scratch/$stream" ] && sed "s/^/  std$stream: /" "$scratch/$stream" >&2
  done
  failures=$((failures + 1))
}

# expect CODE STDOUT-PATTERN STDERR-PATTERN PROGRAM ARGS...: the exit code, the first line of
# stdout matching its pattern (empty: no output at all), and stderr either empty (empty pattern)
# or exactly one line matching. Runs without a display, in an empty working directory.
expect() {
  local code=$1 out_pattern=$2 err_pattern=$3
  shift 3
  local label got=0
  label="$(basename "$1") ${*:2}"
  rm -rf "$scratch/cwd" && mkdir "$scratch/cwd"
  (cd "$scratch/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$scratch" \
    HOME="$scratch/home" timeout 20 "$@" >"$scratch/out" 2>"$scratch/err") || got=$?
  local right=1
  [ "$got" -eq "$code" ] || right=0
  if [ -z "$out_pattern" ]; then
    [ ! -s "$scratch/out" ] || right=0
  else
    head -n1 "$scratch/out" | grep -Eq -- "$out_pattern" || right=0
  fi
  if [ -z "$err_pattern" ]; then
    [ ! -s "$scratch/err" ] || right=0
  else
    [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -Eq -- "$err_pattern" "$scratch/err" || right=0
  fi
  # Nothing that answers on the command line leaves a file behind.
  [ -z "$(ls -A "$scratch/cwd")" ] || right=0
  if [ "$right" -eq 1 ]; then
    echo "ok: $label -> $got"
  else
    fail "$label" "exit $got (expected $code), or the output or the working directory is wrong"
  fi
}

mkdir -p "$scratch/home"
hint="\(zub --help lists the options\)$"
escaped_version=${version//./\\.}
expect 0 '^Usage: zub ' '' "$zub" --help
expect 0 '^Usage: zub ' '' "$zub" -h
expect 0 "^zub $escaped_version\$" '' "$zub" --version
expect 0 "^zub $escaped_version\$" '' "$zub" --window --scores x.dat --version
expect 0 '^Usage: zub ' '' "$zub" --help --no-such-option
expect 2 '' "^zub: unknown option '--no-such-option' $hint" "$zub" --no-such-option
expect 2 '' "^zub: unknown option '-x' $hint" "$zub" -x
expect 2 '' "^zub: unknown option '--no-such-option' $hint" "$zub" --no-such-option --help
expect 2 '' "^zub: option '--scores' needs a file name $hint" "$zub" --scores
expect 2 '' "^zub: option '--scores' needs a file name $hint" "$zub" --window --scores=
expect 2 '' "^zub: unexpected argument 'play' $hint" "$zub" --window play
# "--" ends the options: anything after it is a stray argument, even what looks like an option.
expect 2 '' "^zub: unexpected argument '--help' $hint" "$zub" -- --help
expect 2 '' "^zub: unexpected argument '--' $hint" "$zub" -- --
# Good options start the game, which finds no display here: its own one line, exit 1.
expect 1 '' '^zub: no display' "$zub" --window
expect 1 '' '^zub: no display' "$zub" --scores=mine.dat
expect 1 '' '^zub: no display' "$zub" --window --scores mine.dat
expect 1 '' '^zub: no display' "$zub" --
expect 1 '' '^zub: no display' "$zub" --window --scores mine.dat --
# Without HOME and XDG_DATA_HOME, and without a display, the display's line is still the only one.
expect 1 '' '^zub: no display' env -u HOME -u XDG_DATA_HOME "$zub"
expect 0 '^Usage: xmrender ' '' "$xmrender" --help
expect 0 "^xmrender $escaped_version\$" '' "$xmrender" --version
expect 0 '^Usage: xmrender ' '' "$xmrender" song.xm --help
expect 2 '' '^usage: xmrender ' "$xmrender" --no-such-option

# An answer that cannot be written says so in one line and exits 1.
for option in --help --version; do
  code=0
  (cd "$scratch" && timeout 20 "$zub" "$option" >/dev/full 2>"$scratch/err") || code=$?
  if [ "$code" -eq 1 ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] &&
    grep -qx "zub: cannot write the ${option#--} to standard output (No space left on device)" "$scratch/err"; then
    echo "ok: zub $option >/dev/full -> 1 $(cat "$scratch/err")"
  else
    fail "zub $option >/dev/full" "exit $code"
  fi
done

# --help names the three devices the game plays with, in one line.
"$zub" --help | grep -qE 'mouse.*keyboard.*gamepad' ||
  fail "zub --help" "does not name the mouse, the keyboard and the gamepad in one line"

# The manual pages describe every option --help lists (in roff a dash is written \-).
for program in zub:zub.6 xmrender:xmrender.1; do
  binary=$zub
  [ "${program%%:*}" = xmrender ] && binary=$xmrender
  page="$(dirname "$0")/../../assets/man/${program#*:}.in"
  for option in $("$binary" --help | grep -oE -- '(^| )--?[a-z]+' | sort -u); do
    grep -qF -- "${option//-/\\-}" "$page" || fail "${program#*:}" "does not describe $option"
  done
done

# Without HOME and XDG_DATA_HOME a game that starts says once where the table is kept.
rm -rf "$scratch/cwd" && mkdir "$scratch/cwd"
code=0
(cd "$scratch/cwd" && env -u HOME -u XDG_DATA_HOME SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout --preserve-status -s TERM 3 "$zub" >"$scratch/out" 2>"$scratch/err") || code=$?
if [ "$code" -eq 0 ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] &&
  grep -qx 'zub: neither XDG_DATA_HOME nor HOME names a folder, so the high scores are kept in scores.dat in the working directory' "$scratch/err"; then
  echo "ok: without a home: $(cat "$scratch/err")"
else
  fail "without a home" "exit $code"
fi

# Another user's scores.dat in the working directory is passed over for the usual place, said
# once; the file is left as it was. Root hands it to another user (nobody) first.
if [ "$(id -u)" -eq 0 ]; then
  rm -rf "$scratch/cwd" "$scratch/home" && mkdir -p "$scratch/cwd" "$scratch/home"
  printf 'THEIRS\r\n\x01\x00\x00\x00' >"$scratch/cwd/scores.dat"
  chown 65534:65534 "$scratch/cwd/scores.dat"
  code=0
  (cd "$scratch/cwd" && env -u XDG_DATA_HOME HOME="$scratch/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout --preserve-status -s TERM 3 "$zub" >"$scratch/out" 2>"$scratch/err") || code=$?
  if [ "$code" -eq 0 ] && [ "$(wc -l <"$scratch/err")" -eq 1 ] &&
    grep -qx "zub: scores.dat in the working directory belongs to another user, so the high scores are kept in $scratch/home/.local/share/zub/scores.dat instead" "$scratch/err" &&
    [ "$(ls -A "$scratch/cwd")" = scores.dat ] && [ "$(head -c 6 "$scratch/cwd/scores.dat")" = THEIRS ]; then
    echo "ok: another user's table: $(cat "$scratch/err")"
  else
    fail "another user's table in the working directory" "exit $code"
  fi
else
  echo "skipped: another user's table in the working directory (handing a file to another user needs root)"
fi

# ---------------------------------------------------------------- on an X server
command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v openbox >/dev/null ||
  { echo "FAILED: Xvfb, xdotool or openbox is missing (tools/setup.sh test installs them)" >&2; exit 1; }
start_x_server "$scratch" 1600x1200
server=$x_server
manager=$x_manager

# start_game DIRECTORY ENV... -- ARGS...: starts the game in DIRECTORY with the environment
# settings and arguments, and waits for its window. Its exit code lands in the file rc.
start_game() {
  local directory=$1
  shift
  local settings=()
  while [ "$1" != "--" ]; do
    settings+=("$1")
    shift
  done
  shift
  rm -f "$scratch/rc" "$scratch/pid"
  (
    cd "$directory" || exit
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
      env -u XDG_DATA_HOME SDL_AUDIODRIVER=dummy "${settings[@]}" "$zub" "$@" >"$scratch/out" 2>"$scratch/err" &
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
  [ -n "$window" ] && xdotool windowactivate --sync "$window" >/dev/null 2>&1
  [ -n "$window" ]
}

# Waits up to 10 s for the game to end and prints its exit code (124 when it did not end).
game_exit() {
  for _ in $(seq 100); do
    if [ -s "$scratch/rc" ]; then
      cat "$scratch/rc"
      game=""
      return
    fi
    sleep 0.1
  done
  kill -KILL "$game" 2>/dev/null
  game=""
  echo 124
}

geometry() { xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}'; }
click() {
  xdotool click 1
  sleep "${1:-0.6}"
}
key() {
  xdotool key "$1"
  sleep "${2:-0.6}"
}
# From the title to the high-score screen, each contest ended at once with F12.
play_to_high_scores() {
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
# Ten rows every score beats, so the game asks for a name.
low_table() {
  local row
  for row in 1 2 3 4 5 6 7 8 9 10; do
    printf 'OLD%d\r\n' "$row"
    printf '%b' "\\x$(printf %02x $((0x18 - row)))\\xfc\\xff\\xff"
  done
}
first_name() { head -c 64 "$1" | tr '\r' '\n' | head -n1; }
mode_of() { stat -c %a "$1"; }

# --window: the largest whole multiple of 640 x 480 that fits 1600 x 1200 with room for a
# title bar is 1280 x 960; Alt+Enter goes to full screen from there.
mkdir -p "$scratch/run" "$scratch/home"
if start_game "$scratch/run" HOME="$scratch/home" -- --window; then
  failed_before=$failures
  [ "$(geometry)" = 1280x960 ] || fail "--window" "a window of $(geometry), not 1280x960"
  key alt+Return 1.5
  [ "$(geometry)" = 1600x1200 ] || fail "--window" "Alt+Enter gave $(geometry), not the full screen"
  kill -TERM "$game"
  code=$(game_exit)
  [ "$code" -eq 0 ] || fail "--window" "SIGTERM ended the game with exit $code"
  [ "$failures" -eq "$failed_before" ] && echo "ok: --window opens 1280x960 on 1600x1200, Alt+Enter goes full screen"
else
  fail "--window" "no window"
fi

# A whole game without a table anywhere: the save makes the folder under HOME, for the
# player alone, and the working directory gets nothing.
rm -rf "$scratch/run" "$scratch/home" && mkdir -p "$scratch/run" "$scratch/home"
failed_before=$failures
if start_game "$scratch/run" HOME="$scratch/home" -- --window; then
  play_to_high_scores
  key Return 1.0  # ends a name entry, if the score made one
  key Escape
  code=$(game_exit)
  table="$scratch/home/.local/share/zub/scores.dat"
  [ "$code" -eq 0 ] || fail "a game under HOME" "exit $code"
  [ -f "$table" ] || fail "a game under HOME" "no table at ~/.local/share/zub/scores.dat"
  for folder in .local .local/share .local/share/zub; do
    [ "$(mode_of "$scratch/home/$folder")" = 700 ] || fail "a game under HOME" "~/$folder is not mode 700"
  done
  [ -z "$(ls -A "$scratch/run")" ] || fail "a game under HOME" "the working directory got $(ls -A "$scratch/run")"
  [ "$failures" -eq "$failed_before" ] && echo "ok: a whole game saves in ~/.local/share/zub (made 0700), the working directory stays empty"
else
  fail "a game under HOME" "no window"
fi

# --scores: the table is read from the file it names (a low table, so the game asks for a
# name) and the name typed is saved there; neither XDG_DATA_HOME's table nor the working
# directory's is touched.
rm -rf "$scratch/run" "$scratch/data" "$scratch/elsewhere"
mkdir -p "$scratch/run" "$scratch/data/zub" "$scratch/elsewhere"
low_table >"$scratch/elsewhere/mine.dat"
low_table >"$scratch/data/zub/scores.dat"
low_table >"$scratch/run/scores.dat"
failed_before=$failures
if start_game "$scratch/run" HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" -- --scores "$scratch/elsewhere/mine.dat"; then
  play_to_high_scores
  xdotool type --delay 1 "chosen"
  sleep 0.5
  key Return 1.0
  key Escape
  code=$(game_exit)
  [ "$code" -eq 0 ] || fail "--scores" "exit $code"
  [ "$(first_name "$scratch/elsewhere/mine.dat")" = CHOSEN ] ||
    fail "--scores" "the first row of the named file is '$(first_name "$scratch/elsewhere/mine.dat")', not CHOSEN"
  cmp -s <(low_table) "$scratch/data/zub/scores.dat" || fail "--scores" "the table under XDG_DATA_HOME changed"
  cmp -s <(low_table) "$scratch/run/scores.dat" || fail "--scores" "the working directory's table changed"
  [ "$(ls -A "$scratch/run")" = scores.dat ] || fail "--scores" "the working directory got $(ls -A "$scratch/run")"
  [ "$failures" -eq "$failed_before" ] && echo "ok: --scores reads and saves the file it names and nothing else"
else
  fail "--scores" "no window"
fi

[ "$failures" -eq 0 ]
