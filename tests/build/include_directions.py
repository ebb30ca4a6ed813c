#!/usr/bin/env python3
"""Fails when a source file includes across a forbidden direction:

  platform  -> only itself
  music     -> only itself, and the output module the platform's device interface
               (platform/audio_device.h); the core (all but the output) no SDL, threads or files
  effects   -> only itself and the platform
  screens   -> effects, platform, the player interface, the shared game state, the shared
               screen pieces; never another screen's own header
  shell     -> anything

Usage: include_directions.py SOURCE_ROOT (the folder holding src/)."""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)

# Headers that belong to one screen procedure; the other files in src/screens are pieces the
# contests share (the road track, the scenery lists, the score table, the screen tune).
SCREEN_HEADERS = {"screens/title_screen.h", "screens/mountain_running.h", "screens/road_rolling.h",
                  "screens/long_jump.h"}
# What the music core may not reach: the sound device, threads and files are the output's and
# the platform's business.
CORE_FORBIDDEN_SYSTEM = re.compile(r"^(SDL.*|thread|mutex|condition_variable|future|fstream|filesystem|cstdio|"
                                   r"stdio\.h|pthread\.h|unistd\.h|fcntl\.h|sys/.*)$")


def problems_of(path, root):
    relative = path.relative_to(root).as_posix()  # src/<area>/<file>
    area = relative.split("/")[1]
    stem = path.stem
    found = []
    for kind, name in INCLUDE.findall(path.read_text(encoding="utf-8")):
        own = name.split("/")[0] if "/" in name else None
        if kind == "<":
            if area == "music" and stem != "output" and CORE_FORBIDDEN_SYSTEM.match(name):
                found.append(f"the music core includes <{name}>")
            continue
        if area == "platform" and own != "platform":
            found.append(f"the platform includes game code {name}")
        elif area == "music" and own != "music" and not (stem == "output" and name == "platform/audio_device.h"):
            found.append(f"the music player includes {name}")
        elif area == "effects" and own not in ("effects", "platform"):
            found.append(f"an effect includes {name}")
        elif area == "screens":
            if own == "shell" and name != "shell/game_state.h":
                found.append(f"a screen includes {name} (only the shared game state may be)")
            elif own not in ("screens", "effects", "platform", "music", "shell"):
                found.append(f"a screen includes {name}")
            elif own == "music" and name != "music/player.h":
                found.append(f"a screen includes the player's inside {name}")
            elif name in SCREEN_HEADERS and name != f"screens/{stem}.h":
                found.append(f"a screen includes another screen's header {name}")
    return [f"{relative}: {problem}" for problem in found]


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    files = sorted(p for p in (root / "src").rglob("*") if p.suffix in (".cpp", ".h"))
    if not files:
        print(f"no sources under {root}/src", file=sys.stderr)
        return 2
    problems = [problem for path in files for problem in problems_of(path, root)]
    for problem in problems:
        print(problem, file=sys.stderr)
    print(f"{len(files)} files checked, {len(problems)} forbidden includes")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
