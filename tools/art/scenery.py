"""Generates the game's scenery pictures (skies, parallax strips, street, mountain,
title panel) and props (airship, post, power scale, flakes, clouds, mirror ball).

Run: /usr/bin/python3 tools/art/scenery.py [name ...]   (no names: all of them)"""

import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bmpio  # noqa: E402
from scenery_kit import (  # noqa: E402
    bayer, blur, ellipse_mask, fractal_noise, grow, new_canvas, paint, periodic_wave, polygon_mask, ramp,
    shrink, text_polygons, text_width, to_uint8, value_noise)

IMAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "images")
MAGENTA = bmpio.MAGENTA
BLACK = bmpio.BLACK
OUTLINE = (22, 14, 34)

# The dusk backdrop of the road: night blue at the top, purple, then grey-green
# from row 160 (below the horizon, where the road's gaps let it show).
DUSK_STOPS = [(0, (10, 12, 46)), (40, (30, 28, 90)), (90, (84, 44, 122)), (130, (142, 70, 136)),
              (152, (160, 92, 128)), (160, (104, 118, 96)), (255, (72, 86, 68))]

# The long jump sky: dark blue above and below, pink where the street's skyline is.
SKY_STOPS = [(0, (10, 14, 54)), (40, (32, 30, 100)), (74, (110, 54, 140)), (104, (236, 120, 158)),
             (150, (246, 134, 160)), (188, (110, 54, 132)), (225, (34, 30, 92)), (255, (12, 14, 50))]


def path(name):
    return os.path.join(IMAGES, name)


def dusk_colour(row):
    return ramp(DUSK_STOPS, row)


# --- backdrops ---------------------------------------------------------------------------


def make_sky_gradient():
    column = ramp(SKY_STOPS, np.arange(256, dtype=np.float32))
    image = np.repeat(column[:, None, :], 4, axis=1)
    bmpio.save_bmp(path("sky_gradient.bmp"), to_uint8(image), 24)


def make_dusk_gradient():
    column = dusk_colour(np.arange(256, dtype=np.float32))
    image = np.repeat(column[:, None, :], 4, axis=1)
    bmpio.save_bmp(path("dusk_gradient.bmp"), to_uint8(image), 8, dither=0.5)


# --- star sheet ----------------------------------------------------------------------------


FLAKE = ["......#......",
         "...#..#..#...",
         "....#.#.#....",
         ".#...###...#.",
         "..#..###..#..",
         "...#######...",
         "#############",
         "...#######...",
         "..#..###..#..",
         ".#...###...#.",
         "....#.#.#....",
         "...#..#..#...",
         "......#......"]


def flake_pattern():
    """The 13 x 13 flake, placed pixel by pixel since at 16 x 16 every pixel shows."""
    return np.array([[char == "#" for char in row] for row in FLAKE])


def cross_grow(mask):
    """Grows a boolean mask by one pixel up, down, left and right (no corners), so
    the outline stays thin between the flake's arms."""
    grown = mask.copy()
    grown[1:] |= mask[:-1]
    grown[:-1] |= mask[1:]
    grown[:, 1:] |= mask[:, :-1]
    grown[:, :-1] |= mask[:, 1:]
    return grown


def make_star_sheet():
    sheet = np.zeros((16, 64, 3), dtype=np.uint8)
    sheet[:, :] = MAGENTA
    tints = [((238, 40, 40), (150, 10, 24), (255, 180, 160)),
             ((50, 220, 70), (12, 120, 36), (200, 255, 190)),
             ((255, 220, 40), (190, 120, 10), (255, 255, 200))]
    body = np.zeros((16, 16), dtype=bool)
    body[1:14, 1:14] = flake_pattern()
    ring = cross_grow(body)
    yy, xx = np.mgrid[0:16, 0:16]
    distance = np.abs(yy - 7) + np.abs(xx - 7)
    for cell, (main, dark, light) in enumerate(tints, start=1):
        cell_rgb = np.zeros((16, 16, 3), dtype=np.uint8)
        cell_rgb[:] = MAGENTA
        cell_rgb[ring] = BLACK
        # Bright hub, main colour arms, darker tips: three steps of shading.
        shade = np.where(distance <= 1, 2, np.where(distance >= 7, 0, 1))
        colours = np.array([dark, main, light], dtype=np.uint8)
        cell_rgb[body] = colours[shade[body]]
        sheet[:, 16 * cell:16 * cell + 16] = cell_rgb
    bmpio.save_bmp(path("star_sheet.bmp"), sheet, 24)


# --- power scale -----------------------------------------------------------------------------


def make_power_bar():
    width, height = 103, 20
    image = np.zeros((height, width, 3), dtype=np.uint8)
    image[:, :] = MAGENTA
    dark = (10, 8, 24)
    # Colour ramp along the scale: green (weak) through yellow to red (full push).
    ramp_colours = ramp([(0, (60, 220, 80)), (50, (255, 230, 60)), (100, (255, 60, 40))],
                        np.arange(width, dtype=np.float32))

    def mark(x0, y0, x1, y1, colour):
        image[y0:y1, x0:x1] = colour

    # Shadowed baseline: dark frame first, then the bright line on top.
    mark(0, 15, 103, 20, dark)
    for x in range(1, 102):
        image[16:18, x] = ramp_colours[x].astype(np.uint8)
        image[18, x] = (ramp_colours[x] * 0.55).astype(np.uint8)
    def tick_top(tick):
        # Full-height marks at 0, 50 and 100, tens taller than fives; under the
        # signs at both ends the marks stay short so the signs stand clear.
        top = 4 if tick % 50 == 0 else 7 if tick % 10 == 0 else 11
        return max(top, 11) if 0 < tick < 15 or 80 < tick < 100 else top

    for tick in range(0, 101, 5):
        x = tick + 1
        mark(max(x - 1, 0), tick_top(tick) - 1, min(x + 2, width), 16, dark)
    for tick in range(0, 101, 5):
        x = tick + 1
        image[tick_top(tick):16, x] = np.minimum(ramp_colours[x] * 0.6 + 110, 255).astype(np.uint8)
    # Minus at the left, plus at the right, bold with a dark rim.
    mark(4, 2, 15, 8, dark)
    mark(5, 3, 14, 7, (120, 250, 140))
    mark(5, 6, 14, 7, (40, 150, 70))
    mark(86, 0, 95, 10, dark)
    mark(84, 2, 97, 8, dark)
    mark(89, 1, 92, 9, (255, 80, 60))
    mark(85, 3, 96, 7, (255, 80, 60))
    mark(89, 1, 90, 9, (255, 220, 200))
    mark(85, 3, 96, 4, (255, 220, 200))
    mark(89, 8, 92, 9, (200, 40, 40))
    mark(92, 6, 96, 7, (200, 40, 40))
    mark(85, 6, 89, 7, (200, 40, 40))
    bmpio.save_bmp(path("power_bar.bmp"), image, 8, key=MAGENTA)


# --- soft clouds on black --------------------------------------------------------------------


def render_puffs(width, height, puffs, seed, lit, shadow, light, cell=8):
    """Draws a cloud as a heap of shaded balls: each pixel shows the front-most puff
    (lower puffs sit in front), lit by `light` (x, y, z with y down). The outer edge
    is roughened by noise and fades towards black. Returns colours and visibility."""
    yy, xx = np.mgrid[0:height, 0:width].astype(np.float32)
    wobble = fractal_noise(width, height, cell, seed, octaves=3) - 0.5
    depth = np.full((height, width), -1e9, dtype=np.float32)
    normal = np.zeros((height, width, 3), dtype=np.float32)
    edge = np.zeros((height, width), dtype=np.float32)
    for cx, cy, r in puffs:
        dx = (xx - cx) / r
        dy = (yy - cy) / r
        d = np.sqrt(dx * dx + dy * dy) + wobble * 0.35
        inside = d < 1
        dz = np.sqrt(np.clip(1 - d * d, 0, 1))
        z = dz * r + cy * 0.6
        front = inside & (z > depth)
        depth[front] = z[front]
        normal[front] = np.stack([dx, dy, dz], axis=-1)[front]
        edge = np.maximum(edge, np.clip((1 - d) * r / 5.0, 0, 1))
    light = np.asarray(light, dtype=np.float32)
    light = light / np.linalg.norm(light)
    facing = np.clip((normal * light).sum(axis=2), 0, 1)
    # Colour follows the height in the cloud (the low sun warms its underside);
    # each puff only modulates it, so the heap reads as one cloud.
    top = yy[edge > 0.12].min() if np.any(edge > 0.12) else 0
    bottom = yy[edge > 0.12].max() if np.any(edge > 0.12) else height
    v = np.clip((yy - top) / max(bottom - top, 1), 0, 1)
    colour = np.asarray(shadow, dtype=np.float32) * (1 - v[..., None]) + np.asarray(lit, dtype=np.float32) * v[..., None]
    colour = colour * (0.62 + 0.45 * facing)[..., None]
    fade = edge ** 0.9
    return np.clip(colour, 0, 255) * fade[..., None], edge > 0.12


def black_keyed(rgb, visible):
    """Makes every invisible pixel exactly black and no visible one black."""
    out = to_uint8(rgb)
    out[~visible] = 0
    dark = visible & np.all(out == 0, axis=2)
    out[dark] = (1, 1, 1)
    return out


def make_dust_cloud():
    rng = np.random.RandomState(31)
    puffs = [(64, 70, 30)]
    for _ in range(10):
        angle = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(18, 32)
        puffs.append((64 + r * math.cos(angle), 68 + r * math.sin(angle) * 0.85, rng.uniform(14, 24)))
    rgb, visible = render_puffs(128, 128, puffs, 32, (220, 184, 132), (246, 222, 176), (-0.5, -0.6, 0.7))
    # Dust is grainy: sand specks sprinkled through the cloud.
    grains = (rng.rand(128, 128) < 0.10) & visible
    rgb[grains] = rgb[grains] * 0.7 + np.array([70, 50, 30.0])
    bmpio.save_bmp(path("dust_cloud.bmp"), black_keyed(rgb, visible), 24)


def cloud_puffs(rows, seed):
    """Puffs of a cumulus, row by row from the base up: (centre y, half width,
    radius, count) per row, jittered; the game squashes the picture to half height."""
    rng = np.random.RandomState(seed)
    puffs = []
    for cy, half_width, radius, count in rows:
        for i in range(count):
            f = i / (count - 1) if count > 1 else 0.5
            puffs.append((64 + (f - 0.5) * 2 * half_width + rng.uniform(-4, 4),
                          cy + rng.uniform(-4, 4), radius + rng.uniform(-3, 3)))
    return puffs


def make_rolling_cloud():
    puffs = cloud_puffs([(108, 46, 17, 7), (84, 38, 21, 5), (58, 22, 24, 3), (34, 6, 22, 2)], seed=41)
    rgb, visible = render_puffs(128, 128, puffs, 42, (255, 178, 150), (150, 118, 178), (-0.35, -0.4, 0.85))
    bmpio.save_bmp(path("rolling_cloud.bmp"), black_keyed(rgb, visible), 8, key=BLACK)


def make_jump_cloud():
    puffs = cloud_puffs([(80, 46, 13, 7), (62, 36, 17, 5), (42, 20, 19, 3), (26, 4, 17, 2)], seed=51)
    rgb, visible = render_puffs(128, 96, puffs, 52, (255, 206, 222), (176, 164, 226), (-0.35, -0.4, 0.85))
    bmpio.save_bmp(path("jump_cloud.bmp"), black_keyed(rgb, visible), 8, key=BLACK)


# --- mirror ball ---------------------------------------------------------------------------------


def make_mirror_ball():
    size = 64
    scale = 4
    big = size * scale
    yy, xx = np.mgrid[0:big, 0:big].astype(np.float32)
    cx = cy = big / 2
    radius = 27.5 * scale
    nx = (xx - cx) / radius
    ny = (yy - cy) / radius
    rr = nx * nx + ny * ny
    inside = rr <= 1
    nz = np.sqrt(np.clip(1 - rr, 0, 1))
    # Facets: a latitude / longitude grid turned slightly towards the viewer.
    tilt = 0.35
    ty = ny * math.cos(tilt) - nz * math.sin(tilt)
    tz = ny * math.sin(tilt) + nz * math.cos(tilt)
    latitude = np.arcsin(np.clip(ty, -1, 1))
    longitude = np.arctan2(nx, tz)
    rows = 12
    lat_cell = (latitude / math.pi + 0.5) * rows
    lon_count = np.maximum(np.round(2 * rows * np.cos((np.floor(lat_cell) + 0.5) / rows * math.pi - math.pi / 2)), 4)
    lon_cell = (longitude / (2 * math.pi) + 0.5) * lon_count
    row_index = np.floor(lat_cell)
    col_index = np.floor(lon_cell)
    grout = (np.minimum(lat_cell - row_index, 1 - (lat_cell - row_index)) < 0.09) | \
            (np.minimum(lon_cell - col_index, 1 - (lon_cell - col_index)) < 0.09 * lon_count / rows)
    # Each facet mirrors a random bit of a disco room: mostly steel blue, some hot lights.
    facet_id = (row_index * 97 + col_index * 13).astype(np.int64) % 1021
    rng = np.random.RandomState(61)
    table = rng.rand(1021)
    hue_table = np.searchsorted([0.55, 0.75, 0.87, 1.0], rng.rand(1021))
    brightness = 0.6 + 0.45 * table[facet_id]
    light = np.clip(-0.55 * nx - 0.65 * ny + 0.5 * nz, 0, 1)
    shade = (0.45 + 0.8 * light) * brightness
    palette = np.array([[196, 204, 226], [150, 190, 255], [255, 150, 220], [120, 236, 255]], dtype=np.float32)
    colour = palette[hue_table[facet_id]] * shade[..., None]
    hot = table[facet_id] > 0.93
    colour[hot] = np.array([255, 250, 235])
    colour[grout] *= 0.35
    rim = np.clip((rr - 0.82) / 0.18, 0, 1)
    colour *= (1 - 0.45 * rim)[..., None]
    canvas = np.zeros((big, big, 3), dtype=np.float32)
    canvas[inside] = colour[inside]
    ball = canvas.reshape(size, scale, size, scale, 3).mean(axis=(1, 3))
    coverage = inside.astype(np.float32).reshape(size, scale, size, scale).mean(axis=(1, 3))
    # A faint violet glow around the ball fades into the black key.
    y, x = np.mgrid[0:size, 0:size].astype(np.float32)
    dist = np.hypot(x - 31.5, y - 31.5)
    glow = np.clip(1 - (dist - 27.5) / 4.0, 0, 1) * (dist > 27)
    rgb = ball + (1 - coverage[..., None]) * glow[..., None] * np.array([90, 60, 150.0])
    # Glint: a four-pointed sparkle on the upper left.
    gx, gy = 20.0, 19.0
    spark = np.exp(-np.abs(x - gx) / 1.0) * np.exp(-np.abs(y - gy) / 7.0) + \
        np.exp(-np.abs(y - gy) / 1.0) * np.exp(-np.abs(x - gx) / 7.0) + \
        1.2 * np.exp(-((x - gx) ** 2 + (y - gy) ** 2) / 6.0)
    rgb = rgb + np.clip(spark, 0, 1.2)[..., None] * 255
    visible = (coverage > 0.5) | (glow * (1 - coverage) > 0.18) | (spark > 0.25)
    bmpio.save_bmp(path("mirror_ball.bmp"), black_keyed(np.clip(rgb, 0, 255), visible), 8, key=BLACK)


# --- roadside post -------------------------------------------------------------------------------


def make_road_post():
    scale = 4
    width = height = 64
    canvas = new_canvas(width * scale, height * scale)
    left, right = 25 * scale, 39 * scale
    top = 5 * scale
    post = polygon_mask(width * scale, height * scale, [[(left, top + 7 * scale), (right, top + 7 * scale),
                                                        (right, height * scale), (left, height * scale)]])
    cap = ellipse_mask(width * scale, height * scale, (left, top, right, top + 14 * scale))
    body = np.maximum(post, cap)
    outline = grow(body, 1 * scale)
    paint(canvas, outline, OUTLINE)
    yy, xx = np.mgrid[0:height * scale, 0:width * scale].astype(np.float32)
    u = (xx - left) / (right - left)
    # Round post: light down the left third, dark towards the right edge.
    light = np.clip(1.15 - 1.6 * np.abs(u - 0.3), 0.45, 1.1)
    band = ((yy / scale - 14) // 9).astype(int) % 2 == 0
    red = np.array([226, 30, 46.0])
    white = np.array([244, 240, 236.0])
    colour = np.where(band[..., None], red, white) * light[..., None]
    colour = np.where((yy < 15 * scale)[..., None], red * light[..., None] * 0.95, colour)
    paint(canvas, body, np.clip(colour, 0, 255))
    reflector = polygon_mask(width * scale, height * scale, [[(28 * scale, 20 * scale), (36 * scale, 20 * scale),
                                                             (36 * scale, 28 * scale), (28 * scale, 28 * scale)]])
    paint(canvas, grow(reflector, 4), (60, 20, 10))
    paint(canvas, reflector, (255, 170, 40))
    paint(canvas, polygon_mask(width * scale, height * scale, [[(29 * scale, 21 * scale), (32 * scale, 21 * scale),
                                                               (32 * scale, 24 * scale), (29 * scale, 24 * scale)]]),
          (255, 240, 170))
    rgb = bmpio.reduce_hard(to_uint8(canvas), scale, MAGENTA)
    bmpio.save_bmp(path("road_post.bmp"), rgb, 24)


# --- road parallax strips ----------------------------------------------------------------------
# The strips tile left to right (three copies side by side), so every shape that
# crosses the right edge comes back in at the left: positions are taken modulo 320.


def wrapped_dx(x, centre, width=320):
    return (x - centre + width / 2) % width - width / 2


def make_rolling_sky():
    width, height = 320, 154
    yy, xx = np.mgrid[0:height, 0:width].astype(np.float32)
    # The strip hangs at screen y 100 over the dusk backdrop: its top matches the
    # backdrop there and it warms towards the sunset glow at the bottom.
    top = dusk_colour((100 * 256) / 480)
    stops = [(0, tuple(top)), (30, (108, 52, 134)), (62, (192, 82, 142)), (92, (240, 120, 126)),
             (122, (255, 160, 98)), (153, (255, 204, 124))]
    rgb = ramp(stops, yy)
    bands = 1 + 0.035 * np.sin(yy * 0.42) * np.clip(yy / 40, 0, 1)
    rgb = rgb * bands[..., None]
    rng = np.random.RandomState(71)
    for _ in range(14):
        cx = rng.uniform(0, width)
        cy = rng.uniform(22, 118)
        length = rng.uniform(40, 130)
        thick = rng.uniform(1.6, 4.2)
        dx = wrapped_dx(xx, cx) / (length / 2)
        sag = 0.8 * dx * dx * thick
        dy = (yy - cy - sag) / thick
        body = np.clip(1.2 - (dx * dx + dy * dy), 0, 1) * (np.abs(dx) < 1)
        base = ramp(stops, np.full_like(yy, cy))
        streak_dark = base * 0.62 + np.array([30, 10, 40.0])
        underside = np.clip(base * 1.15 + np.array([40, 30, 10.0]), 0, 255)
        lit = np.clip((dy + 0.2) * 1.5, 0, 1)[..., None]
        colour = streak_dark * (1 - lit) + underside * lit
        mix = np.clip(body * 1.6, 0, 0.85)[..., None]
        rgb = rgb * (1 - mix) + colour * mix
    image = to_uint8(rgb)
    # Dissolve the top rows into the key so the strip melts into the backdrop.
    fade = bayer(height, width) > (yy + 0.5) / 14.0
    image[fade] = MAGENTA
    bmpio.save_bmp(path("rolling_sky.bmp"), image, 8, key=MAGENTA, dither=0.6)


def ridge(width, base, terms, seed):
    return base + periodic_wave(width, terms, seed)


def make_rolling_hills():
    width, height = 320, 133
    yy, xx = np.mgrid[0:height, 0:width].astype(np.float32)
    far = ridge(width, 44, [(1, 7), (2, 6), (3, 4), (5, 2), (9, 1)], 81)
    near = ridge(width, 74, [(1, 6), (2, 8), (4, 4), (7, 2), (11, 1)], 82)
    rng = np.random.RandomState(83)
    # Clumps of trees along the near ridge.
    x = np.arange(width, dtype=np.float32)
    near_smooth = np.floor(near)[None, :]
    for _ in range(22):
        cx = rng.uniform(0, width)
        r = rng.uniform(2.0, 4.5)
        d = wrapped_dx(x, cx)
        near = np.minimum(near, np.where(np.abs(d) < r, near - np.sqrt(np.clip(r * r - d * d, 0, None)) * 1.3, near))
    far_top = np.floor(far)[None, :]
    near_top = np.floor(near)[None, :]
    rgb = np.zeros((height, width, 3), dtype=np.float32)
    depth_far = yy - far_top
    rgb[:] = ramp([(0, (150, 96, 160)), (3, (112, 84, 150)), (40, (70, 60, 118)), (90, (52, 46, 96))], depth_far)
    texture = fractal_noise(width, height, 16, 84, octaves=3, wrap_x=True)
    rgb *= (0.92 + 0.16 * texture)[..., None]
    depth_near = yy - near_smooth
    near_rgb = ramp([(0, (196, 140, 120)), (1.5, (58, 98, 96)), (12, (36, 76, 80)), (60, (22, 50, 60)),
                     (133, (16, 36, 48))], depth_near)
    trees = (yy >= near_top) & (yy < near_smooth + 1)
    tree_rgb = ramp([(0, (150, 120, 110)), (1, (40, 80, 76)), (6, (28, 62, 64))], yy - near_top)
    near_rgb[trees] = tree_rgb[trees]
    # Field edges follow the lie of the land a little below the crest.
    furrows = (np.sin((depth_near + 3 * np.sin(xx * 2 * math.pi * 3 / width)) * 0.55) > 0.93) & (depth_near > 6)
    near_rgb[furrows] *= 0.82
    near_rgb *= (0.9 + 0.2 * texture)[..., None]
    in_near = yy >= near_top
    rgb[in_near] = near_rgb[in_near]
    image = to_uint8(rgb)
    image[depth_far < 0] = MAGENTA
    bmpio.save_bmp(path("rolling_hills.bmp"), image, 8, key=MAGENTA, dither=0.4)


def city_blocks(rng, width, count_hint, tops, widths, gap):
    blocks = []
    x = rng.uniform(0, 10)
    while x < width - 4:
        w = rng.randint(*widths)
        if x + w > width + 0 and blocks:
            w = int(width - x) if width - x >= widths[0] else w
        blocks.append((int(x), w, rng.randint(*tops)))
        x += w + rng.randint(*gap)
    return blocks


def draw_building(image, lit_mask, x, w, top, body, rim, window_colours, window_rule, rng, roof):
    height, width = image.shape[:2]
    columns = [(x + i) % width for i in range(w)]
    for i, col in enumerate(columns):
        image[top:, col] = body
        if i == 0:
            image[top:, col] = np.array(body) * 0.85
    for col in columns:
        image[top, col] = rim
    if roof == "antenna" and w > 6:
        col = columns[w // 2]
        image[top - 9:top, col] = body
        image[top - 10, col] = (255, 60, 60)
    elif roof == "step" and w > 10:
        inner = columns[3:w - 3]
        for col in inner:
            image[top - 5:top, col] = body
            image[top - 5, col] = rim
    elif roof == "spire" and w > 8:
        mid = w // 2
        for i, col in enumerate(columns):
            rise = max(0, 6 - abs(i - mid) * 2)
            if rise:
                image[top - rise:top, col] = body
                image[top - rise, col] = rim
    spacing_x, spacing_y, win_w, win_h = window_rule
    for wy in range(top + 3, height - 6, spacing_y):
        for i in range(2, w - win_w - 1, spacing_x):
            if rng.rand() < 0.42:
                colour = window_colours[rng.randint(len(window_colours))]
                for dx in range(win_w):
                    col = columns[i + dx]
                    image[wy:wy + win_h, col] = colour
                    lit_mask[wy:wy + win_h, col] = True


def make_rolling_city():
    width, height = 320, 200
    rng = np.random.RandomState(91)
    image = np.zeros((height, width, 3), dtype=np.float32)
    image[:] = MAGENTA
    lit = np.zeros((height, width), dtype=bool)
    warm = [(255, 214, 120), (255, 180, 90), (255, 236, 170), (140, 210, 255)]
    dim = [(150, 120, 120), (200, 160, 110)]
    roofs = ["flat", "antenna", "step", "spire", "flat"]
    # Back row: tall, hazy towers; front row: lower, darker blocks.
    for x, w, top in city_blocks(rng, width, 0, (34, 78), (10, 24), (2, 14)):
        draw_building(image, lit, x, w, top, (66, 52, 104), (150, 96, 150), dim + warm[:1], (3, 4, 1, 2), rng,
                      roofs[rng.randint(len(roofs))])
    for x, w, top in city_blocks(rng, width, 0, (70, 108), (14, 34), (0, 5)):
        draw_building(image, lit, x, w, top, (34, 28, 64), (120, 76, 120), warm, (4, 5, 2, 2), rng,
                      roofs[rng.randint(len(roofs))])
    # Low houses fill the gaps at street level, so nothing behind shows through there.
    roofline = 104 - np.abs(((np.arange(width) + 3) % 12) - 6) * 0.8 - 3 * (np.arange(width) // 12 % 3 == 1)
    for col in range(width):
        for row in range(int(roofline[col]), height):
            if np.all(image[row, col] == MAGENTA):
                image[row, col] = (28, 24, 54)
        if rng.rand() < 0.18:
            row = int(roofline[col]) + 5 + rng.randint(0, 10)
            image[row:row + 2, col] = warm[rng.randint(2)]
            lit[row:row + 2, col] = True
    # Street level: a dark band with a chain of street lamps.
    image[134:, :] = (20, 18, 40)
    lit[134:, :] = False
    for col in range(3, width, 16):
        image[128:134, col] = (60, 50, 70)
        image[127, col - 1:col + 2] = (255, 230, 150)
    shade = ramp([(0, (1.0, 1.0, 1.0)), (120, (1.0, 1.0, 1.0)), (200, (0.55, 0.55, 0.6))],
                 np.arange(height, dtype=np.float32))
    keyed = np.all(image == MAGENTA, axis=2)
    image = image * np.where(lit[..., None], 1.0, shade[:, None, :])
    image[keyed] = MAGENTA
    bmpio.save_bmp(path("rolling_city.bmp"), to_uint8(image), 8, key=MAGENTA)


# --- mountain run ----------------------------------------------------------------------------------
# The athlete's wheels roll along y = 360 - (x - 33) / 5; the slope's surface is
# drawn exactly there. The airship drifts at y 20..92 between x 50 and 585, so the
# peaks there stay low, and the texts sit at x 450..640, y 270..400 over calm ground.


def slope_y(x):
    return 360.0 - (np.asarray(x, dtype=np.float32) - 33.0) / 5.0


def make_mountain_backdrop():
    width, height = 643, 403
    yy, xx = np.mgrid[0:height, 0:width].astype(np.float32)
    sky = ramp([(0, (14, 16, 60)), (70, (34, 30, 100)), (140, (104, 50, 134)), (190, (214, 96, 138)),
                (230, (255, 150, 104)), (260, (255, 196, 120))], yy)
    rgb = sky.copy()
    # Setting sun, low over the far range, with a soft halo.
    sun_x, sun_y, sun_r = 170.0, 196.0, 34.0
    d = np.hypot(xx - sun_x, yy - sun_y)
    halo = np.exp(-np.clip(d - sun_r, 0, None) / 40.0) * 0.45
    rgb = rgb + halo[..., None] * np.array([255, 170, 90.0]) * (1 - rgb / 300.0)
    disc = np.clip(sun_r + 0.5 - d, 0, 1)
    sun_colour = ramp([(sun_y - sun_r, (255, 240, 160)), (sun_y + sun_r, (255, 150, 70))], yy)
    # Thin dark slots across the lower half of the sun: a touch of arcade sunset.
    slots = (yy > sun_y + 2) & (((yy - sun_y) % 9) < (1 + (yy - sun_y) / 14))
    disc = disc * ~slots
    rgb = rgb * (1 - disc[..., None]) + sun_colour * disc[..., None]
    # A few thin cloud streaks, kept out of the airship's lane.
    rng = np.random.RandomState(101)
    for cx, cy, length in ((120, 122, 150), (400, 110, 190), (560, 140, 120), (300, 160, 110)):
        dx = (xx - cx) / (length / 2)
        dy = (yy - cy) / 2.6
        body = np.clip(1 - dx * dx - dy * dy, 0, 1)
        streak = ramp([(cy - 3, (160, 80, 150)), (cy + 3, (255, 170, 140))], yy)
        rgb = rgb * (1 - body[..., None] * 0.7) + streak * body[..., None] * 0.7
    x = np.arange(width, dtype=np.float32)
    # Far range: hazy violet, peaks below y 120 in the airship's lane, one taller peak at the right.
    far = 170 + periodic_wave(width, [(2, 8), (3, 6), (13, 2)], 102)
    rng_peaks = np.random.RandomState(107)
    for px in np.linspace(20, 600, 11):
        px += rng_peaks.uniform(-15, 15)
        far = np.minimum(far, 150 + rng_peaks.uniform(-8, 14) + np.abs(x - px) * rng_peaks.uniform(0.45, 0.8))
    # One tall, jagged peak at the right, outside the airship's lane.
    jag = periodic_wave(width, [(31, 2.0), (57, 1.2)], 108)
    far = np.minimum(far, 66 + np.abs(x - 618) * 1.15 + jag)
    far_depth = yy - far[None, :]
    snow_line = 104 + periodic_wave(width, [(40, 3.0), (73, 2.0)], 109)[None, :]
    snow = (far_depth >= 0) & (yy < snow_line) | (far_depth >= 0) & (far_depth < 3) & (far[None, :] < 150)
    far_rgb = ramp([(0, (170, 110, 170)), (2, (120, 86, 150)), (60, (92, 70, 130))], far_depth)
    far_rgb[snow] = ramp([(0, (255, 220, 230)), (10, (210, 170, 210))], far_depth)[snow]
    ridge_light = np.clip((np.gradient(far) * -1.2) + 0.5, 0.75, 1.15)
    far_rgb = far_rgb * ridge_light[None, :, None]
    rgb = np.where((far_depth >= 0)[..., None], far_rgb, rgb)
    # Near range: darker blue-green foothills.
    near = 226 + periodic_wave(width, [(2, 7), (5, 6), (9, 3)], 103)
    # Treetops along the foothills' crest.
    near = near - np.abs(np.sin(x * 0.55)) * 2.5 - np.abs(np.sin(x * 0.23 + 1)) * 2.0
    near_depth = yy - near[None, :]
    near_rgb = ramp([(0, (120, 120, 150)), (1.5, (52, 82, 104)), (40, (34, 62, 82))], near_depth)
    noise = fractal_noise(width, height, 14, 104, octaves=3)
    near_rgb *= (0.9 + 0.2 * noise)[..., None]
    rgb = np.where((near_depth >= 0)[..., None], near_rgb, rgb)
    # The slope: a lit grass edge on the wheels' line, turf below, darker earth deeper.
    surface = slope_y(x)[None, :]
    depth = yy - surface
    turf = ramp([(0, (190, 236, 96)), (2, (112, 196, 64)), (5, (70, 156, 52)), (30, (44, 118, 48)),
                 (80, (30, 86, 44)), (170, (22, 62, 40))], depth)
    grass_noise = fractal_noise(width, height, 6, 105, octaves=2)
    patches = fractal_noise(width, height, 40, 106, octaves=2)
    turf *= (0.9 + 0.12 * grass_noise + 0.1 * (patches - 0.5))[..., None]
    # Mown stripes parallel to the surface; both they and the turf darken smoothly
    # towards the lower right, where the round and the score are written.
    calm = np.clip((xx - 380) / 80, 0, 1) * np.clip((yy - 240) / 40, 0, 1)
    stripes = (np.floor(depth / 10) % 2 == 0) & (depth > 6)
    turf *= (1 + 0.06 * stripes * (1 - calm))[..., None]
    turf *= (1 - 0.18 * calm)[..., None]
    coverage = np.clip(depth + 0.5, 0, 1)[..., None]
    rgb = rgb * (1 - coverage) + turf * coverage
    # Flowers and tufts on the lower slope, away from the texts and the wheels' line.
    for _ in range(140):
        fx = rng.uniform(0, 430)
        fy = float(slope_y(fx)) + rng.uniform(8, 120)
        if fy >= height - 1:
            continue
        colour = [(255, 240, 120), (255, 150, 200), (240, 240, 255)][rng.randint(3)]
        ix, iy = int(fx), int(fy)
        rgb[iy, ix] = colour
        rgb[iy + 1, ix] = np.array(colour) * 0.6
    for _ in range(90):
        fx = rng.uniform(0, width)
        top = float(slope_y(fx))
        ix = int(fx)
        if ix >= width - 1:
            continue
        iy = int(top) + rng.randint(6, 60)
        if iy < height - 3 and not (fx > 420 and iy > 250):
            rgb[iy - 2:iy, ix] = (130, 204, 80)
            rgb[iy - 1:iy, ix + 1] = (100, 180, 70)
    draw_goal(rgb)
    bmpio.save_bmp(path("mountain_backdrop.bmp"), to_uint8(rgb), 24)


def draw_goal(rgb):
    """Two poles on the slope's top with a red banner reading GOAL between them."""
    scale = 4
    x0, x1 = 500, 604
    width, height = 120 * scale, 140 * scale
    ox, oy = 492, 128
    canvas = new_canvas(width, height)

    def local(points):
        return [((px - ox) * scale, (py - oy) * scale) for px, py in points]

    poles = []
    for px in (x0, x1):
        ground = float(slope_y(px + 3))
        poles.append(local([(px, 136), (px + 5, 136), (px + 5, ground + 2), (px, ground + 2)]))
    pole_mask = polygon_mask(width, height, poles)
    knobs = [ellipse_mask(width, height, ((px - 1 - ox) * scale, (131 - oy) * scale, (px + 6 - ox) * scale,
                                          (138 - oy) * scale)) for px in (x0, x1)]
    top, bottom = 146, 180
    cloth = local([(x0 + 5, top), (x1, top), (x1, bottom + 1), ((x0 + x1) / 2 + 2, bottom + 4), (x0 + 5, bottom + 1)])
    cloth_mask = polygon_mask(width, height, [cloth])
    paint(canvas, grow(np.maximum(np.maximum(pole_mask, cloth_mask), np.maximum(*knobs)), scale), OUTLINE)
    yy, xx = np.mgrid[0:height, 0:width].astype(np.float32)
    u = (xx / scale + ox)
    pole_colour = np.where((((u - x0) % (x1 - x0)) < 2)[..., None], np.array([255, 255, 255.0]),
                           np.array([196, 196, 214.0]))
    paint(canvas, pole_mask, pole_colour)
    for knob in knobs:
        paint(canvas, knob, (255, 210, 70))
    wave = np.sin((u - x0) * 0.12) * 0.12
    red = ramp([(top, (255, 70, 60)), (bottom, (170, 20, 40))], yy / scale + oy)
    paint(canvas, cloth_mask, red * (1 + wave)[..., None])
    # Chequered strips along the top and the bottom edge of the cloth.
    v = yy / scale + oy
    checks = ((np.floor((u - x0) / 4) + np.floor((v - top) / 4)) % 2 == 0)
    strip = ((v >= top) & (v < top + 4)) | ((v >= bottom - 4) & (v < bottom))
    paint(canvas, cloth_mask * strip, np.where(checks[..., None], np.array([250, 250, 250.0]),
                                                np.array([24, 20, 30.0])))
    unit = 3.0
    text_w = text_width("GOAL", unit, gap=0.9)
    tx = (x0 + 5 + x1) / 2 - text_w / 2
    outlines, holes = text_polygons("GOAL", tx, top + 6.5, unit, gap=0.9)
    letters = polygon_mask(width, height, [local(p) for p in outlines], [local(h) for h in holes])
    paint(canvas, grow(letters, scale), OUTLINE)
    gold = ramp([(top + 6, (255, 250, 190)), (top + 14, (255, 214, 60)), (top + 27, (230, 130, 20))], v)
    paint(canvas, letters, gold)
    small = bmpio.reduce_soft(to_uint8(canvas), scale).astype(np.float32)
    coverage = canvas[..., 3].reshape(height // scale, scale, width // scale, scale).mean(axis=(1, 3)) / 255.0
    region = rgb[oy:oy + height // scale, ox:ox + width // scale]
    # reduce_soft averaged the transparent subpixels in as black; undo that weighting.
    colour = small / np.maximum(coverage[..., None], 1e-3)
    region[:] = region * (1 - coverage[..., None]) + np.clip(colour, 0, 255) * coverage[..., None]


def make_airship():
    width, height, scale = 185, 72, 4
    W, H = width * scale, height * scale
    canvas = new_canvas(W, H)
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    cx, cy, rx, ry = 104 * scale, 29 * scale, 76 * scale, 24 * scale

    def s(points):
        return [(px * scale, py * scale) for px, py in points]

    envelope = ellipse_mask(W, H, (cx - rx, cy - ry, cx + rx, cy + ry))
    fins = polygon_mask(W, H, [s([(48, 18), (22, 3), (10, 3), (18, 24)]), s([(48, 40), (22, 56), (10, 56), (18, 34)]),
                               s([(52, 27), (8, 25), (6, 33), (52, 33)])])
    gondola = polygon_mask(W, H, [s([(84, 52), (128, 52), (124, 62), (116, 66), (92, 66), (86, 62)])])
    struts = polygon_mask(W, H, [s([(92, 50), (94, 50), (96, 54), (94, 54)]), s([(118, 50), (120, 50), (118, 54),
                                                                                  (116, 54)])])
    prop = polygon_mask(W, H, [s([(78, 54), (80, 54), (80, 64), (78, 64)]), s([(80, 58), (85, 58), (85, 60), (80, 60)])])
    body = np.maximum.reduce([envelope, fins, gondola, struts, prop])
    paint(canvas, grow(body, scale + 2), OUTLINE)
    # Fins: red with a light leading edge.
    fin_colour = ramp([(0, (255, 90, 80)), (30 * scale, (200, 30, 50)), (60 * scale, (120, 16, 40))], yy)
    paint(canvas, fins, fin_colour)
    paint(canvas, shrink(fins, 2) * (xx > 40 * scale) * 0 + fins * (np.abs(yy - 30 * scale) < 2 * scale) *
          (xx < 50 * scale), (110, 12, 36))
    # Envelope: silver, lit from above with a warm dusk glow on the underside.
    nx = (xx - cx) / rx
    ny = (yy - cy) / ry
    nz = np.sqrt(np.clip(1 - nx * nx - ny * ny, 0, 1))
    light = np.clip(-0.2 * nx - 0.75 * ny + 0.6 * nz, 0, 1)
    under = np.clip(ny * 1.2, 0, 1)
    silver = np.array([110, 116, 150.0]) + light[..., None] * np.array([150, 146, 110.0])
    silver = silver * (1 - under[..., None] * 0.5) + under[..., None] * np.array([230, 120, 110.0]) * 0.5
    # Panel seams running along the hull.
    seams = (np.abs(np.sin(np.arcsin(np.clip(ny, -1, 1)) * 3.2)) < 0.05) |             (np.abs(np.sin(np.arcsin(np.clip(nx, -1, 1)) * 6.5)) < 0.035)
    silver[seams] *= 0.8
    paint(canvas, envelope, np.clip(silver, 0, 255))
    # Banner on the hull: a red band with yellow block letters.
    band = polygon_mask(W, H, [s([(64, 19), (150, 19), (150, 38), (64, 38)])]) * envelope
    band_colour = ramp([(19 * scale, (255, 60, 70)), (38 * scale, (150, 14, 40))], yy)
    paint(canvas, grow(band, 3) * envelope, (60, 8, 24))
    paint(canvas, band, band_colour)
    unit = 2.0
    tx = 107 - text_width("ZUB", unit, gap=0.8) / 2
    outlines, holes = text_polygons("ZUB", tx, 21.5, unit, gap=0.8)
    letters = polygon_mask(W, H, [s(p) for p in outlines], [s(h) for h in holes])
    paint(canvas, grow(letters, 3), (60, 8, 24))
    paint(canvas, letters, ramp([(21 * scale, (255, 250, 190)), (35 * scale, (255, 180, 40))], yy))
    # Gondola with lit windows, struts and a small propeller at its back.
    paint(canvas, gondola, ramp([(52 * scale, (96, 90, 130)), (66 * scale, (44, 40, 70))], yy))
    for wx in range(90, 122, 7):
        paint(canvas, polygon_mask(W, H, [s([(wx, 55), (wx + 4, 55), (wx + 4, 59), (wx, 59)])]), (255, 220, 120))
    paint(canvas, struts, (70, 70, 96))
    paint(canvas, prop, (190, 190, 210))
    rgb = bmpio.reduce_hard(to_uint8(canvas), scale, MAGENTA)
    bmpio.save_bmp(path("airship.bmp"), rgb, 24)


# --- long jump street ------------------------------------------------------------------------------
# Street x 0..1500 scrolls past; the wheels touch at street y 355, the take-off board
# is at x 710..790 and the sand pit at x 1000..1500. The sky is the key colour.

TRACK_TOP = 292          # far edge of the running track
RUNWAY_TOP = 342         # the runway lane the athlete uses; wheels at 355
RUNWAY_BOTTOM = 372
KERB_BOTTOM = 376
BOARD = (710, 790)
PIT = (1000, 1500)
PIT_TOP, PIT_BOTTOM = 336, 380
# Behind the result texts. Once the athlete has flown, the street stands scrolled by about 800,
# and the long jump writes the distance and "CONTEST FINISHED" at screen y 340..370 and the
# score and "PRESS MOUSE" at 380..410 (street y 270..340), from screen x 130 to 610 (street x
# 930 to 1410). From the board edge before that to the end the wall is a plain hoarding and
# the lane lines fade, so the letters stand on a calm surface.
CALM_FROM = 864


def street_city(image, rng):
    """Towers with lit windows behind the stadium, a continuous skyline."""
    width = image.shape[1]
    warm = [(255, 214, 120), (255, 180, 90), (255, 238, 180), (150, 214, 255)]
    x = -10
    while x < width:
        w = rng.randint(26, 64)
        top = rng.randint(110, 190)
        if rng.rand() < 0.2:
            top = rng.randint(86, 120)
        body = np.array([40, 32, 74.0]) * rng.uniform(0.85, 1.15)
        x0, x1 = max(x, 0), min(x + w, width)
        image[top:, x0:x1] = body
        image[top:, x0:min(x0 + 2, x1)] = body * 0.8
        image[top, x0:x1] = (150, 90, 140)
        roof = rng.randint(4)
        if roof == 1 and x1 - x0 > 12:
            mid = (x0 + x1) // 2
            image[top - 14:top, mid] = body
            image[top - 15, mid] = (255, 70, 70)
        elif roof == 2 and x1 - x0 > 20:
            image[top - 8:top, x0 + 5:x1 - 5] = body
            image[top - 8, x0 + 5:x1 - 5] = (150, 90, 140)
        for wy in range(top + 5, 250, 7):
            for wx in range(x0 + 4, x1 - 4, 6):
                if rng.rand() < 0.4:
                    image[wy:wy + 3, wx:wx + 2] = warm[rng.randint(len(warm))]
        x += w + rng.randint(-6, 8)


def floodlight(image, x, top, ground):
    """A lattice mast with a bank of lamps, glowing warm."""
    image[top + 18:ground, x - 2:x + 3] = (46, 40, 70)
    for y in range(top + 20, ground, 6):
        image[y, x - 2:x + 3] = (90, 80, 110)
    image[top:top + 18, x - 16:x + 17] = (30, 26, 48)
    for row in range(3):
        for col in range(6):
            ly, lx = top + 2 + row * 5, x - 14 + col * 5
            image[ly:ly + 3, lx:lx + 4] = (255, 250, 220)
            image[ly + 3, lx:lx + 4] = (255, 200, 120)


def ad_board(width, height, style, rng):
    """One advertising panel of the stadium wall, drawn at four times size."""
    scale = 4
    canvas = new_canvas(width * scale, height * scale, (0, 0, 0))
    yy, xx = np.mgrid[0:height * scale, 0:width * scale].astype(np.float32)
    backgrounds = [((30, 60, 170), (10, 24, 90)), ((220, 40, 50), (120, 10, 30)), ((250, 200, 40), (190, 110, 10)),
                   ((40, 160, 90), (10, 80, 50))]
    top_colour, bottom_colour = backgrounds[style % len(backgrounds)]
    paint(canvas, np.ones_like(yy), ramp([(0, top_colour), (height * scale, bottom_colour)], yy))
    if style % 3 == 0:
        unit = (height - 8) / 7.0
        tx = width / 2 - text_width("ZUB", unit) / 2
        outlines, holes = text_polygons("ZUB", tx, 4, unit, slant=0.25)
        sized = [[(px * scale, py * scale) for px, py in p] for p in outlines]
        cut = [[(px * scale, py * scale) for px, py in p] for p in holes]
        letters = polygon_mask(width * scale, height * scale, sized, cut)
        paint(canvas, grow(letters, 3), (20, 10, 30))
        paint(canvas, letters, ramp([(4 * scale, (255, 255, 230)), (height * scale, (255, 190, 60))], yy))
    elif style % 3 == 1:
        for k in range(5):
            band = (np.abs(xx - (k * 0.25 * width * scale) - yy * 0.8) < 2.5 * scale)
            paint(canvas, band, (255, 255, 255))
    else:
        ring = np.hypot(xx - width * scale / 2, yy - height * scale / 2)
        paint(canvas, (ring < height * scale * 0.38), (255, 255, 240))
        paint(canvas, (ring < height * scale * 0.24), top_colour)
    return bmpio.reduce_soft(to_uint8(canvas), scale).astype(np.float32)


def make_street():
    width, height = 1500, 385
    rng = np.random.RandomState(121)
    image = np.zeros((height, width, 3), dtype=np.float32)
    image[:] = MAGENTA
    street_city(image, rng)
    # Everything from here down is opaque: a low block of buildings under the towers.
    image[214:, :] = np.where(np.all(image[214:] == MAGENTA, axis=2)[..., None], (34, 28, 62), image[214:])
    for fx in (260, 1180):
        floodlight(image, fx, 62, 246)
    yy, xx = np.mgrid[0:height, 0:width].astype(np.float32)
    noise = fractal_noise(width, height, 3, 122, octaves=2)
    # Grandstand: rows of spectators behind a rail.
    stand = (yy >= 236) & (yy < 266)
    image[stand] = ramp([(236, (52, 44, 86)), (266, (30, 26, 54))], yy)[stand]
    shirts = np.array([(230, 60, 60), (60, 120, 230), (250, 220, 80), (240, 240, 240), (90, 200, 120),
                       (240, 130, 200)], dtype=np.float32)
    for row_y in range(240, 264, 6):
        for sx in range(rng.randint(0, 3), width, 4):
            if rng.rand() < 0.8:
                shade = 0.55 + 0.25 * (row_y - 240) / 24
                image[row_y + 2:row_y + 5, sx:sx + 3] = shirts[rng.randint(len(shirts))] * shade
                image[row_y:row_y + 2, sx + 1] = np.array([220, 170, 130.0]) * shade
    image[234:237, :] = (150, 150, 180)
    # Wall of advertising boards.
    image[266:268, :] = (20, 16, 34)
    x = 0
    style = 0
    while x < CALM_FROM:
        w = 96
        board = ad_board(w, 22, style, rng)
        x1 = min(x + w, CALM_FROM)
        image[268:290, x:x1] = board[:, :x1 - x] * 0.82
        image[268:290, x1 - 1:x1] = (20, 16, 34)
        x += w
        style += 1
    # The plain hoarding: a dark padded wall, its panels told apart only by faint seams.
    calm = (yy >= 268) & (yy < 290) & (xx >= CALM_FROM)
    hoarding = ramp([(268, (46, 40, 84)), (279, (38, 33, 72)), (290, (28, 24, 54))], yy)
    image[calm] = (hoarding * (0.97 + 0.06 * noise)[..., None])[calm]
    image[268, CALM_FROM:] = (60, 54, 100)
    for seam in range(CALM_FROM + 95, width, 96):
        image[268:290, seam] = (32, 28, 62)
    image[290:TRACK_TOP, :] = (20, 16, 34)
    # Running track: red tartan with lane lines spaced wider towards the viewer.
    track = (yy >= TRACK_TOP) & (yy < KERB_BOTTOM)
    tartan = ramp([(TRACK_TOP, (150, 58, 58)), (RUNWAY_BOTTOM, (206, 86, 64))], yy)
    tartan *= (0.9 + 0.2 * noise)[..., None]
    image[track] = tartan[track]
    line = np.array([236, 226, 232.0])
    for lane_y, thickness in ((TRACK_TOP, 1), (299, 1), (307, 1), (316, 1), (326, 2), (RUNWAY_TOP - 3, 2)):
        lane = line * (0.75 + 0.25 * (lane_y - TRACK_TOP) / 50)
        image[lane_y:lane_y + thickness, :CALM_FROM] = lane
        # Behind the texts the lines fade into the tartan over a few metres.
        fade = np.clip((xx[0, CALM_FROM:] - CALM_FROM) / 60.0, 0.0, 1.0)[:, None]
        weight = 1.0 - 0.85 * fade
        for row in range(lane_y, lane_y + thickness):
            image[row, CALM_FROM:] = lane * weight + image[row, CALM_FROM:] * (1.0 - weight)
    # The runway: a slightly lighter lane with arrows of run-up marks before the board.
    runway = (yy >= RUNWAY_TOP) & (yy < RUNWAY_BOTTOM)
    image[runway] = (ramp([(RUNWAY_TOP, (176, 76, 64)), (RUNWAY_BOTTOM, (222, 102, 74))], yy) *
                     (0.9 + 0.2 * noise)[..., None])[runway]
    image[RUNWAY_BOTTOM - 1:RUNWAY_BOTTOM, :] = line
    for mark in range(100, BOARD[0] - 40, 100):
        image[RUNWAY_TOP + 2:RUNWAY_TOP + 5, mark:mark + 10] = line * 0.9
    # Kerb and a strip of grass at the front.
    image[RUNWAY_BOTTOM:KERB_BOTTOM, :] = (196, 196, 210)
    image[KERB_BOTTOM - 1, :] = (120, 120, 140)
    grass = ramp([(KERB_BOTTOM, (70, 140, 60)), (height, (40, 96, 44))], yy)
    front = yy >= KERB_BOTTOM
    image[front] = (grass * (0.85 + 0.3 * noise)[..., None])[front]
    # Take-off board: white, flush with the runway, a plasticine strip at its far edge.
    b0, b1 = BOARD
    board_top, board_bottom = RUNWAY_TOP + 3, RUNWAY_BOTTOM - 9
    image[board_top - 1:board_bottom + 1, b0 - 1:b1 + 1] = (90, 40, 40)
    image[board_top:board_bottom, b0:b1] = ramp([(board_top, (200, 200, 212)), (board_bottom, (244, 242, 236))],
                                                yy[board_top:board_bottom, b0:b1])
    image[board_bottom - 1, b0:b1] = (170, 164, 170)
    image[board_top:board_bottom, b1 - 7:b1] = (60, 170, 90)
    image[board_top:board_bottom, b1 - 8] = (30, 90, 50)
    for flag_x in (b0 - 8, b1 + 6):
        image[RUNWAY_TOP - 22:RUNWAY_TOP + 4, flag_x:flag_x + 2] = (230, 230, 240)
        image[RUNWAY_TOP - 22:RUNWAY_TOP - 13, flag_x + 2:flag_x + 12] = (255, 220, 40)
        image[RUNWAY_TOP - 22:RUNWAY_TOP - 13, flag_x + 2:flag_x + 3] = (30, 20, 30)
        image[RUNWAY_TOP - 22, flag_x + 2:flag_x + 12] = (30, 20, 30)
        image[RUNWAY_TOP - 14, flag_x + 2:flag_x + 12] = (30, 20, 30)
        image[RUNWAY_TOP - 22:RUNWAY_TOP - 13, flag_x + 11] = (30, 20, 30)
    # Sand pit: a frame of timber with raked, grainy sand.
    p0, p1 = PIT
    frame = (xx >= p0 - 6) & (yy >= PIT_TOP - 4) & (yy < PIT_BOTTOM + 4)
    image[frame] = (120, 84, 60)
    edge_light = frame & ((yy < PIT_TOP - 2) | (xx < p0 - 3))
    image[edge_light] = (176, 130, 90)
    pit = (xx >= p0) & (yy >= PIT_TOP) & (yy < PIT_BOTTOM)
    sand = ramp([(PIT_TOP, (196, 150, 100)), (PIT_TOP + 6, (232, 192, 128)), (PIT_BOTTOM, (246, 214, 150))], yy)
    grain = np.random.RandomState(123).rand(height, width)
    rake = 0.05 * np.sin((yy - PIT_TOP) * 1.6 + np.sin(xx * 0.02) * 2)
    sand = sand * (0.9 + 0.15 * noise + rake + 0.08 * (grain > 0.85) - 0.08 * (grain < 0.1))[..., None]
    image[pit] = sand[pit]
    # Distance marks every metre on the front timber of the pit (the back edge lies under the
    # score text, so nothing stands up there).
    for peg in range(p0 + 60, p1, 100):
        image[PIT_BOTTOM:PIT_BOTTOM + 4, peg:peg + 3] = (240, 240, 250)
        image[PIT_BOTTOM:PIT_BOTTOM + 2, peg:peg + 3] = (230, 50, 50)
        image[PIT_BOTTOM:PIT_BOTTOM + 4, peg + 3] = (60, 50, 70)
    bmpio.save_bmp(path("street.bmp"), to_uint8(image), 24)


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


MAKERS = {
    "sky_gradient": make_sky_gradient,
    "dusk_gradient": make_dusk_gradient,
    "star_sheet": make_star_sheet,
    "power_bar": make_power_bar,
    "dust_cloud": make_dust_cloud,
    "rolling_cloud": make_rolling_cloud,
    "jump_cloud": make_jump_cloud,
    "mirror_ball": make_mirror_ball,
    "road_post": make_road_post,
    "rolling_sky": make_rolling_sky,
    "rolling_hills": make_rolling_hills,
    "rolling_city": make_rolling_city,
    "mountain_backdrop": make_mountain_backdrop,
    "airship": make_airship,
    "street": make_street,
    "title_panel": make_title_panel,
}


def main(names):
    os.makedirs(IMAGES, exist_ok=True)
    for name in names or list(MAKERS):
        MAKERS[name]()
        print("wrote", name)


if __name__ == "__main__":
    main(sys.argv[1:])
