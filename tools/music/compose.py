"""Composes the game's eight tunes and writes them to assets/music/ as XM files:
/usr/bin/python3 tools/music/compose.py [NAME ...] (all eight without names)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import tune_intro  # noqa: E402
import tune_longjump  # noqa: E402
import tune_nameentry  # noqa: E402
import tune_results  # noqa: E402
import tune_rolling  # noqa: E402
import tune_running  # noqa: E402
import tune_spare  # noqa: E402
import tune_title  # noqa: E402
from xm import write_module  # noqa: E402

# The game finds each by its file name; this is only the order they are written in.
TUNES = {
    "title": tune_title,
    "intro": tune_intro,
    "running": tune_running,
    "rolling": tune_rolling,
    "longjump": tune_longjump,
    "results": tune_results,
    "nameentry": tune_nameentry,
    "spare": tune_spare,
}

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "music")


def scale_volumes(module, factor):
    """Brings a tune to its level: every default sample volume, volume-column volume and
    set-volume effect is multiplied by `factor` (slides and envelopes are relative)."""
    for instrument in module.instruments:
        for sample in instrument.samples:
            sample.volume = min(64, round(sample.volume * factor))
    for pattern in module.patterns:
        for row in pattern.cells:
            for cell in row:
                if 0x10 <= cell.volume <= 0x50:
                    cell.volume = 0x10 + min(64, round((cell.volume - 0x10) * factor))
                if cell.effect == 0xC:
                    cell.parameter = min(64, round(cell.parameter * factor))


def main(names):
    os.makedirs(OUTPUT, exist_ok=True)
    for name in names or TUNES:
        tune = TUNES[name]
        module = tune.build()
        scale_volumes(module, tune.LEVEL)
        data = write_module(module)
        with open(os.path.join(OUTPUT, name + ".xm"), "wb") as f:
            f.write(data)
        print(f"{name}.xm: {len(data)} bytes")


if __name__ == "__main__":
    main(sys.argv[1:])
