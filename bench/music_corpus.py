#!/usr/bin/env python3
"""Times our whole xmrender process against libxmp's render loop (xmp_render) on a corpus of
modules and prints, for each module, how many times faster ours is, with the median and the
worst over the real modules.

The corpus: the game's tunes (assets/music), the fuzzer's seeds (fuzz/corpus) and every
Extended Module found on the machine outside this repository (any file that starts with the
format's signature, whatever its name). Both programs render the same seconds at 44100 Hz,
16-bit stereo with linear interpolation, to /dev/null, pinned to the same processor, in turns
(ours, libxmp, ours, libxmp, ...), so a machine whose speed drifts meets both alike. A module's
figure is the median over its pairs of libxmp's CPU time (user + system) over ours.

    bench/music_corpus.py BUILD_DIR [-s SECONDS] [-n PAIRS] [--cpu N] [MODULE ...]

BUILD_DIR is a build with the benchmarks on (it holds xmrender and xmp_render). Modules named
on the command line replace the search of the machine.
"""

import argparse
import os
import statistics
import subprocess
import sys

SIGNATURE = b"Extended Module: "
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEARCHED = ["/usr/share", "/usr/local/share", "/opt", "/srv", os.path.expanduser("~")]


def is_module(path):
    try:
        with open(path, "rb") as f:
            return f.read(len(SIGNATURE)) == SIGNATURE
    except OSError:
        return False


def found_on_machine():
    """Every Extended Module under the usual data folders, this repository's own checkouts aside."""
    seen = set()
    found = []
    for root in SEARCHED:
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(".") and d not in ("build", "node_modules")]
            if os.path.exists(os.path.join(folder, "assets", "music")) and os.path.exists(
                    os.path.join(folder, "fuzz", "corpus")):
                dirs[:] = []  # a checkout of this game: its modules are counted from REPO
                continue
            for name in files:
                path = os.path.join(folder, name)
                if not os.path.isfile(path) or os.path.islink(path):
                    continue
                identity = os.stat(path)
                key = (identity.st_dev, identity.st_ino)
                if key in seen or identity.st_size < 80:
                    continue
                if is_module(path):
                    seen.add(key)
                    found.append(path)
    return sorted(found)


def repo_modules(folder):
    path = os.path.join(REPO, folder)
    return sorted(os.path.join(path, n) for n in os.listdir(path) if n.endswith(".xm"))


def cpu_seconds(command, cpu):
    """The CPU time (user + system) of one whole run of `command` pinned to `cpu`."""
    with open(os.devnull, "wb") as sink:
        process = subprocess.Popen(["taskset", "-c", str(cpu)] + command, stdout=sink, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        error = process.stderr.read().decode(errors="replace").strip()
        process.stderr.close()
    if process.returncode != 0:
        raise RuntimeError(f"{' '.join(command)} failed ({process.returncode}): {error}")
    return usage.ru_utime + usage.ru_stime


def measure(module, build, seconds, pairs, cpu):
    ours = [os.path.join(build, "xmrender"), module, "-s", str(seconds), "-o", "-"]
    peer = [os.path.join(build, "xmp_render"), module, "-s", str(seconds)]
    cpu_seconds(ours, cpu)  # warm-up: the file and the programs in the page cache
    cpu_seconds(peer, cpu)
    ratios, our_times, peer_times = [], [], []
    for _ in range(pairs):
        a = cpu_seconds(ours, cpu)
        b = cpu_seconds(peer, cpu)
        our_times.append(a)
        peer_times.append(b)
        ratios.append(b / max(a, 1e-6))
    return statistics.median(our_times), statistics.median(peer_times), ratios


def short_name(path):
    return os.path.relpath(path, REPO) if path.startswith(REPO + os.sep) else path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("-s", "--seconds", type=float, default=600.0, help="seconds of each module (600)")
    parser.add_argument("-n", "--pairs", type=int, default=5, help="pairs of runs per module (5)")
    parser.add_argument("--cpu", type=int, default=None, help="processor to pin to (the last one allowed)")
    parser.add_argument("--no-seeds", action="store_true", help="leave out the fuzzer's seeds")
    parser.add_argument("modules", nargs="*")
    args = parser.parse_args()
    cpu = args.cpu if args.cpu is not None else max(os.sched_getaffinity(0))
    for program in ("xmrender", "xmp_render"):
        if not os.access(os.path.join(args.build, program), os.X_OK):
            sys.exit(f"music_corpus: {args.build} has no {program}: configure it with -DZUB_BENCHMARKS=ON "
                     "and libxmp installed, and build it")

    groups = [("tune", repo_modules("assets/music"))]
    groups.append(("found", args.modules if args.modules else found_on_machine()))
    if not args.no_seeds:
        groups.append(("seed", repo_modules("fuzz/corpus")))
    print(f"music corpus: {args.seconds:g} s of each module, {args.pairs} pairs, processor {cpu}; "
          "ratio = libxmp CPU time / ours (above 1: ours is faster)")
    print(f"{'group':<6} {'module':<58} {'ours ms':>8} {'xmp ms':>8} {'ratio':>6}  pairs min-max")
    results = {}
    for group, modules in groups:
        for module in modules:
            try:
                ours, peer, ratios = measure(module, args.build, args.seconds, args.pairs, cpu)
            except RuntimeError as error:
                print(f"{group:<6} {short_name(module):<58} skipped: {error}")
                continue
            ratio = statistics.median(ratios)
            results.setdefault(group, []).append((module, ratio))
            print(f"{group:<6} {short_name(module):<58} {ours * 1000:8.0f} {peer * 1000:8.0f} {ratio:6.2f}  "
                  f"{min(ratios):.2f}-{max(ratios):.2f}", flush=True)

    def summary(label, entries):
        if not entries:
            return
        worst = min(entries, key=lambda e: e[1])
        print(f"{label}: {len(entries)} modules, median x{statistics.median(e[1] for e in entries):.2f}, "
              f"worst x{worst[1]:.2f} ({short_name(worst[0])})")

    real = results.get("tune", []) + results.get("found", [])
    summary("real modules (tunes and found)", real)
    summary("fuzzer seeds", results.get("seed", []))


if __name__ == "__main__":
    main()
