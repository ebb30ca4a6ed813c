"""The road roll's pictures: the dusk backdrop, the roadside post and the three parallax
strips (sky, hills, city)."""

import math

import numpy as np

import bmpio
from scenery_kit import (
    OUTLINE, bayer, ellipse_mask, fractal_noise, grow, new_canvas, paint, path, periodic_wave, polygon_mask, ramp,
    to_uint8)

MAGENTA = bmpio.MAGENTA


# The dusk backdrop of the road: night blue at the top, purple, then grey-green
# from row 160 (below the horizon, where the road's gaps let it show).
DUSK_STOPS = [(0, (10, 12, 46)), (40, (30, 28, 90)), (90, (84, 44, 122)), (130, (142, 70, 136)),
              (152, (160, 92, 128)), (160, (104, 118, 96)), (255, (72, 86, 68))]


def dusk_colour(row):
    return ramp(DUSK_STOPS, row)


def make_dusk_gradient():
    column = dusk_colour(np.arange(256, dtype=np.float32))
    image = np.repeat(column[:, None, :], 4, axis=1)
    bmpio.save_bmp(path("dusk_gradient.bmp"), to_uint8(image), 8, dither=0.5)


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
