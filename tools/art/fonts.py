"""Draws the game's two bitmap font sheets from our own 5 x 7 glyph grids: the plain
small font (16 x 16 cells, 4-bit) and the chrome show font (32 x 32 cells, 24-bit).
Both cover the codes 32..91 (space to '[') on a magenta background."""

import os
import sys

import numpy as np
from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bmpio  # noqa: E402

FIRST_CODE = 32
LAST_CODE = 91
CURSOR_CODE = ord(",")  # the small font's "," cell is the title screen's typing cursor

# Each glyph is 7 rows of 5 columns; '#' is ink. Order: codes 32..91.
GLYPHS = {
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
    "!": ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."],
    '"': [".#.#.", ".#.#.", ".#.#.", ".....", ".....", ".....", "....."],
    "#": [".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."],
    "$": ["..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."],
    "%": ["##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"],
    "&": [".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"],
    "'": ["..#..", "..#..", ".#...", ".....", ".....", ".....", "....."],
    "(": ["...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."],
    ")": [".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."],
    "*": [".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."],
    "+": [".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."],
    ",": [".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."],
    "-": [".....", ".....", ".....", ".###.", ".....", ".....", "....."],
    ".": [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    "/": ["....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "#.#..", "..#..", "..#..", "..#..", "#####"],
    "2": [".###.", "#...#", "....#", "..##.", ".#...", "#....", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    ":": [".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."],
    ";": [".....", ".##..", ".##..", ".....", ".##..", "..#..", ".#..."],
    "<": ["...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."],
    "=": [".....", ".....", "#####", ".....", "#####", ".....", "....."],
    ">": [".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."],
    "?": [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
    "@": [".###.", "#...#", "#..##", "#.#.#", "#..##", "#....", ".###."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#...#", "#..#.", ".##.#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    "[": [".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".###."],
}


# Dots drawn in columns 1..2 sit half a column right, so they are centred in the cell.
HALF_COLUMN_RIGHT = set(".,:;")


def glyph_bits(char):
    """The glyph of `char` as a 7 x 5 boolean array."""
    rows = GLYPHS[char]
    assert len(rows) == 7 and all(len(row) == 5 for row in rows), char
    return np.array([[c == "#" for c in row] for row in rows], dtype=bool)


def scale2x(bits):
    """Doubles a 1-bit picture, rounding off its diagonal stairs (the classic
    edge-aware pixel doubler), so slanted strokes stay one step wide."""
    height, width = bits.shape
    padded = np.pad(bits, 1)
    out = np.zeros((height * 2, width * 2), dtype=bool)
    for y in range(height):
        for x in range(width):
            p = padded[y + 1, x + 1]
            a, b = padded[y, x + 1], padded[y + 1, x + 2]  # above, right
            c, d = padded[y + 1, x], padded[y + 2, x + 1]  # left, below
            e0 = e1 = e2 = e3 = p
            if c == a and c != d and a != b:
                e0 = a
            if a == b and a != c and b != d:
                e1 = b
            if d == c and d != b and c != a:
                e2 = c
            if b == d and b != a and d != c:
                e3 = d
            out[2 * y, 2 * x], out[2 * y, 2 * x + 1] = e0, e1
            out[2 * y + 1, 2 * x], out[2 * y + 1, 2 * x + 1] = e2, e3
    return out


def dilate8(mask):
    """Grows a mask by one pixel in all eight directions."""
    padded = np.pad(mask, 1)
    out = np.zeros_like(mask)
    height, width = mask.shape
    for dy in (0, 1, 2):
        for dx in (0, 1, 2):
            out |= padded[dy:dy + height, dx:dx + width]
    return out


# ---------------------------------------------------------------- small font

SMALL_CELL = 16
SMALL_OUTLINE = (28, 20, 52)
# Pale body, white at the top warming to straw yellow at the foot of the glyph.
SMALL_BODY = [(255, 255, 255), (255, 255, 236), (255, 250, 204), (255, 240, 170), (250, 224, 140), (240, 204, 112)]


def small_body_colour(row):
    """Body colour of glyph row 0..13 (rows of the doubled glyph)."""
    return SMALL_BODY[min(len(SMALL_BODY) - 1, row * len(SMALL_BODY) // 14)]


def build_small_sheet():
    sheet = np.zeros((3 * SMALL_CELL, 20 * SMALL_CELL, 3), dtype=np.uint8)
    sheet[:] = bmpio.MAGENTA
    for code in range(FIRST_CODE, LAST_CODE + 1):
        index = code - FIRST_CODE
        cx, cy = SMALL_CELL * (index % 20), SMALL_CELL * (index // 20)
        cell = sheet[cy:cy + SMALL_CELL, cx:cx + SMALL_CELL]
        if code == CURSOR_CODE:
            for row in range(SMALL_CELL):
                cell[row, :] = small_body_colour(row * 14 // SMALL_CELL)
            continue
        body = np.zeros((SMALL_CELL, SMALL_CELL), dtype=bool)
        # The doubled 10 x 14 glyph sits at (3, 1), leaving a pixel all round for the edge.
        left = 4 if chr(code) in HALF_COLUMN_RIGHT else 3
        body[1:15, left:left + 10] = scale2x(glyph_bits(chr(code)))
        edge = dilate8(body) & ~body
        cell[edge] = SMALL_OUTLINE
        for row in range(SMALL_CELL):
            cell[row, body[row]] = small_body_colour(row - 1)
    return sheet


def small_palette():
    return [bmpio.MAGENTA, SMALL_OUTLINE] + SMALL_BODY


# ---------------------------------------------------------------- large font

LARGE_CELL = 32
SS = 4  # supersampling factor
LARGE_OUTLINE = (12, 8, 30)


def chrome(t):
    """The show font's vertical gradient at height t (0 top .. 1 bottom): a pale sky
    darkening to deep blue, a bright horizon line, then a warm ground brightening
    again towards the foot, like polished chrome reflecting a sunset."""
    stops = [
        (0.00, (236, 248, 255)),
        (0.18, (150, 206, 255)),
        (0.50, (36, 64, 176)),
        (0.53, (20, 30, 100)),
        (0.545, (255, 244, 220)),
        (0.60, (250, 170, 60)),
        (0.80, (220, 92, 40)),
        (1.00, (255, 214, 120)),
    ]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            f = 0.0 if t1 == t0 else max(0.0, (t - t0) / (t1 - t0))
            return tuple(a + (b - a) * f for a, b in zip(c0, c1))
    return stops[-1][1]


def stroke_shapes(draw, bits, ox, oy, radius, fill, nudge=0.0):
    """Draws the glyph's ink cells as round nodes joined by thick strokes; the nodes
    span x 5.5..26.5 and y 4.6..27.4 of the cell."""
    pitch_x, pitch_y = 5.25 * SS, 3.8 * SS
    left, top = (5.5 + nudge * 5.25) * SS, 4.6 * SS

    def centre(r, c):
        return ox + left + c * pitch_x, oy + top + r * pitch_y

    rows, cols = bits.shape
    for r in range(rows):
        for c in range(cols):
            if not bits[r, c]:
                continue
            x, y = centre(r, c)
            draw.ellipse([x - radius, y - radius, x + radius, y + radius], fill=fill)
            for dr, dc in ((0, 1), (1, 0), (1, 1), (1, -1)):
                rr, cc = r + dr, c + dc
                if not (0 <= rr < rows and 0 <= cc < cols and bits[rr, cc]):
                    continue
                if dr and dc and (bits[r, cc] or bits[rr, c]):
                    continue  # the corner is already joined through its straight neighbours
                x2, y2 = centre(rr, cc)
                draw_thick_line(draw, x, y, x2, y2, radius, fill)


def draw_thick_line(draw, x1, y1, x2, y2, radius, fill):
    dx, dy = x2 - x1, y2 - y1
    length = max(1e-6, (dx * dx + dy * dy) ** 0.5)
    nx, ny = -dy / length * radius, dx / length * radius
    draw.polygon([(x1 + nx, y1 + ny), (x2 + nx, y2 + ny), (x2 - nx, y2 - ny), (x1 - nx, y1 - ny)], fill=fill)


def shift(mask, dy, dx):
    """The mask moved by (dy, dx), empty where it moved in from outside."""
    out = np.zeros_like(mask)
    height, width = mask.shape
    out[max(0, dy):height + min(0, dy), max(0, dx):width + min(0, dx)] = mask[
        max(0, -dy):height - max(0, dy), max(0, -dx):width - max(0, dx)]
    return out


def build_large_sheet():
    width, height = 10 * LARGE_CELL * SS, 6 * LARGE_CELL * SS
    outline_img = Image.new("L", (width, height), 0)
    body_img = Image.new("L", (width, height), 0)
    outline_draw, body_draw = ImageDraw.Draw(outline_img), ImageDraw.Draw(body_img)
    radius = 2.5 * SS
    for code in range(FIRST_CODE, LAST_CODE + 1):
        index = code - FIRST_CODE
        ox, oy = LARGE_CELL * SS * (index % 10), LARGE_CELL * SS * (index // 10)
        bits = glyph_bits(chr(code))
        nudge = 0.5 if chr(code) in HALF_COLUMN_RIGHT else 0.0
        # The outline stays a little inside the cell so neighbouring glyphs never touch.
        stroke_shapes(outline_draw, bits, ox, oy, radius + 1.3 * SS, 255, nudge)
        stroke_shapes(body_draw, bits, ox, oy, radius, 255, nudge)
    outline = np.asarray(outline_img) > 127
    body = np.asarray(body_img) > 127

    cell_px = LARGE_CELL * SS
    rows = np.arange(height) % cell_px
    # The gradient spans the glyph body, which runs from 2 to 30 pixels down the cell.
    t = np.clip((rows / SS - 2.0) / 28.0, 0.0, 1.0)
    ramp = np.array([chrome(v) for v in t], dtype=np.float32)
    rgb = np.repeat(ramp[:, None, :], width, axis=1)

    # A bevel: a bright rim where the light (from the upper left) meets the body and a
    # darker rim on the lower right, each about a pixel wide.
    rim = int(1.0 * SS)
    lit = body & ~shift(body, rim, rim)
    shaded = body & ~shift(body, -rim, -rim) & ~lit
    rgb[lit] = rgb[lit] * 0.35 + np.array([255, 255, 255], dtype=np.float32) * 0.65
    rgb[shaded] = rgb[shaded] * 0.55

    rgb[outline & ~body] = LARGE_OUTLINE
    alpha = np.where(outline, 255, 0).astype(np.float32)
    rgba = np.dstack([rgb, alpha])
    return bmpio.reduce_hard(rgba, SS, bmpio.MAGENTA)


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    out = os.path.join(root, "assets", "images")
    os.makedirs(out, exist_ok=True)
    bmpio.save_bmp(os.path.join(out, "font_small.bmp"), build_small_sheet(), 4, key=bmpio.MAGENTA,
                   palette=small_palette())
    bmpio.save_bmp(os.path.join(out, "font_large.bmp"), build_large_sheet(), 24)


if __name__ == "__main__":
    main()
