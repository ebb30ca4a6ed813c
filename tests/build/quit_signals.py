#!/usr/bin/env python3
"""SIGTERM, SIGINT and SIGHUP sent 0, 5, 10, 20 and 50 ms after the game's exec, each several
times, on the display in DISPLAY (or with none). Usage: quit_signals.py ZUB SCRATCH x|none

Two ways of starting it:
- held: the parent starts the game with the three signals blocked, so a signal sent before the
  game's first instruction waits for it. The game catches them first thing in main and unblocks
  them: every one of these runs must end as a quit does, however early the signal came.
- plain: nothing blocked. Just before each signal the game's caught signals are read from
  /proc. Once its handlers are in, the run must end as a quit does; before that (while the
  dynamic loader is still at work, when no code of the game has run) only the kernel's default
  can apply, and the run must have died of that very signal, or ended as a quit where the
  handlers came in between the read and the signal. How many runs fell each way is printed.

A quit ends the game with exit 0 on a display. Without one the game exits 1 with its one line
whether or not a signal came first: the signal asks it to end, and the line says why it could
not start. Nothing is ever written into the working directory or the home folder.
"""
import os
import signal
import subprocess
import sys
import time

zub, scratch, display = sys.argv[1], sys.argv[2], sys.argv[3]
delays_ms = [0, 5, 10, 20, 50]
repeats = 2
quit_signals = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP]
run = os.path.join(scratch, "run")
home = os.path.join(scratch, "home")
os.makedirs(run, exist_ok=True)
os.makedirs(home, exist_ok=True)
env = dict(os.environ, HOME=home, SDL_AUDIODRIVER="dummy")
env.pop("XDG_DATA_HOME", None)
env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
if display == "none":
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    env["XDG_RUNTIME_DIR"] = scratch

failures = 0
early = 0  # plain runs whose signal came before the game's handlers


def caught(pid):
    """Whether all three quit signals have a handler in the process."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("SigCgt:"):
                    mask = int(line.split()[1], 16)
                    return all(mask & (1 << (int(s) - 1)) for s in quit_signals)
    except OSError:
        pass
    return False


def check(label, process, err, handled, sig):
    global failures, early
    code = process.returncode
    lines = err.decode(errors="replace").splitlines()
    if display == "none":
        quit_right = code == 1 and len(lines) == 1 and lines[0].startswith("zub: no display")
        want = "exit 1 with the one no-display line"
    else:
        quit_right = code == 0 and not lines
        want = "exit 0 without a word"
    if handled:
        right = quit_right
    else:
        # The handlers were not in when /proc was read, but may have come in before the signal
        # arrived: the run ends either by the kernel's default or as a quit, nothing else.
        early += 1
        right = code == -int(sig) or quit_right
        want = f"death by {sig.name} (no code of the game had run) or {want}"
    if not right:
        failures += 1
        print(f"FAILED ({label}): exit {code}, wanted {want}; stderr: {lines}", file=sys.stderr)


for held in (True, False):
    for delay in delays_ms:
        for sig in quit_signals:
            for attempt in range(repeats):
                label = f"{'held' if held else 'plain'}, {sig.name} at {delay} ms, try {attempt + 1}"
                if held:
                    signal.pthread_sigmask(signal.SIG_BLOCK, quit_signals)
                try:
                    # Popen returns once the exec has happened (it waits for that).
                    process = subprocess.Popen([zub, "--window"], cwd=run, env=env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.PIPE)
                finally:
                    if held:
                        signal.pthread_sigmask(signal.SIG_UNBLOCK, quit_signals)
                started = time.monotonic()
                while time.monotonic() - started < delay / 1000:
                    pass
                handled = held or caught(process.pid)
                process.send_signal(sig)
                try:
                    _, err = process.communicate(timeout=30)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.communicate()
                    failures += 1
                    print(f"FAILED ({label}): still running 30 s after the signal", file=sys.stderr)
                    continue
                check(label, process, err, handled, sig)

for folder in (run, home):
    if os.listdir(folder):
        failures += 1
        print(f"FAILED: {folder} got {os.listdir(folder)}", file=sys.stderr)

runs = 2 * len(delays_ms) * len(quit_signals) * repeats
print(f"{display}: {runs} runs, {early} plain runs signalled before the game's handlers were in, "
      f"{failures} failed")
sys.exit(1 if failures else 0)
