"""The long jump's pictures: the sky gradient and the street with its track, board and sand pit."""

import numpy as np

import bmpio
from scenery_kit import (
    fractal_noise, grow, new_canvas, paint, path, polygon_mask, ramp, text_polygons, text_width, to_uint8)

MAGENTA = bmpio.MAGENTA


# The long jump sky: dark blue above and below, pink where the street's skyline is.
SKY_STOPS = [(0, (10, 14, 54)), (40, (32, 30, 100)), (74, (110, 54, 140)), (104, (236, 120, 158)),
             (150, (246, 134, 160)), (188, (110, 54, 132)), (225, (34, 30, 92)), (255, (12, 14, 50))]


def make_sky_gradient():
    column = ramp(SKY_STOPS, np.arange(256, dtype=np.float32))
    image = np.repeat(column[:, None, :], 4, axis=1)
    bmpio.save_bmp(path("sky_gradient.bmp"), to_uint8(image), 24)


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
