"""A chunky hand-made block alphabet for captions inside pictures: each letter is a
grid of 2 x 2 pixel blocks with a one-pixel gap between letters, filled with a warm vertical gradient, outlined in dark."""

import numpy as np

BLOCK = 2
GLYPHS = {
    "P": ["###.", "#..#", "###.", "#...", "#..."],
    "R": ["###.", "#..#", "###.", "#.#.", "#..#"],
    "E": ["####", "#...", "###.", "#...", "####"],
    "S": [".###", "#...", ".##.", "...#", "###."],
    "L": ["#...", "#...", "#...", "#...", "####"],
    "F": ["####", "#...", "###.", "#...", "#..."],
    "T": ["####", ".##.", ".##.", ".##.", ".##."],
    "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"],
    "O": [".##.", "#..#", "#..#", "#..#", ".##."],
    "U": ["#..#", "#..#", "#..#", "#..#", ".##."],
    "B": ["###.", "#..#", "###.", "#..#", "###."],
    "N": ["#..#", "##.#", "#.##", "#..#", "#..#"],
    "H": ["#..#", "#..#", "####", "#..#", "#..#"],
    "A": [".##.", "#..#", "####", "#..#", "#..#"],
    "C": [".###", "#...", "#...", "#...", ".###"],
    " ": ["..", "..", "..", "..", ".."],
}
TOP = (255, 250, 170)
BOTTOM = (255, 140, 30)
EDGE = (30, 14, 24)
SHADOW = (110, 30, 40)


def text_mask(text):
    """Boolean mask of the letters, one pixel of space between letters."""
    columns = []
    for ch in text:
        rows = GLYPHS[ch]
        glyph = np.array([[c == "#" for c in row] for row in rows], dtype=bool)
        columns.append(np.kron(glyph, np.ones((BLOCK, BLOCK), dtype=bool)))
        columns.append(np.zeros((5 * BLOCK, 1), dtype=bool))
    return np.concatenate(columns[:-1], axis=1)


def stamp_text(rgb, text, x, y):
    """Draws the caption into an H x W x 3 picture with its top-left letter pixel at
    (x, y): a dark one-pixel outline, a drop shadow and the gradient fill."""
    mask = text_mask(text)
    h, w = mask.shape
    out = rgb
    padded = np.zeros((h + 4, w + 4), dtype=bool)
    padded[2:2 + h, 2:2 + w] = mask
    shadow = np.zeros_like(padded)
    shadow[1:, 1:] = padded[:-1, :-1]
    outline = padded.copy()
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            outline |= np.roll(np.roll(padded, dy, axis=0), dx, axis=1)
    outline |= np.roll(np.roll(shadow, 1, axis=0), 1, axis=1)
    for yy in range(h + 4):
        for xx in range(w + 4):
            px, py = x - 2 + xx, y - 2 + yy
            if not (0 <= px < out.shape[1] and 0 <= py < out.shape[0]):
                continue
            if padded[yy, xx]:
                t = (yy - 2) / max(h - 1, 1)
                out[py, px] = [round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM)]
            elif shadow[yy, xx]:
                out[py, px] = SHADOW
            elif outline[yy, xx]:
                out[py, px] = EDGE
    return out


def text_width(text):
    return text_mask(text).shape[1]
