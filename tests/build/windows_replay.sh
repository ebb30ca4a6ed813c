#!/usr/bin/env bash
# The same game on both systems: the scripted whole games and the random games of the shell
# tests (tools/replay_digests.sh), played by the Windows build's test_shell.exe under Wine and
# by a Linux build's test_shell, reach the same contest results and the same table, and save
# the same table file byte for byte. The pictures are compared too and reported, not required.
# Usage: windows_replay.sh WINDOWS_BUILD LINUX_BUILD   (Wine prefix: ZUB_WINE_PREFIX)
set -euo pipefail
windows=$1
linux=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
prefix=${ZUB_WINE_PREFIX:?the Wine prefix to run in}
[ -x "$linux/test_shell" ] || { echo "no Linux test_shell in $linux to compare with" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$source_dir/tools/replay_digests.sh" "$linux" "$scratch/linux" >/dev/null
ZUB_EMULATOR="bash $source_dir/tests/build/wine_run.sh $prefix" \
  "$source_dir/tools/replay_digests.sh" "$windows" "$scratch/windows" >/dev/null
failures=0
games=0
pictures=0
for trace in "$scratch/linux"/*.trace; do
  name=$(basename "$trace")
  other=$scratch/windows/$name
  games=$((games + 1))
  if ! cmp -s <(grep -E '^(results|row) ' "$trace") <(grep -E '^(results|row) ' "$other" 2>/dev/null); then
    echo "FAILED: $name: the results or the table differ:" >&2
    diff <(grep -E '^(results|row) ' "$trace") <(grep -E '^(results|row) ' "$other" 2>/dev/null) | head -20 >&2 || true
    failures=$((failures + 1))
  elif ! cmp -s "$trace.table" "$other.table"; then
    echo "FAILED: $name: the saved table files differ (or one is missing)" >&2
    failures=$((failures + 1))
  fi
  cmp -s "$trace" "$other" && pictures=$((pictures + 1))
done
[ "$games" -gt 0 ] || { echo "FAILED: no game was replayed" >&2; exit 1; }
[ "$failures" -eq 0 ] && echo "ok: $games games: the same results, table and saved bytes on Linux and under Wine ($pictures of them frame for frame the same pictures too)"
[ "$failures" -eq 0 ]
