#!/usr/bin/env bash
# Runs a Windows program under Wine, as ctest's cross-compiling emulator for the Windows build
# and for the scripts that test its programs. Usage: wine_run.sh PREFIX PROGRAM [ARGUMENTS...]
# PREFIX is the build's own Wine prefix, made on the first run. Wine's server and its services
# are started here first, detached and with their output going nowhere: started by the
# program itself they would inherit its output pipe and keep it open after it ended, and ctest
# would wait for them. The server lingers a minute after the last program; `wineserver -k`
# with the same WINEPREFIX ends it at once. SDL draws with its software renderer, as the tests
# run where Wine's Direct3D would only be OpenGL on a CPU rasteriser.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: wine_run.sh PREFIX PROGRAM [ARGUMENTS...]" >&2; exit 2; }
prefix=$1
shift
mkdir -p "$prefix"
export WINEPREFIX
WINEPREFIX=$(cd "$prefix" && pwd)
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET or HTML engine to install, no menu entries written into the desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
{
  flock 9
  # A second server for the same prefix finds the first one there and leaves with status 2:
  # then the services run already, and starting them again could disturb programs running
  # now. Neither keeps the lock's descriptor, which would hold the lock while they run.
  if setsid wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
    setsid wine wineboot </dev/null >/dev/null 2>&1 9>&-
  fi
} 9>"$WINEPREFIX/.zub-start.lock"
exec wine "$@"
