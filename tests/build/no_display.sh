#!/usr/bin/env bash
# The game starts or says why: with no display it exits non-zero at once with one line on
# stderr, in a login session or outside one (no XDG_RUNTIME_DIR); without a sound device it
# runs silent, says so in the one line on stderr (whatever alsa-lib would say), and a SIGTERM
# still ends it cleanly.
set -euo pipefail
zub=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
failures=0

# no_display LABEL session|nosession ENV...: the game must exit non-zero within the timeout,
# with one line. A login session has its runtime folder (XDG_RUNTIME_DIR); a shell reached by
# su or ssh without one has not, which is where the Wayland client library would complain.
no_display() {
  local label=$1 session=()
  [ "$2" = session ] && session=(XDG_RUNTIME_DIR="$scratch")
  label="$label, $2"
  shift 2
  local code=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "${session[@]}" "$@" timeout 20 "$zub" \
    >"$scratch/out" 2>"$scratch/err" || code=$?
  if [ "$code" -eq 0 ] || [ "$code" -eq 124 ] || [ "$(wc -l <"$scratch/err")" -ne 1 ] ||
     ! grep -q '^zub: no display' "$scratch/err"; then
    echo "FAILED ($label): exit $code, stderr:" >&2
    cat "$scratch/err" >&2
    failures=$((failures + 1))
  else
    echo "ok ($label): exit $code: $(cat "$scratch/err")"
  fi
}

for session in session nosession; do
  no_display "nothing set" "$session"
  no_display "an X display nobody serves" "$session" DISPLAY=:97
  no_display "X asked for by name" "$session" SDL_VIDEODRIVER=x11
  no_display "a Wayland socket that is not there" "$session" WAYLAND_DISPLAY=wayland-97
done
[ ! -e scores.dat ] || { echo "FAILED: a game that never started wrote scores.dat" >&2; failures=$((failures + 1)); }

# Asked-for dummy video without a sound device: silent, said in the one line on stderr, and
# the game keeps running until SIGTERM, which ends it with exit 0. An audio driver that does
# not exist, and ALSA with a device it cannot find, where alsa-lib has its own say.
no_sound() {
  local label=$1
  shift
  local code=0
  env SDL_VIDEODRIVER=dummy "$@" timeout --preserve-status -s TERM 3 "$zub" >"$scratch/out" 2>"$scratch/err" ||
    code=$?
  if [ "$code" -ne 0 ] || [ "$(wc -l <"$scratch/err")" -ne 1 ] || ! grep -q '^zub: no sound device' "$scratch/err"; then
    echo "FAILED (no sound device: $label): exit $code, stderr:" >&2
    cat "$scratch/err" >&2
    failures=$((failures + 1))
  else
    echo "ok (no sound device: $label): ran silent, exit 0 on SIGTERM: $(cat "$scratch/err")"
  fi
}
no_sound "no such driver" SDL_AUDIODRIVER=nosuchdriver
no_sound "ALSA without the device" SDL_AUDIODRIVER=alsa AUDIODEV=zub_no_such_device
[ "$failures" -eq 0 ]
