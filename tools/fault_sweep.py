#!/usr/bin/env python3
"""Plants one small fault at a time in a copy of the tree, builds it, runs the tests that should
notice, and lists the faults that every test let through. Run by hand; it is no gate of CI.

A fault is a table row: a file, a piece of text in it (the `occurrence`-th time it appears,
counting from 1) and what replaces it. A set of faults names the files it covers, the targets
to build, the test commands that must fail for a fault to count as caught, and optionally a
witness: a command whose output tells whether a fault that got through changes what the
program makes (the music set renders every module of the tree; a fault whose renders stay the
same changes nothing a player of those modules hears).

Rows come from two places: the hand-written table of a set (FAULTS below) and, for the files a
set sweeps, rows made from the code itself, one small change each: an arithmetic, comparison
or logical operator turned round, an integer constant plus one or halved, or a statement
dropped. A fault that does not build counts as neither caught nor missed.

The sets: "replayer" (the music player's effects), "contests" (the contests' round rules) and
"scores" (the score table and its file). To add one, give it an entry in SETS with its files,
targets and tests, and rows in FAULTS or `sweep` files of its own. The contests and the score
table have no witness: a fault that gets through is judged by reading it against the game.

  tools/fault_sweep.py [--set NAME] [--jobs N] [--only TEXT] [--again REPORT] [--limit N] [--list]
                       [--sanitize] [--report FILE]

--list prints the rows and plants nothing; --again plants only the faults a report of an earlier
sweep lists as missed (to see which a new test now catches); --sanitize builds with ASan and
UBSan, which also catch faults that read or write out of bounds without changing a result. Each worker builds its own copy of the tree
(in a scratch folder, removed at the end) with one compiler at a time.
"""

import argparse
import concurrent.futures
import dataclasses
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent


@dataclasses.dataclass(frozen=True)
class Fault:
    file: str  # under the tree, e.g. "src/music/replay.cpp"
    original: str  # text that is in the file
    replacement: str
    occurrence: int = 1  # which appearance of `original` to replace, from 1
    line: int = 0  # where it stands, for the listing (0: found when planted)
    kind: str = "table"


@dataclasses.dataclass
class FaultSet:
    sweep: list  # files whose code is swept for faults of its own
    targets: list  # what to build
    tests: list  # commands run in the build folder; a fault is caught when one fails
    witness: list = dataclasses.field(default_factory=list)  # commands whose output is compared
    configure: list = dataclasses.field(default_factory=list)  # extra CMake options


def music_witness():
    """xmrender over every module in the tree, two minutes each, as the byte-identity proof does."""
    modules = sorted(str(p.relative_to(ROOT)) for p in (ROOT / "assets/music").glob("*.xm"))
    modules += sorted(str(p.relative_to(ROOT)) for p in (ROOT / "fuzz/corpus").glob("*.xm"))
    return [["./xmrender", "{tree}/" + module, "-s", "120", "-o", "-"] for module in modules]


SETS = {
    # The replayer: effects, pitch, envelopes and the hand-over to the voices.
    "replayer": FaultSet(
        sweep=["src/music/replay.cpp", "src/music/pitch.cpp", "src/music/envelopes.cpp",
               "src/music/voice_update.cpp"],
        targets=["test_music", "xmrender"],
        tests=[["./test_music", "--gtest_brief=1"]],
        witness=music_witness(),
        configure=["-DZUB_REFERENCE_PLAYERS=ON"],
    ),
    # The contests' round rules: the mountain run, the road roll and the long jump, and the
    # shake they all count. The rules' own tests first (milliseconds), then the contests'
    # screens and two whole games, which a fault in a rule reaches through what is shown.
    "contests": FaultSet(
        sweep=["src/rules/mountain_rules.cpp", "src/rules/road_rules.cpp", "src/rules/jump_rules.cpp",
               "src/rules/shake.cpp"],
        targets=["test_rules", "test_screens", "test_shell"],
        tests=[["./test_rules", "--gtest_brief=1"],
               ["./test_screens", "--gtest_brief=1",
                "--gtest_filter=Mountain*:Road*:LongJump*:ProjectRoad.*:EachContest/*:ShakeHeld.*"],
               ["./test_shell", "--gtest_brief=1", "--gtest_filter=GamePlaythrough.*"]],
    ),
    # The score table: ranking, names, the file's reading and writing, and the screens that
    # show and fill it.
    "scores": FaultSet(
        sweep=["src/scores/score_table.cpp"],
        targets=["test_scores", "test_screens", "test_shell"],
        tests=[["./test_scores", "--gtest_brief=1"],
               ["./test_screens", "--gtest_brief=1", "--gtest_filter=HighScoreScreen.*:ResultsScreen.*"],
               ["./test_shell", "--gtest_brief=1",
                "--gtest_filter=ScoreAttack*:Attacks/*:ScorePlace*:Places/*:GamePlaythrough.*"
                ":EachEnd/LockNeverReleased.*/NoRequest"]],
    ),
}

# Faults written by hand, by set: the ones a review found slipping through, kept so that a
# later sweep shows they stay caught.
FAULTS = {
    "replayer": [
        # E8y sets the panning to y x 16.
        Fault("src/music/replay.cpp", "void ExtendedPanningRow(const EffectCall& e) {\n  e.channel.panning = e.y * 16;",
              "void ExtendedPanningRow(const EffectCall& e) {\n  e.channel.panning = e.y * 17;"),
        # The ramp that vibrato and tremolo share, its step halved.
        Fault("src/music/replay.cpp", "return position >= 0 ? step * 8 : 255 - step * 8;",
              "return position >= 0 ? step * 4 : 255 - step * 4;"),
    ],
    "contests": [
        # A summit in round 2 counts for round 3 as well.
        Fault("src/rules/mountain_rules.cpp", "    if (state.round == 2) scores[3] = scores[2];\n", ""),
    ],
}

# ------------------------------------------------------------------ faults made from the code

# Operators turned round: (pattern, replacement). The patterns want the spaces the committed
# format puts around binary operators, so unary minus, pointers and template brackets are left.
OPERATORS = [
    (r"(?<=\S) \+ (?=\S)", " - "),
    (r"(?<=\S) - (?=\S)", " + "),
    (r"(?<=\S) \* (?=\S)", " / "),
    (r"(?<=\S) / (?=\S)", " * "),
    (r"(?<=\S) % (?=\S)", " * "),
    (r" \+= ", " -= "),
    (r" -= ", " += "),
    (r" < (?!<)", " <= "),
    (r" <= ", " < "),
    (r"(?<!>) > (?!>)", " >= "),
    (r" >= ", " > "),
    (r" == ", " != "),
    (r" != ", " == "),
    (r" && ", " || "),
    (r" \|\| ", " && "),
    (r" << ", " >> "),
    (r" >> ", " << "),
]
INTEGER = re.compile(r"(?<![\w.])(0x[0-9A-Fa-f]+|\d+)(?![\w.])")
SKIPPED_LINE = re.compile(r"^\s*(//|#|namespace\b|}|{|$|enum\b|using\b|struct\b|static_assert\b|template\b)")


def code_part(line):
    """The line without its trailing comment (the files hold no string literals with //)."""
    at = line.find("//")
    return line if at < 0 else line[:at]


def swept_faults(path):
    """One fault for each operator, each integer constant (plus one, and halved from 2 up) and
    each statement of the file's code lines."""
    text = (ROOT / path).read_text(encoding="utf-8")
    lines = text.split("\n")
    faults = []
    for number, line in enumerate(lines, start=1):
        if SKIPPED_LINE.match(line):
            continue
        code = code_part(line)
        if not code.strip():
            continue
        # A line is found again by its whole text, so the replacement swaps the whole line.
        occurrence = sum(1 for earlier in lines[:number - 1] if earlier == line) + 1

        def add(changed, kind):
            if changed != code:
                faults.append(Fault(path, line, changed + line[len(code):], occurrence, number, kind))

        for pattern, replacement in OPERATORS:
            for match in re.finditer(pattern, code):
                add(code[:match.start()] + replacement + code[match.end():], "operator")
        for match in INTEGER.finditer(code):
            literal = match.group(1)
            value = int(literal, 0)
            for changed in {value + 1, value // 2 if value >= 2 else value + 1}:
                text_value = hex(changed) if literal.lower().startswith("0x") else str(changed)
                add(code[:match.start()] + text_value + code[match.end():], "constant")
        stripped = code.strip()
        if stripped.endswith(";") and not stripped.startswith(("return", "const ", "int ", "static ")):
            add(code[:len(code) - len(code.lstrip())], "dropped")
    return faults


def all_faults(name):
    faults = list(FAULTS.get(name, []))
    for path in SETS[name].sweep:
        faults += swept_faults(path)
    return faults


def plant(text, fault):
    """The file's text with the fault planted; None when its original text is not there."""
    start = -1
    for _ in range(fault.occurrence):
        start = text.find(fault.original, start + 1)
        if start < 0:
            return None
    return text[:start] + fault.replacement + text[start + len(fault.original):]


def describe(fault):
    where = f"{fault.file}:{fault.line}" if fault.line else fault.file
    before = " ".join(fault.original.split())
    after = " ".join(fault.replacement.split())
    return f"{where}: [{fault.kind}] {before}  ->  {after}"


# ------------------------------------------------------------------ planting and running


class Worker:
    """A copy of the tree with a build folder, for one fault at a time."""

    def __init__(self, scratch, index, fault_set, jobs_each, sanitize):
        self.tree = pathlib.Path(scratch) / f"tree{index}"
        self.build = self.tree / "build-sweep"
        self.set = fault_set
        self.jobs = jobs_each
        files = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, capture_output=True, check=True).stdout
        for name in files.decode().split("\0"):
            if not name:
                continue
            source = ROOT / name
            target = self.tree / name
            target.parent.mkdir(parents=True, exist_ok=True)
            if source.is_file():
                shutil.copy2(source, target)
        command = ["cmake", "-S", str(self.tree), "-B", str(self.build), "-DCMAKE_BUILD_TYPE=Release",
                   "-DZUB_TESTS=ON", "-DZUB_BENCHMARKS=OFF", "-DZUB_FUZZ=OFF",
                   "-DZUB_SANITIZE=" + ("address" if sanitize else "")] + fault_set.configure
        subprocess.run(command, capture_output=True, check=True)
        self.test_seconds = [60.0] * len(fault_set.tests)

    def built(self):
        command = ["cmake", "--build", str(self.build), f"-j{self.jobs}", "--target"] + self.set.targets
        return subprocess.run(command, capture_output=True).returncode == 0

    def tests_pass(self):
        """Whether every test command passes; a command that runs far longer than it did
        without a fault counts as failing (a planted endless loop). Each command has its own
        limit, so a test binary of milliseconds is not waited for as long as a slow one."""
        for command, seconds in zip(self.set.tests, self.test_seconds):
            try:
                run = subprocess.run(command, cwd=self.build, capture_output=True, timeout=seconds)
            except subprocess.TimeoutExpired:
                return False
            if run.returncode != 0:
                return False
        return True

    def witness_differs(self):
        """The commands whose output differs from the fault-free tree's, by index."""
        differing = []
        for index, command in enumerate(self.set.witness):
            command = [part.replace("{tree}", str(self.tree)) for part in command]
            try:
                run = subprocess.run(command, cwd=self.build, capture_output=True, timeout=120)
                output = hashlib.sha256(run.stdout + bytes([run.returncode & 0xFF])).hexdigest()
            except subprocess.TimeoutExpired:
                output = "timeout"
            if output != self.baseline_witness[index]:
                differing.append(command[1] if len(command) > 1 else " ".join(command))
        return differing

    def prepare(self):
        """Builds the fault-free copy, checks its tests pass and keeps its witness outputs."""
        if not self.built():
            raise RuntimeError(f"the tree does not build in {self.build}")
        for index, command in enumerate(self.set.tests):
            started = time.monotonic()
            run = subprocess.run(command, cwd=self.build, capture_output=True)
            if run.returncode != 0:
                raise RuntimeError(f"{' '.join(command)} fails without any fault planted")
            self.test_seconds[index] = max(10.0, 10 * (time.monotonic() - started))
        self.baseline_witness = []
        for command in self.set.witness:
            command = [part.replace("{tree}", str(self.tree)) for part in command]
            run = subprocess.run(command, cwd=self.build, capture_output=True, timeout=120)
            self.baseline_witness.append(hashlib.sha256(run.stdout + bytes([run.returncode & 0xFF])).hexdigest())

    def try_fault(self, fault):
        """'caught', 'missed' (with the witness outputs that changed) or 'no build'."""
        path = self.tree / fault.file
        original = path.read_text(encoding="utf-8")
        planted = plant(original, fault)
        if planted is None:
            return "not found", []
        try:
            path.write_text(planted, encoding="utf-8")
            if not self.built():
                return "no build", []
            if not self.tests_pass():
                return "caught", []
            return "missed", self.witness_differs()
        finally:
            path.write_text(original, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--set", default="replayer", choices=sorted(SETS))
    parser.add_argument("--jobs", type=int, default=2, help="copies of the tree building at once (default 2)")
    parser.add_argument("--only", default="", help="plant only faults whose listing holds this text")
    parser.add_argument("--again", help="plant only the faults this earlier report lists as missed")
    parser.add_argument("--limit", type=int, default=0, help="plant at most this many faults")
    parser.add_argument("--list", action="store_true", help="list the faults and plant none")
    parser.add_argument("--sanitize", action="store_true", help="build with ASan and UBSan")
    parser.add_argument("--report", help="also write the results to this file")
    options = parser.parse_args()

    fault_set = SETS[options.set]
    if options.sanitize:
        os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=0")  # a fault is caught by what it breaks, not a leak
    faults = [fault for fault in all_faults(options.set) if options.only in describe(fault)]
    if options.again:
        # Matched without line numbers, so that the sources may have moved since.
        def unplaced(text):
            return re.sub(r"^(\S+?):\d+: ", r"\1: ", text.strip())

        missed = {unplaced(line) for line in pathlib.Path(options.again).read_text(encoding="utf-8").split("\n")}
        faults = [fault for fault in faults if unplaced(describe(fault)) in missed]
    if options.limit:
        faults = faults[:options.limit]
    if options.list:
        for fault in faults:
            print(describe(fault))
        print(f"{len(faults)} faults")
        return 0

    scratch = tempfile.mkdtemp(prefix="zub-fault-sweep-")
    results = {}
    try:
        jobs = max(1, options.jobs)
        print(f"preparing {jobs} copies of the tree in {scratch}", flush=True)
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            workers = list(pool.map(lambda index: Worker(scratch, index, fault_set, 1, options.sanitize), range(jobs)))
            list(pool.map(Worker.prepare, workers))
        print(f"planting {len(faults)} faults, one at a time", flush=True)
        free = list(workers)
        started = time.monotonic()

        def run(fault):
            worker = free.pop()
            try:
                return fault, worker.try_fault(fault)
            finally:
                free.append(worker)

        done = 0
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for fault, (verdict, heard) in pool.map(run, faults):
                done += 1
                results[fault] = (verdict, heard)
                if verdict in ("missed", "not found"):
                    where = f" (changes {len(heard)} of the witness outputs)" if heard else ""
                    print(f"{verdict.upper()}: {describe(fault)}{where}", flush=True)
                if done % 25 == 0:
                    elapsed = time.monotonic() - started
                    print(f"  {done}/{len(faults)} in {elapsed:.0f} s", flush=True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    counts = {}
    for verdict, _ in results.values():
        counts[verdict] = counts.get(verdict, 0) + 1
    lines = [f"set {options.set}: {len(results)} faults planted"]
    lines += [f"  {verdict}: {count}" for verdict, count in sorted(counts.items())]
    missed = [(fault, heard) for fault, (verdict, heard) in results.items() if verdict == "missed"]
    if missed:
        lines.append("missed, and what they change:")
        for fault, heard in missed:
            change = ", ".join(pathlib.Path(name).name for name in heard) if heard else "no witness output"
            lines.append(f"  {describe(fault)}\n      changes: {change}")
    text = "\n".join(lines)
    print(text)
    if options.report:
        pathlib.Path(options.report).write_text(text + "\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
