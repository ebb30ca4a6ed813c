#!/usr/bin/env bash
# The Windows game as a player gets it: the zip unpacked into a folder of its own and zub.exe
# started from there under Wine, in a Wine prefix of its own, on an X server of its own (Xvfb
# with openbox) driven by real X input through xdotool, its sound going to a PulseAudio null
# sink of our own and recorded from the sink's monitor. One whole game: title, the three
# contests, the results, a name typed, then the window closed by the window manager on the
# table. The close saves the table under %APPDATA%\zub and the game exits 0; the recording
# has the music in it.
# Usage: windows_game.sh ZIP VERSION
# Needs Wine, Xvfb, openbox, xdotool, PulseAudio's daemon and tools, sox and unzip.
set -euo pipefail
zip=$1
version=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
for tool in wine Xvfb openbox xdotool pulseaudio parec pactl sox unzip; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is missing (tools/setup.sh test installs it)" >&2; exit 1; }
done
scratch=$(mktemp -d)
x_server="" x_manager="" pulse="" recorder="" game=""
cleanup() {
  [ -n "$game" ] && kill -KILL "$game" 2>/dev/null
  [ -n "$recorder" ] && kill "$recorder" 2>/dev/null
  WINEPREFIX=$scratch/prefix wineserver -k 2>/dev/null || true
  [ -n "$pulse" ] && kill "$pulse" 2>/dev/null
  [ -n "$x_manager" ] && kill "$x_manager" 2>/dev/null
  [ -n "$x_server" ] && kill "$x_server" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# shellcheck source=tests/build/x_server.sh
source "$source_dir/tests/build/x_server.sh"
start_x_server "$scratch" 1024x768

# A PulseAudio server of our own, with nothing but a null sink, on a socket in the scratch folder.
mkdir -p "$scratch/pulse"
export PULSE_RUNTIME_PATH=$scratch/pulse
PULSE_SERVER=unix:$scratch/pulse/native
export PULSE_SERVER
pulseaudio --daemonize=no -n --exit-idle-time=-1 --disable-shm=yes \
  -L "module-native-protocol-unix socket=$scratch/pulse/native auth-anonymous=1" \
  -L "module-null-sink sink_name=zub rate=44100" -L "module-always-sink" \
  --log-target=file:"$scratch/pulse.log" </dev/null >/dev/null 2>&1 &
pulse=$!
for _ in $(seq 50); do
  pactl list short sinks 2>/dev/null | grep -q zub && break
  sleep 0.1
done
pactl set-default-sink zub

# The zip unpacked as a player unpacks it; the game started from its folder.
unzip -q "$zip" -d "$scratch/player"
folder=$scratch/player/zub-$version
export ZUB_WINE_PREFIX=$scratch/prefix
(
  cd "$folder"
  SDL_RENDER_DRIVER=software bash "$source_dir/tests/build/wine_run.sh" "$scratch/prefix" ./zub.exe --window \
    >"$scratch/out" 2>"$scratch/err" &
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
for _ in $(seq 600); do  # a new prefix is made first: up to a minute
  window=$(xdotool search --onlyvisible --name '^Zub$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { fail "no window (the game said: $(cat "$scratch/err"))"; exit 1; }
parec -d zub.monitor --file-format=wav "$scratch/sound.wav" &
recorder=$!
sleep 2
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
xdotool mousemove --window "$window" 320 240

# Screenshots go to ZUB_SHOTS_DIR when it is set, for a person to look at.
shot() {
  [ -n "${ZUB_SHOTS_DIR:-}" ] || return 0
  mkdir -p "$ZUB_SHOTS_DIR"
  xwd -root -silent | convert xwd:- "$ZUB_SHOTS_DIR/$1.png" 2>/dev/null || true
}
click() {
  xdotool click 1
  sleep "${1:-0.8}"
}
key() {
  xdotool key "$1"
  sleep "${2:-0.8}"
}
# The title, each contest played a little and ended with F12, the introductions and results.
sleep 3  # the title's tune is heard
shot title
click                                      # title
shot introduction
click                                      # introduction 1
click
for _ in $(seq 20); do xdotool key Right Left; done
shot mountain
key F12; click                             # mountain run
click                                      # introduction 2
key space; xdotool keydown Up; sleep 2; shot road; xdotool keyup Up; key F12; click  # road roll
click                                      # introduction 3
for _ in $(seq 20); do xdotool key Right Left; done
shot jump
key F12 2; click                           # long jump
click                                      # introduction of the results
shot results
click 1.5                                  # results
xdotool type --delay 50 "wine"
sleep 0.5
shot name
key Return 1.5
shot table
key alt+F4 0.5                             # the window manager closes the window on the table

code=124
for _ in $(seq 150); do
  if [ -s "$scratch/rc" ]; then
    code=$(cat "$scratch/rc")
    game=""
    break
  fi
  sleep 0.1
done
[ "$code" -eq 0 ] && echo "ok: closing the window on the table ends the game with exit 0" ||
  fail "the game ended with exit $code and said: $(cat "$scratch/err")"

# The table under %APPDATA%\zub in the prefix, with the name typed first (an empty table:
# every score qualifies).
table=$(find "$scratch/prefix/drive_c/users" -path '*/AppData/Roaming/zub/scores.dat' 2>/dev/null | head -n1)
[ -n "${ZUB_SHOTS_DIR:-}" ] && [ -n "$table" ] && cp "$table" "$ZUB_SHOTS_DIR/scores.dat"
if [ -z "$table" ]; then
  fail "no scores.dat under %APPDATA%\\zub"
elif [ "$(head -c 64 "$table" | tr '\r' '\n' | head -n1)" != WINE ]; then
  fail "the table's first row is '$(head -c 64 "$table" | tr '\r' '\n' | head -n1)', not WINE"
else
  echo "ok: the table is saved in %APPDATA%\\zub\\scores.dat with WINE first"
fi
[ -z "$(ls "$folder" | grep -v -E '^(zub|xmrender)\.exe$|\.dll$|^README\.txt$|^licences$')" ] ||
  fail "the game's folder got $(ls "$folder")"

# The music reached the sink: the title's first seconds are far above silence.
kill "$recorder" 2>/dev/null && wait "$recorder" 2>/dev/null || true
recorder=""
rms=$(sox "$scratch/sound.wav" -n trim 0 6 stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
if awk -v rms="${rms:-0}" 'BEGIN { exit !(rms > 0.02) }'; then
  echo "ok: the music is heard on the PulseAudio sink (RMS $rms over the first six seconds)"
else
  fail "the sink heard only RMS ${rms:-nothing} (the game said: $(cat "$scratch/err"))"
fi
[ "$failures" -eq 0 ]
