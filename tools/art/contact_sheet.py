"""Renders every picture in assets/images into labelled contact-sheet PNGs, cut into
frames where a picture is a sheet, with the transparent key shown as a checkerboard;
adds a page of font specimens at the sizes the game draws them and reports pixels
that nearly match a key colour (they would show as halos).

Usage: contact_sheet.py [OUTPUT_DIR]   (default /tmp/contact_sheet)"""

import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bmpio  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
IMAGES = os.path.join(ROOT, "assets", "images")

PAGE_WIDTH = 1600
PAGE_HEIGHT_LIMIT = 1800
GAP = 6
BACKGROUND = (40, 44, 52)


def grid(count, width, height, step_x=None, y=0):
    step_x = step_x or width
    return [(k * step_x, y, width, height) for k in range(count)]


# name: (key, frames as (x, y, w, h); None = the whole picture, frames per line when laid out)
CATALOGUE = {
    "sky_gradient": (None, None),
    "dusk_gradient": (None, None),
    "star_sheet": ("magenta", grid(4, 16, 16)),
    "title_panel": ("magenta", None),
    "intro_athlete": ("magenta", None),
    "intro_face": ("magenta", None),
    "intro_caption_keys": ("magenta", None),
    "intro_caption_pad": ("magenta", None),
    "rolling_sky": ("magenta", None),
    "rolling_hills": ("magenta", None),
    "rolling_city": ("magenta", None),
    "roller_sheet": ("magenta", grid(3, 96, 96)),
    "road_post": ("magenta", None),
    "street": ("magenta", None),
    "mountain_backdrop": ("magenta", None),
    "airship": ("magenta", None),
    "empty_chair": ("magenta", None),
    "power_bar": ("magenta", None),
    "runner_sheet": ("magenta", grid(3, 64, 70)),
    "jumper_sheet": ("magenta", grid(6, 75, 95)),
    "jumper_takeoff": ("magenta", None),
    "jumper_thrown": ("magenta", None),
    "jumper_flight": ("magenta", grid(2, 140, 64)),
    "tumble_flat": ("magenta", grid(5, 148, 117) + grid(4, 148, 117, y=117)),
    "tumble_rolled": ("magenta", grid(5, 148, 117) + grid(4, 148, 117, y=117)),
    "font_small": ("magenta", [(16 * (k % 20), 16 * (k // 20), 16, 16) for k in range(60)]),
    "font_large": ("magenta", [(32 * (k % 10), 32 * (k // 10), 32, 32) for k in range(60)]),
    "dust_cloud": ("black", None),
    "rolling_cloud": ("black", None),
    "jump_cloud": ("black", None),
    "mirror_ball": ("black", None),
}
# Sheets laid out as grids keep their rows.
COLUMNS = {"font_small": 20, "font_large": 10, "tumble_flat": 5, "tumble_rolled": 5}


# ---------------------------------------------------------------- our own font for labels

class Font:
    """Draws text with the game's small font sheet (upper case, codes 32..91)."""

    def __init__(self):
        path = os.path.join(IMAGES, "font_small.bmp")
        self.sheet = bmpio.load_bmp_rgb(path) if os.path.exists(path) else None

    def render(self, text, scale=1):
        text = text.upper().replace("_", "-")
        width = max(1, 16 * len(text))
        out = np.zeros((16, width, 4), dtype=np.uint8)
        if self.sheet is None:
            return out
        for k, char in enumerate(text):
            code = ord(char)
            if not 32 <= code <= 91 or char == ",":
                continue
            index = code - 32
            cell = self.sheet[16 * (index // 20):16 * (index // 20) + 16, 16 * (index % 20):16 * (index % 20) + 16]
            opaque = ~np.all(cell == bmpio.MAGENTA, axis=2)
            target = out[:, 16 * k:16 * k + 16]
            target[opaque, :3] = cell[opaque]
            target[opaque, 3] = 255
        image = Image.fromarray(out, "RGBA")
        # Squeeze to 10-pixel advance as the game's info pages do, then scale.
        image = image.resize((max(1, 10 * len(text)), 16), Image.NEAREST)
        if scale != 1:
            image = image.resize((image.width * scale, image.height * scale), Image.NEAREST)
        return image


def checkerboard(width, height, size=4, key="magenta"):
    light, dark = ((205, 205, 215), (160, 160, 175)) if key == "magenta" else ((110, 110, 120), (80, 80, 90))
    ys, xs = np.mgrid[0:height, 0:width]
    board = ((xs // size + ys // size) % 2).astype(bool)
    out = np.empty((height, width, 3), dtype=np.uint8)
    out[board] = light
    out[~board] = dark
    return out


def show_keyed(rgb, key):
    """The picture with its key pixels replaced by a checkerboard."""
    if key is None:
        return rgb.copy()
    colour = bmpio.MAGENTA if key == "magenta" else bmpio.BLACK
    mask = np.all(rgb == np.array(colour, dtype=np.uint8), axis=2)
    out = rgb.copy()
    board = checkerboard(rgb.shape[1], rgb.shape[0], key=key)
    out[mask] = board[mask]
    return out


def near_misses(rgb, key):
    """Pixels that are almost but not exactly the key colour."""
    if key == "magenta":
        pinkish = (rgb[..., 0] >= 200) & (rgb[..., 1] <= 60) & (rgb[..., 2] >= 200)
        return int((pinkish & ~np.all(rgb == bmpio.MAGENTA, axis=2)).sum())
    if key == "black":
        dark = rgb.max(axis=2) <= 3
        return int((dark & ~np.all(rgb == 0, axis=2)).sum())
    return 0


def zoom_for(width, height):
    if max(width, height) <= 40:
        return 4
    if max(width, height) <= 160:
        return 2
    return 1


def tile_for(name, font):
    """One labelled tile: the picture's frames side by side (or in its grid)."""
    key, frames = CATALOGUE.get(name, ("magenta", None))
    rgb = bmpio.load_bmp_rgb(os.path.join(IMAGES, name + ".bmp"))
    height, width = rgb.shape[:2]
    if frames is None:
        frames = [(0, 0, width, height)]
    shown = show_keyed(rgb, key)
    fw, fh = frames[0][2], frames[0][3]
    zoom = zoom_for(fw, fh)
    if name in ("sky_gradient", "dusk_gradient"):
        shown = np.repeat(shown, 16, axis=1)  # a 4-pixel strip is easier to see widened
        frames = [(0, 0, width * 16, height)]
        zoom = 1
    columns = COLUMNS.get(name, len(frames))
    rows = (len(frames) + columns - 1) // columns
    cell_w, cell_h = frames[0][2] * zoom, frames[0][3] * zoom
    spacing = 2 if len(frames) > 12 else GAP
    body = Image.new("RGB", (columns * (cell_w + spacing) - spacing, rows * (cell_h + spacing) - spacing), BACKGROUND)
    for k, (x, y, w, h) in enumerate(frames):
        crop = Image.fromarray(shown[y:y + h, x:x + w])
        crop = crop.resize((w * zoom, h * zoom), Image.NEAREST)
        body.paste(crop, ((k % columns) * (cell_w + spacing), (k // columns) * (cell_h + spacing)))
    misses = near_misses(rgb, key)
    label = f"{name} {width}X{height}"
    if zoom > 1:
        label += f" X{zoom}"
    if misses:
        label += f" ! {misses} NEAR-KEY PX"
    text = font.render(label)
    tile = Image.new("RGB", (max(body.width, text.width), body.height + 20), BACKGROUND)
    tile.paste(text, (0, 0), text)
    tile.paste(body, (0, 20))
    return tile, misses


def pack(tiles, out_dir, stem):
    """Lays tiles out left to right, line by line, onto as many pages as needed."""
    pages, page, x, y, line_h = [], [], GAP, GAP, 0
    for tile in tiles:
        if x + tile.width > PAGE_WIDTH - GAP and x > GAP:
            x, y, line_h = GAP, y + line_h + 2 * GAP, 0
        if y + tile.height > PAGE_HEIGHT_LIMIT and page:
            pages.append(page)
            page, x, y, line_h = [], GAP, GAP, 0
        page.append((tile, x, y))
        x += tile.width + 3 * GAP
        line_h = max(line_h, tile.height)
    if page:
        pages.append(page)
    paths = []
    for number, placed in enumerate(pages, 1):
        height = max(y + t.height for t, _, y in placed) + GAP
        canvas = Image.new("RGB", (PAGE_WIDTH, height), BACKGROUND)
        for tile, tx, ty in placed:
            canvas.paste(tile, (tx, ty))
        path = os.path.join(out_dir, f"{stem}_{number}.png")
        canvas.save(path)
        paths.append(path)
    return paths


# ---------------------------------------------------------------- font specimens

def keyed_rgba(rgb):
    alpha = np.where(np.all(rgb == bmpio.MAGENTA, axis=2), 0, 255).astype(np.uint8)
    return np.dstack([rgb, alpha])


def draw_text(canvas, sheet, cell, columns, text, x, y, cw, ch):
    """Places each glyph zoomed to cw x ch with bilinear smoothing, starting one cell
    right of x, the way the game's text drawing does."""
    for k, char in enumerate(text):
        code = ord(char)
        if not 32 <= code <= 91:
            continue
        index = code - 32
        cy, cx = cell * (index // columns), cell * (index % columns)
        glyph = Image.fromarray(sheet[cy:cy + cell, cx:cx + cell], "RGBA")
        # Premultiplied resampling: keyed pixels contribute nothing, as in a keyed texture.
        glyph = glyph.convert("RGBa").resize((cw, ch), Image.BILINEAR).convert("RGBA")
        canvas.alpha_composite(glyph, (x + (k + 1) * cw, y))


def specimen_page(out_dir):
    small = keyed_rgba(bmpio.load_bmp_rgb(os.path.join(IMAGES, "font_small.bmp")))
    large = keyed_rgba(bmpio.load_bmp_rgb(os.path.join(IMAGES, "font_large.bmp")))
    canvas = Image.new("RGBA", (640, 480), (0, 0, 0, 255))
    # A dark panel like the title screen's info page area, and a warm bar like the backdrops.
    canvas.paste((22, 18, 46, 255), (0, 250, 640, 480))
    canvas.paste((120, 30, 20, 255), (0, 0, 640, 120))
    samples = [
        ("ZUB 1234567890", 32, 32, 0, 4), ("ROUND: 3 SCORE: 998", 25, 25, -20, 44),
        ("SPEED: 120", 20, 30, -20, 78), ("LONGJUMP 6.32M!", 20, 20, -20, 130),
        ("THE QUICK BROWN FOX JUMPS OVER", 16, 16, -12, 160), ("THE LAZY DOG? (A+B=C) 50% #1 @", 16, 16, -12, 180),
    ]
    for text, cw, ch, x, y in samples:
        draw_text(canvas, large, 32, 10, text, x, y, cw, ch)
    lines = ["==============================", "=  CONTROLS                  =",
             "=  PART1 : MOUNTAIN RUNNING  =", "=       SHAKE YOUR MOUSE     =",
             "=  ABCDEFGHIJKLMNOPQRSTUVWXYZ=", "=  0123456789 .:;!?\"'#$%&*+-/=", "= <=>@[ CURSOR,              ="]
    for k, line in enumerate(lines):
        draw_text(canvas, small, 16, 20, line, 0, 256 + 16 * k, 10, 16)
    draw_text(canvas, small, 16, 20, "SIZES 12X12 12X16 11X16 10X10", 0, 386, 12, 12)
    draw_text(canvas, small, 16, 20, "SCORE 12345", 0, 402, 12, 16)
    draw_text(canvas, small, 16, 20, "NAME: ZUB", 200, 402, 11, 16)
    draw_text(canvas, small, 16, 20, "TIME 10X10", 0, 424, 10, 10)
    path = os.path.join(out_dir, "fonts_specimen.png")
    canvas.convert("RGB").resize((1280, 960), Image.NEAREST).save(path)
    return path


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "/tmp/contact_sheet"
    os.makedirs(out_dir, exist_ok=True)
    font = Font()
    present = sorted(f[:-4] for f in os.listdir(IMAGES) if f.endswith(".bmp"))
    ordered = [n for n in CATALOGUE if n in present] + [n for n in present if n not in CATALOGUE]
    missing = [n for n in CATALOGUE if n not in present]
    tiles, report = [], []
    for name in ordered:
        tile, misses = tile_for(name, font)
        tiles.append(tile)
        if misses:
            report.append(f"{name}: {misses} pixels nearly match the key colour")
    paths = pack(tiles, out_dir, "contact_sheet")
    if "font_small" in present and "font_large" in present:
        paths.append(specimen_page(out_dir))
    for path in paths:
        print(path)
    for line in report:
        print("warning:", line)
    if missing:
        print("missing:", " ".join(missing))


if __name__ == "__main__":
    main()
