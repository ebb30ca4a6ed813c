#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP sent right after the game's exec end it as a quit does, on an X
# server of its own and without a display (quit_signals.py says what each case must give).
# Usage: signals.sh ZUB
set -uo pipefail
zub=$1
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/x_server.sh"
scratch=$(mktemp -d)
server=""
manager=""
cleanup() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
command -v Xvfb >/dev/null && command -v openbox >/dev/null ||
  { echo "FAILED: Xvfb or openbox is missing (tools/setup.sh test installs them)" >&2; exit 1; }

failures=0
mkdir -p "$scratch/none" "$scratch/x"
python3 "$here/quit_signals.py" "$zub" "$scratch/none" none || failures=$((failures + 1))
start_x_server "$scratch" 1024x768
server=$x_server
manager=$x_manager
python3 "$here/quit_signals.py" "$zub" "$scratch/x" x || failures=$((failures + 1))
[ "$failures" -eq 0 ]
