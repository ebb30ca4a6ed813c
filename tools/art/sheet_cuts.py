"""The sprite-sheet cuts of sheet_cuts.txt, which start-up follows too: the figure generators
draw each frame at the size start-up cuts and paste it where start-up cuts it from."""

import collections
import os

Cut = collections.namedtuple("Cut", "sheet width height columns frames")

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sheet_cuts.txt")


def _read(path):
    cuts = {}
    with open(path, encoding="utf-8") as table:
        for line in table:
            if not line.strip() or line.startswith("#"):
                continue
            name, sheet, width, height, columns, frames = line.split()
            cuts[name] = Cut(sheet, int(width), int(height), int(columns), int(frames))
    return cuts


CUTS = _read(TABLE)


def cells(cut):
    """The top-left corner of every frame of the sheet, in frame order."""
    return [(cut.width * (k % cut.columns), cut.height * (k // cut.columns)) for k in range(cut.frames)]
