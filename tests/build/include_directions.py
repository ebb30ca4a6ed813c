#!/usr/bin/env python3
"""Fails when a source file reaches a file it may not depend on, directly or through the headers
it includes. What a file reaches is the preprocessor's dependency list (COMPILER -MM with the
project's include path), so an include hidden behind another header counts like a direct one.

  platform  -> only itself
  music     -> the core (every music file but the player interface, player.h/.cpp, and the
               output module, output.h/.cpp) only itself: neither the interface nor the output,
               nor the platform, SDL, threads or files;
               the interface's header only the core; its source also the output module;
               the output module the core and the platform's device interface
               (platform/audio_device.h), which only it includes directly
  maths     -> only itself (rounding and frame counters), and neither SDL, threads nor files
  rules     -> only itself and the maths (the contests' records and steps), and neither SDL,
               threads nor files: the rules are tested without the platform
  effects   -> only itself, the maths and the platform
  scores    -> only itself and the platform (the high-score table and its file)
  game      -> only itself, the effects, the maths, the scores and the platform (what the screens
               share: the contest results, the asset ids and lookup, click tracking, how a screen ends)
  screens   -> the game data, the rules, the maths, effects, platform, scores, the shared screen
               pieces and the player interface (with what it includes); never the shell, never
               another screen's own header
  shell     -> anything but the screens' internals: of the screens only their public header
               (screens/screens.h), through which they run and reset what they own
  all but the platform -> never the tests' hooks (platform/test_hooks.h)

Usage: include_directions.py SOURCE_ROOT [--compiler CXX] (SOURCE_ROOT holds src/)."""

import argparse
import concurrent.futures
import os
import pathlib
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)

# Headers that belong to one screen procedure; the other files in src/screens are pieces the
# contests share (the road track, the scenery lists, the screen tune).
SCREEN_HEADERS = {"screens/title_screen.h", "screens/mountain_running.h", "screens/road_rolling.h",
                  "screens/long_jump.h"}
# What the music core, the rules and the maths may not reach: the sound device, threads and files
# are the output's and the platform's business.
CORE_FORBIDDEN_SYSTEM = re.compile(r"^(SDL.*|thread|mutex|condition_variable|future|fstream|filesystem|cstdio|"
                                   r"stdio\.h|pthread\.h|unistd\.h|fcntl\.h|sys/.*)$")
DEVICE_INTERFACE = "platform/audio_device.h"
PLAYER_INTERFACE = "music/player.h"
SCREENS_INTERFACE = "screens/screens.h"
# What tests alone use of the platform; the game runs without it.
TEST_HOOKS = "platform/test_hooks.h"


def area(name):
    """The layer of a project file named as it is included ("music/mixer.h")."""
    return name.split("/")[0]


def music_role(name):
    """core, player (the interface) or output."""
    stem = pathlib.PurePosixPath(name).stem
    return stem if stem in ("player", "output") else "core"


def music_part(name):
    role = music_role(name)
    return {"core": "core", "output": "output", "player": "interface"}[role]


def music_may_reach(name, target):
    """Whether the music file `name` may depend on the project file `target`."""
    role, header = music_role(name), name.endswith(".h")
    if role == "core" or (role == "player" and header):
        allowed = {"core"}
    elif role == "output":
        allowed = {"core", "output", "device"}
    else:  # the interface's source starts and stops the output
        allowed = {"core", "player", "output", "device"}
    if target == DEVICE_INTERFACE:
        return "device" in allowed
    return area(target) == "music" and music_role(target) in allowed


def dependencies(root, name, compiler):
    """Every project file `name` reaches (itself left out), named as includes name them."""
    command = [compiler, "-std=c++20", "-MM", "-MG", "-I", "src", "-x", "c++", f"src/{name}"]
    run = subprocess.run(command, cwd=root, capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed:\n{run.stderr.strip()}")
    rule = run.stdout.replace("\\\n", " ")
    reached = set()
    for path in rule.split(":", 1)[1].split():
        path = os.path.normpath(path)
        if path.startswith("src" + os.sep) and path != os.path.normpath(f"src/{name}"):
            reached.add(pathlib.PurePath(path).relative_to("src").as_posix())
    return reached


def direct_includes(root, name):
    return INCLUDE.findall((root / "src" / name).read_text(encoding="utf-8"))


def problems_of(name, reach, includes):
    """What `name` reaches or includes that its layer forbids."""
    own_area = area(name)
    stem = pathlib.PurePosixPath(name).stem
    found = []

    def through(target):
        """The direct include of `name` by which it reaches `target`."""
        for kind, included in includes[name]:
            if kind == '"' and (included == target or target in reach.get(included, ())):
                return "" if included == target else f" (through {included})"
        return ""

    def forbid(target, what):
        found.append(f"{what} {target}{through(target)}")

    for target in sorted(reach[name]):
        target_area = area(target)
        if own_area != "platform" and target == TEST_HOOKS:
            forbid(target, "the game reaches the tests' hooks")
        elif own_area == "platform" and target_area != "platform":
            forbid(target, "the platform reaches game code")
        elif own_area == "music" and not music_may_reach(name, target):
            forbid(target, f"the music {music_part(name)} reaches")
        elif own_area == "maths" and target_area != "maths":
            forbid(target, "the maths reaches")
        elif own_area == "rules" and target_area not in ("rules", "maths"):
            forbid(target, "a rule reaches")
        elif own_area == "effects" and target_area not in ("effects", "maths", "platform"):
            forbid(target, "an effect reaches")
        elif own_area == "scores" and target_area not in ("scores", "platform"):
            forbid(target, "the score table reaches")
        elif own_area == "game" and target_area not in ("game", "effects", "maths", "scores", "platform"):
            forbid(target, "the game data reaches")
        elif own_area == "shell" and target_area == "screens" and target != SCREENS_INTERFACE:
            forbid(target, "the shell reaches a screen's internals")
        elif own_area == "screens":
            if target in SCREEN_HEADERS and target != f"screens/{stem}.h":
                forbid(target, "a screen reaches another screen's header")
            elif target_area == "music" and target not in {PLAYER_INTERFACE} | reach.get(PLAYER_INTERFACE, set()):
                forbid(target, "a screen reaches the player's inside")
            elif target_area == "shell":
                forbid(target, "a screen reaches the shell")
            elif target_area not in ("screens", "game", "rules", "maths", "effects", "platform", "scores", "music"):
                forbid(target, "a screen reaches")

    for kind, included in includes[name]:
        if kind == '"':
            if own_area == "music" and included == DEVICE_INTERFACE and music_role(name) != "output":
                found.append(f"only the output module includes {included}")
            elif own_area == "screens" and area(included) == "music" and included != PLAYER_INTERFACE:
                found.append(f"a screen includes the player's inside {included}")

    standalone = {"rules": "the rules reach", "maths": "the maths reaches"}
    if own_area == "music" and music_role(name) == "core":
        standalone_part = "the music core reaches"
    else:
        standalone_part = standalone.get(own_area)
    if standalone_part:
        for source in [name] + sorted(reach[name]):
            for kind, included in includes.get(source, []):
                if kind == "<" and CORE_FORBIDDEN_SYSTEM.match(included):
                    where = "" if source == name else f" (through {source})"
                    found.append(f"{standalone_part} <{included}>{where}")
    return [f"src/{name}: {problem}" for problem in found]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=".")
    parser.add_argument("--compiler", default=os.environ.get("CXX", "g++"))
    arguments = parser.parse_args()
    root = pathlib.Path(arguments.root).resolve()
    names = sorted(p.relative_to(root / "src").as_posix()
                   for p in (root / "src").rglob("*") if p.suffix in (".cpp", ".h"))
    if not names:
        print(f"no sources under {root}/src", file=sys.stderr)
        return 2
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            reached = list(pool.map(lambda name: dependencies(root, name, arguments.compiler), names))
    except (RuntimeError, OSError) as error:
        print(error, file=sys.stderr)
        return 2
    reach = dict(zip(names, reached))
    includes = {name: direct_includes(root, name) for name in names}
    problems = [problem for name in names for problem in problems_of(name, reach, includes)]
    for problem in problems:
        print(problem, file=sys.stderr)
    print(f"{len(names)} files checked through their dependency lists, {len(problems)} forbidden includes")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
