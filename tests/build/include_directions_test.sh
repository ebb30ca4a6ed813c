#!/usr/bin/env bash
# The include check on scratch copies of src/: the tree as it is passes, and every fault planted
# in a copy fails it with the file and the way it got there, also when the forbidden header is
# reached only through another header.
set -euo pipefail
source_dir=$1
compiler=${2:-g++}
checker="$source_dir/tests/build/include_directions.py"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# fresh: a new scratch copy of the sources in $scratch/tree
fresh() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree"
  cp -r "$source_dir/src" "$scratch/tree/src"
}

# check NAME CODE PATTERN: runs the checker on the copy; it must exit with CODE and, for a
# fault, name it in a line matching PATTERN (an extended regular expression).
check() {
  local name=$1 code=$2 pattern=$3 got=0
  python3 "$checker" "$scratch/tree" --compiler "$compiler" >"$scratch/out" 2>"$scratch/err" || got=$?
  if [ "$got" -ne "$code" ] || ! grep -Eq -- "$pattern" "$scratch/out" "$scratch/err"; then
    echo "FAILED: $name: exit $got (expected $code), not matching '$pattern':" >&2
    cat "$scratch/out" "$scratch/err" >&2
    failures=$((failures + 1))
  else
    echo "ok: $name: $(grep -Eh -- "$pattern" "$scratch/out" "$scratch/err" | head -1)"
  fi
}

# plant FILE LINE: adds the line at the end of a file of the copy, making the file if need be.
plant() {
  mkdir -p "$(dirname "$scratch/tree/src/$1")"
  printf '%s\n' "$2" >>"$scratch/tree/src/$1"
}

fresh
check "the tree as it is" 0 ' 0 forbidden includes$'

fresh
plant music/planted.h '#pragma once'
plant music/planted.h '#include "music/output.h"'
plant music/mixer.cpp '#include "music/planted.h"'
check "a core file including a header that includes the output" 1 \
  '^src/music/mixer\.cpp: the music core reaches music/output\.h \(through music/planted\.h\)$'

fresh
plant music/mixer.h '#include "music/player.h"'
check "the core reaching the player interface" 1 \
  '^src/music/replay\.cpp: the music core reaches music/player\.h \(through music/(mixer|replay)\.h\)$'

fresh
plant music/clock.h '#pragma once'
plant music/clock.h '#include <thread>'
plant music/replay.cpp '#include "music/clock.h"'
check "the core reaching threads through a header of its own" 1 \
  '^src/music/replay\.cpp: the music core reaches <thread> \(through music/clock\.h\)$'

fresh
plant music/player.h '#include "music/output.h"'
check "the interface's header reaching the output" 1 '^src/music/player\.h: the music interface reaches music/output\.h$'

fresh
plant music/player.cpp '#include "platform/audio_device.h"'
check "the device interface included by the interface's source" 1 \
  '^src/music/player\.cpp: only the output module includes platform/audio_device\.h$'

fresh
plant platform/planted.h '#pragma once'
plant platform/planted.h '#include "effects/effects.h"'
plant platform/sound.cpp '#include "platform/planted.h"'
check "the platform reaching the game through a header" 1 \
  '^src/platform/sound\.cpp: the platform reaches game code effects/effects\.h \(through platform/planted\.h\)$'

fresh
plant effects/planted.h '#pragma once'
plant effects/planted.h '#include "screens/screens.h"'
plant effects/fonts.cpp '#include "effects/planted.h"'
check "an effect reaching the screens through a header" 1 \
  '^src/effects/fonts\.cpp: an effect reaches screens/screens\.h \(through effects/planted\.h\)$'

fresh
plant screens/road_track.h '#include "screens/long_jump.h"'
check "a screen reaching another screen's header through a shared piece" 1 \
  "^src/screens/road_rolling\.cpp: a screen reaches another screen's header screens/long_jump\.h \(through screens/road_track\.h\)$"

fresh
plant screens/scenery.h '#include "music/output.h"'
check "a screen reaching the player's inside through a shared piece" 1 \
  "^src/screens/road_rolling\.cpp: a screen reaches the player's inside music/output\.h \(through screens/scenery\.h\)$"

fresh
plant shell/startup.cpp '#include "platform/test_hooks.h"'
check "the shell including the tests' hooks" 1 \
  "^src/shell/startup\.cpp: the game reaches the tests' hooks platform/test_hooks\.h$"

fresh
plant effects/planted.h '#pragma once'
plant effects/planted.h '#include "platform/test_hooks.h"'
plant effects/fonts.cpp '#include "effects/planted.h"'
check "an effect reaching the tests' hooks through a header" 1 \
  "^src/effects/fonts\.cpp: the game reaches the tests' hooks platform/test_hooks\.h \(through effects/planted\.h\)$"

fresh
plant scores/score_table.h '#include "shell/shell.h"'
check "the score table reaching the game through its header" 1 \
  '^src/scores/score_table\.cpp: the score table reaches shell/shell\.h \(through scores/score_table\.h\)$'

fresh
plant shell/startup.cpp '#include "screens/scenery.h"'
check "the shell reaching a screen's internals" 1 \
  "^src/shell/startup\.cpp: the shell reaches a screen's internals screens/scenery\.h$"

fresh
plant screens/intro_screen.cpp '#include "shell/shell.h"'
check "a screen including the shell" 1 '^src/screens/intro_screen\.cpp: a screen reaches the shell shell/shell\.h$'

fresh
plant screens/scenery.h '#include "shell/shell.h"'
check "a screen reaching the shell through a shared piece" 1 \
  '^src/screens/road_rolling\.cpp: a screen reaches the shell shell/shell\.h \(through screens/scenery\.h\)$'

fresh
plant game/results.h '#include "screens/screens.h"'
check "the game data reaching the screens through its header" 1 \
  '^src/game/results\.cpp: the game data reaches screens/screens\.h \(through game/results\.h\)$'

fresh
plant game/clicks.cpp '#include "shell/shell.h"'
check "the game data reaching the shell" 1 '^src/game/clicks\.cpp: the game data reaches shell/shell\.h$'

fresh
plant effects/fonts.cpp '#include "game/assets.h"'
check "an effect reaching the game data" 1 '^src/effects/fonts\.cpp: an effect reaches game/assets\.h$'

fresh
plant maths/maths.cpp '#include "platform/platform.h"'
check "the maths reaching the platform" 1 '^src/maths/maths\.cpp: the maths reaches platform/platform\.h$'

fresh
plant maths/maths.h '#include <cstdio>'
check "the maths reaching files" 1 '^src/maths/maths\.cpp: the maths reaches <cstdio> \(through maths/maths\.h\)$'

fresh
plant rules/planted.h '#pragma once'
plant rules/planted.h '#include "platform/platform.h"'
plant rules/road_rules.cpp '#include "rules/planted.h"'
check "a rule reaching the platform through a header" 1 \
  '^src/rules/road_rules\.cpp: a rule reaches platform/platform\.h \(through rules/planted\.h\)$'

fresh
plant rules/jump_rules.h '#include "effects/effects.h"'
check "a rule reaching the effects through its header" 1 \
  '^src/rules/jump_rules\.cpp: a rule reaches effects/effects\.h \(through rules/jump_rules\.h\)$'

fresh
plant rules/shake.cpp '#include <SDL.h>'
check "a rule including SDL" 1 '^src/rules/shake\.cpp: the rules reach <SDL\.h>$'

if [ "$failures" -ne 0 ]; then
  echo "$failures include-check cases failed" >&2
  exit 1
fi
