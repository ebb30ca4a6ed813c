"""The desktop icon: the athlete in his chair (the mountain run's first frame, enlarged
with crisp pixels) on a sunset disc, at the sizes a desktop menu asks for.
Writes assets/icons/zub-<size>.png; run with /usr/bin/python3 from anywhere."""

import os
import sys

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import bmpio  # noqa: E402
from sheet_cuts import CUTS  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SIZES = (48, 128, 256)
SUPERSAMPLE = 4


def sunset_disc(size):
    """An RGBA disc: a vertical sunset gradient inside a dark purple rim, clear outside."""
    big = size * SUPERSAMPLE
    y, x = np.mgrid[0:big, 0:big].astype(np.float32) + 0.5
    centre = big / 2.0
    distance = np.hypot(x - centre, y - centre) / centre
    t = y / big
    top = np.array([46, 26, 92], dtype=np.float32)      # dusk violet
    middle = np.array([236, 96, 72], dtype=np.float32)  # sunset red
    bottom = np.array([255, 196, 84], dtype=np.float32)  # low sun
    upper = top + (middle - top) * np.clip(t / 0.6, 0, 1)[..., None]
    colour = np.where((t < 0.6)[..., None], upper,
                      middle + (bottom - middle) * np.clip((t - 0.6) / 0.4, 0, 1)[..., None])
    rim = np.array([24, 12, 48], dtype=np.float32)
    colour = np.where((distance > 0.9)[..., None], rim, colour)
    alpha = np.where(distance <= 1.0, 255.0, 0.0)
    rgba = np.dstack([colour, alpha]).astype(np.uint8)
    return Image.fromarray(rgba, "RGBA").resize((size, size), Image.Resampling.BOX)


def athlete():
    """Frame 0 of the runner sheet as RGBA, its magenta key made clear."""
    sheet = bmpio.load_bmp_rgb(os.path.join(ROOT, "assets", "images", "runner_sheet.bmp"))
    runner = CUTS["Runner"]
    frame = sheet[:runner.height, :runner.width]
    keyed = np.all(frame == np.array(bmpio.MAGENTA, dtype=np.uint8), axis=2)
    alpha = np.where(keyed, 0, 255).astype(np.uint8)
    return Image.fromarray(np.dstack([frame, alpha]), "RGBA")


def icon(size, figure):
    picture = sunset_disc(size)
    # A whole-number enlargement keeps the pixel art crisp; below twice its size the figure is resampled smoothly.
    target = size * 0.85
    scale = target / figure.height
    if scale >= 2:
        whole = max(1, int(scale))
        drawn = figure.resize((figure.width * whole, figure.height * whole), Image.Resampling.NEAREST)
    else:
        drawn = figure.resize((round(figure.width * scale), round(figure.height * scale)), Image.Resampling.LANCZOS)
    x = (size - drawn.width) // 2
    y = (size - drawn.height) // 2 + size // 32
    picture.alpha_composite(drawn, (x, y))
    return picture


def main():
    out = os.path.join(ROOT, "assets", "icons")
    os.makedirs(out, exist_ok=True)
    figure = athlete()
    for size in SIZES:
        path = os.path.join(out, f"zub-{size}.png")
        # Fixed PNG settings and no metadata, so every run writes the same bytes.
        icon(size, figure).save(path, format="PNG", optimize=False, compress_level=9)
        print(path)


if __name__ == "__main__":
    main()
