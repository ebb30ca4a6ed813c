#!/usr/bin/env bash
# The game starts or says why: with no display it exits non-zero at once with one line on
# stderr; without a sound device it runs silent, says so once, and a SIGTERM still ends it
# cleanly.
set -euo pipefail
zub=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
failures=0

# no_display LABEL ENV...: the game must exit non-zero within the timeout, with one line.
no_display() {
  local label=$1
  shift
  local code=0
  # A login session always has its runtime folder; without one the Wayland client library
  # adds a complaint of its own.
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$scratch" "$@" timeout 20 "$zub" >"$scratch/out" 2>"$scratch/err" || code=$?
  if [ "$code" -eq 0 ] || [ "$code" -eq 124 ] || [ "$(wc -l <"$scratch/err")" -ne 1 ] ||
     ! grep -q '^zub: no display' "$scratch/err"; then
    echo "FAILED ($label): exit $code, stderr:" >&2
    cat "$scratch/err" >&2
    failures=$((failures + 1))
  else
    echo "ok ($label): exit $code: $(cat "$scratch/err")"
  fi
}

no_display "nothing set"
no_display "an X display nobody serves" DISPLAY=:97
no_display "X asked for by name" SDL_VIDEODRIVER=x11
no_display "a Wayland socket that is not there" WAYLAND_DISPLAY=wayland-97
[ ! -e scores.dat ] || { echo "FAILED: a game that never started wrote scores.dat" >&2; failures=$((failures + 1)); }

# Asked-for dummy video with an audio driver that does not exist: silent, said once, and the
# game keeps running until SIGTERM, which ends it with exit 0.
code=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=nosuchdriver timeout --preserve-status -s TERM 3 "$zub" \
  >"$scratch/out" 2>"$scratch/err" || code=$?
if [ "$code" -ne 0 ] || [ "$(grep -c 'no sound device' "$scratch/err")" -ne 1 ]; then
  echo "FAILED (no sound device): exit $code, stderr:" >&2
  cat "$scratch/err" >&2
  failures=$((failures + 1))
else
  echo "ok (no sound device): ran silent, exit 0 on SIGTERM: $(cat "$scratch/err")"
fi
[ "$failures" -eq 0 ]
