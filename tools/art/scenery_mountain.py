"""The mountain run's pictures: the slope with its goal banner, the airship and the power
scale of the gauge."""

import numpy as np

import bmpio
from scenery_kit import (
    OUTLINE, ellipse_mask, fractal_noise, grow, new_canvas, paint, path, periodic_wave, polygon_mask, ramp, shrink,
    text_polygons, text_width, to_uint8)

MAGENTA = bmpio.MAGENTA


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
