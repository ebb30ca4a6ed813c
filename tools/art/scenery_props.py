"""The small pictures of the scenery: the flakes of the name entry, the soft clouds on black
(dust, road roll, long jump) and the mirror ball of the high-score table."""

import math

import numpy as np

import bmpio
from scenery_kit import fractal_noise, path, to_uint8

MAGENTA = bmpio.MAGENTA
BLACK = bmpio.BLACK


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
