#!/usr/bin/env bash
# Replays the whole scripted games and the random games of the shell tests and writes one
# trace per game into OUT_DIR (each frame's picture hash and sounds, then the results and the
# table; see ZUB_REPLAY_DIGEST in tests/support/game_harness.cpp). Two builds that play alike
# give identical folders: `diff -r before after`.
# Usage: tools/replay_digests.sh BUILD_DIR OUT_DIR   (BUILD_DIR configured with -DZUB_TESTS=ON)
# A Windows build's test_shell.exe runs through the command in ZUB_EMULATOR (e.g.
# "bash tests/build/wine_run.sh PREFIX"). Each trace has the saved table beside it (TRACE.table).
set -euo pipefail
build=$1
out=$2
read -r -a emulator <<<"${ZUB_EMULATOR:-}"
program=$build/test_shell
[ -e "$program" ] || program=$build/test_shell.exe
mkdir -p "$out"
games=(
  GamePlaythrough.AFullGameSavesTheTypedNameWithTheOverallScore
  GamePlaythrough.ADamagedScoreFileStillPlaysThroughAndIsRewrittenWhole
  Devices/GamePlaythroughWith.OneDeviceAloneSavesTheNameWithTheOverallScore/KeyboardAlone
  Devices/GamePlaythroughWith.OneDeviceAloneSavesTheNameWithTheOverallScore/PadAlone
)
for index in 0 1 2 3 4 5; do
  games+=("Seeds/RandomGame.ReachesTheEndWithResultsThatAddUpAndAWholeScoreFile/$index")
done
for game in "${games[@]}"; do
  trace="$out/$(echo "$game" | tr '/.' '__').trace"
  rm -f "$trace" "$trace.table"
  ZUB_REPLAY_DIGEST="$trace" "${emulator[@]}" "$program" --gtest_filter="$game" >"$out/log" 2>&1 ||
    { cat "$out/log" >&2; exit 1; }
  grep -q '^\[  PASSED  \] 1 test' "$out/log" || { echo "no game ran for $game" >&2; exit 1; }
  echo "$(wc -l <"$trace") lines: $trace"
done
rm -f "$out/log"
