"""The title screen's panel: the logo over a bevelled panel for the typed info pages."""

import numpy as np

import bmpio
from scenery_kit import (
    ellipse_mask, fractal_noise, grow, new_canvas, paint, path, polygon_mask, ramp, shrink, text_polygons,
    text_width, to_uint8)

MAGENTA = bmpio.MAGENTA


# --- title panel ---------------------------------------------------------------------------------
# Drawn opaque at (120, 0) on a black screen: the logo in rows 0..170, then a dark
# bevelled panel whose inside (x 22..382, y 180..404) stays calm for the typed pages.


def rounded_rect(width, height, box, radius):
    x0, y0, x1, y1 = box
    r = radius
    polygons = [[(x0 + r, y0), (x1 - r, y0), (x1 - r, y1), (x0 + r, y1)],
                [(x0, y0 + r), (x1, y0 + r), (x1, y1 - r), (x0, y1 - r)]]
    mask = polygon_mask(width, height, polygons)
    for cx, cy in ((x0 + r, y0 + r), (x1 - r, y0 + r), (x0 + r, y1 - r), (x1 - r, y1 - r)):
        mask = np.maximum(mask, ellipse_mask(width, height, (cx - r, cy - r, cx + r, cy + r)))
    return mask


def sparkle(canvas, x, y, size, scale):
    H, W = canvas.shape[:2]
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    dx, dy = np.abs(xx - x * scale), np.abs(yy - y * scale)
    star = np.clip(1 - (dx / (size * scale) + dy / (0.9 * scale)), 0, 1) + \
        np.clip(1 - (dy / (size * scale) + dx / (0.9 * scale)), 0, 1) + \
        np.clip(1 - np.hypot(dx, dy) / (1.6 * scale), 0, 1)
    paint(canvas, np.clip(star * 1.5, 0, 1), (255, 255, 255))


def make_title_panel():
    width, height, scale = 411, 425, 4
    W, H = width * scale, height * scale
    canvas = new_canvas(W, H, (0, 0, 0))
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    py = yy / scale
    # Arcade sunset behind the logo: a striped disc over a few copper bars.
    for bar_y, colour in ((120, (90, 20, 110)), (134, (150, 40, 130)), (146, (220, 80, 120)), (157, (255, 150, 90))):
        profile = np.clip(1 - np.abs(py - bar_y) / 4.0, 0, 1) ** 0.7
        # The bars fade out sideways so they do not end in a hard edge on the black screen.
        fade = np.clip(1.0 - np.abs(xx / scale - width / 2) / (width / 2), 0, 1) ** 0.7
        paint(canvas, profile * fade * 0.9, colour)
    rng = np.random.RandomState(132)
    for _ in range(46):
        sx, sy = rng.uniform(4, width - 4), rng.uniform(4, 112)
        bright = rng.uniform(0.35, 1.0)
        dot = ellipse_mask(W, H, ((sx - 0.6) * scale, (sy - 0.6) * scale, (sx + 0.6) * scale, (sy + 0.6) * scale))
        paint(canvas, dot * bright, (220, 220, 255))
    sun_x, sun_y, sun_r = 205.5, 92.0, 88.0
    d = np.hypot(xx / scale - sun_x, py - sun_y)
    slots = (py > sun_y - 10) & (((py - sun_y + 10) % 12) < (2 + (py - sun_y + 10) / 10))
    disc = np.clip((sun_r - d) * 0.5, 0, 1) * ~slots * (py < 152)
    paint(canvas, disc, ramp([(sun_y - sun_r, (255, 236, 120)), (sun_y, (255, 140, 80)),
                              (sun_y + sun_r, (220, 40, 140))], py))
    # Logo: chrome block letters with a deep purple extrusion and a dark outline.
    unit = 18.0
    gap = 0.8
    slant = 0.18
    text_w = text_width("ZUB", unit, gap) + 7 * unit * slant
    tx = (width - text_w) / 2
    ty = 12.0
    outlines, holes = text_polygons("ZUB", tx, ty, unit, gap, slant)

    def scaled(polys, dx=0.0, dy=0.0):
        return [[((px + dx) * scale, (py_ + dy) * scale) for px, py_ in p] for p in polys]

    letters = polygon_mask(W, H, scaled(outlines), scaled(holes))
    depth = np.zeros_like(letters)
    for k in range(1, 10):
        depth = np.maximum(depth, polygon_mask(W, H, scaled(outlines, k * 0.8, k * 0.8), scaled(holes, k * 0.8, k * 0.8)))
    paint(canvas, grow(np.maximum(depth, letters), 3 * scale), (8, 4, 18))
    paint(canvas, depth, ramp([(ty, (150, 70, 200)), (ty + 7 * unit + 8, (60, 20, 100))], py))
    paint(canvas, grow(letters, scale) * (1 - letters), (12, 8, 28))
    horizon = ty + 7 * unit * 0.54
    chrome = np.where((py < horizon)[..., None],
                      ramp([(ty, (26, 40, 140)), (ty + 30, (90, 150, 240)), (horizon - 1, (236, 246, 255))], py),
                      ramp([(horizon, (70, 30, 30)), (horizon + 10, (190, 80, 50)), (ty + 7 * unit, (255, 236, 150))],
                           py))
    paint(canvas, letters, chrome)
    # A light bevel along the upper-left edges of every stroke.
    inner = shrink(letters, 2 * scale)
    shifted = np.zeros_like(inner)
    shifted[3 * scale:, 3 * scale:] = inner[:-3 * scale, :-3 * scale]
    bevel = letters * (1 - shifted)
    bevel_colour = np.where((py < horizon)[..., None], np.array([255, 255, 255.0]), np.array([255, 250, 200.0]))
    paint(canvas, bevel * 0.75, bevel_colour)
    for sx, sy, size in ((tx + 14, ty + 6, 11), (tx + 2 * 5.8 * unit + 4.4 * unit, ty + 3, 9), (tx + 150, ty + 96, 7)):
        sparkle(canvas, sx, sy, size, scale)
    # The panel: a rounded slab with a bevelled rim and a quiet, dark face.
    box = (6 * scale, 172 * scale, 405 * scale, 421 * scale)
    outer = rounded_rect(W, H, box, 18 * scale)
    face_box = (11 * scale, 177 * scale, 400 * scale, 416 * scale)
    face = rounded_rect(W, H, face_box, 13 * scale)
    diagonal = (xx - 6 * scale) / W - (yy - 172 * scale) / (250 * scale)
    rim = ramp([(-0.9, (40, 28, 70)), (-0.2, (120, 100, 180)), (0.5, (200, 190, 240))], diagonal * -1)
    paint(canvas, grow(outer, scale), (70, 60, 110))
    paint(canvas, outer, rim)
    paint(canvas, grow(face, scale), (6, 4, 14))
    fx, fy = xx / scale, py
    texture = fractal_noise(W // scale, H // scale, 24, 131, octaves=2)
    texture = np.kron(texture, np.ones((scale, scale), dtype=np.float32))
    face_colour = ramp([(178, (30, 24, 64)), (300, (20, 16, 46)), (416, (14, 12, 34))], fy)
    face_colour = face_colour * (0.94 + 0.12 * texture)[..., None]
    # Faint scan lines, one every other pixel row, too soft to fight the text.
    face_colour = face_colour * (1 - 0.05 * ((fy.astype(int) % 2) == 0))[..., None]
    paint(canvas, face, face_colour)
    for rx, ry in ((16, 182), (395, 182), (16, 411), (395, 411)):
        paint(canvas, ellipse_mask(W, H, ((rx - 3) * scale, (ry - 3) * scale, (rx + 3) * scale, (ry + 3) * scale)),
              (50, 44, 84))
        paint(canvas, ellipse_mask(W, H, ((rx - 2) * scale, (ry - 2.5) * scale, (rx + 1) * scale, (ry) * scale)),
              (140, 130, 190))
    del fx
    rgb = bmpio.reduce_soft(to_uint8(canvas)[..., :3], scale)
    bmpio.save_bmp(path("title_panel.bmp"), rgb, 8, key=MAGENTA, dither=0.3)
