"""Mock screens for judging the scenery: puts the pictures together roughly where the
game draws them (road, mountain, long jump, title, high-score) and writes PNGs.

Run: /usr/bin/python3 tools/art/scenery_preview.py [output directory]"""

import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

IMAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "images")
MAGENTA = np.array([255, 0, 255], dtype=np.uint8)


def load(name):
    file = os.path.join(IMAGES, name)
    if not os.path.exists(file):
        return None
    return np.asarray(Image.open(file).convert("RGB"), dtype=np.uint8)


def screen():
    return np.zeros((480, 640, 3), dtype=np.uint8)


def blit(target, image, x, y, key=None, alpha=255, size=None):
    """Draws `image` at (x, y), optionally stretched to `size`, keyed and blended."""
    if image is None:
        return
    if size is not None:
        w, h = size
        flip = w < 0
        image = np.asarray(Image.fromarray(image).resize((abs(w), abs(h)), Image.BILINEAR
                                                         if key is None else Image.NEAREST))
        if flip:
            image = image[::-1, ::-1]
    h, w = image.shape[:2]
    x0, y0 = max(x, 0), max(y, 0)
    x1, y1 = min(x + w, target.shape[1]), min(y + h, target.shape[0])
    if x1 <= x0 or y1 <= y0:
        return
    part = image[y0 - y:y1 - y, x0 - x:x1 - x].astype(np.float32)
    dest = target[y0:y1, x0:x1].astype(np.float32)
    mask = np.ones(part.shape[:2], dtype=bool)
    if key is not None:
        mask = np.any(part != np.array(key, dtype=np.float32), axis=2)
    a = alpha / 255.0
    out = np.where(mask[..., None], part * a + dest * (1 - a), dest)
    target[y0:y1, x0:x1] = out.astype(np.uint8)


def road_screen(offset):
    out = screen()
    dusk = load("dusk_gradient.bmp")
    if dusk is not None:
        tiled = np.tile(dusk, (1, 64, 1))
        blit(out, tiled, 0, 0, size=(640, 480))
    for name, y in (("rolling_sky.bmp", 100), ("rolling_hills.bmp", 120), ("rolling_city.bmp", 140)):
        strip = load(name)
        factor = {"rolling_sky.bmp": 0.5, "rolling_hills.bmp": 1.0, "rolling_city.bmp": 1.5}[name]
        for i in range(-1, 4):
            blit(out, strip, int(320 * i - (offset * factor) % 320), y, key=MAGENTA)
    cloud = load("rolling_cloud.bmp")
    for x, y, w, h in ((40, 20, 180, 70), (330, 70, 120, 46), (500, 10, 150, 60)):
        blit(out, cloud, x, y, key=(0, 0, 0), alpha=200, size=(w, h))
    post = load("road_post.bmp")
    k = 0.9965
    step, scale, y = 1.0, 1.0, 400.0
    rows = []
    for _ in range(900):
        step *= k
        y -= step
        scale *= k
    pos = 0.0
    seg = 1
    previous = 0
    for r in range(899, -1, -1):
        scale /= k
        y += step
        step /= k
        row_y = int(y)
        pos -= 1 / scale
        if pos < 0:
            pos += 300
            seg -= 1
        if row_y > previous and row_y >= 0 or r == 899:
            rows.append((row_y + 150, scale, seg, r))
        previous = int(y)
    for row_y, scale, seg, depth in rows:
        s = depth // 20
        striped = seg % 2 == 0
        grass = (110, 131, 51) if striped else (102, 121, 93)
        half = 600
        if 0 <= row_y < 480:
            out[row_y:row_y + 2, :] = np.clip(np.array(grass) - s, 0, 255)
            left = int(round(320 - half * scale))
            out[row_y, max(left, 0):min(int(round(320 + half * scale)), 640)] = np.clip(90 - s, 0, 255)
            kerb = int(round(20 * scale))
            out[row_y, max(left, 0):max(left + kerb, 0)] = 150 - s
        if seg % 10 == 0 and post is not None:
            size = int(round(96 * scale))
            if size > 1:
                blit(out, post, int(round(320 - (half - 10) * scale)), int(round(row_y - 96 * scale)),
                     key=MAGENTA, size=(size, size))
                blit(out, post, int(round(320 + (half - 10) * scale)), int(round(row_y - 96 * scale)),
                     key=MAGENTA, size=(size, size))
    roller = load("roller_sheet.bmp")
    if roller is not None:
        blit(out, roller[:, :96], 280, 320, key=MAGENTA)
    return out


def mountain_screen(airship_x, runner_step):
    out = screen()
    blit(out, load("mountain_backdrop.bmp"), 0, 0)
    blit(out, load("airship.bmp"), airship_x, 20, key=MAGENTA)
    blit(out, load("power_bar.bmp"), 6, 4, key=MAGENTA)
    out[25:35, 6:6 + 70] = (255, 0, 0)
    sheet = load("runner_sheet.bmp")
    if sheet is not None:
        for step in runner_step:
            blit(out, sheet[:, 128:192], 1 + 10 * step, 290 - 2 * step, key=MAGENTA)
    return out


def jump_screen(street_x, sprites):
    out = screen()
    sky = load("sky_gradient.bmp")
    if sky is not None:
        blit(out, np.tile(sky, (1, 64, 1)), 0, 70, size=(640, 320))
    cloud = load("jump_cloud.bmp")
    for x, y, w, h in ((60, 90, 160, 60), (380, 110, 120, 45)):
        blit(out, cloud, x, y, key=(0, 0, 0), alpha=200, size=(w, h))
    blit(out, load("street.bmp"), street_x, 70, key=MAGENTA)
    for name, cut, x, y in sprites:
        image = load(name)
        if image is not None:
            if cut is not None:
                image = image[cut[1]:cut[1] + cut[3], cut[0]:cut[0] + cut[2]]
            blit(out, image, x, y, key=MAGENTA)
    dust = load("dust_cloud.bmp")
    for x, y, s in ((300, 430, 20), (330, 424, 34), (360, 432, 14)):
        blit(out, dust, x - s // 2, y - s // 2, key=(0, 0, 0), alpha=155, size=(s, s))
    return out


def title_screen():
    out = screen()
    blit(out, load("title_panel.bmp"), 120, 0)
    font = load("font_small.bmp")
    lines = ["==============================", "=                            =", "=  CONTROLS                  =",
             "=                            =", "=  PART1 : MOUNTAIN RUNNING  =", "=       SHAKE YOUR MOUSE     ="]
    if font is not None:
        for i, line in enumerate(lines, start=1):
            for j, char in enumerate(line):
                code = ord(char) - 32
                if 0 <= code < 60:
                    cell = font[(code // 20) * 16:(code // 20) * 16 + 16, (code % 20) * 16:(code % 20) * 16 + 16]
                    blit(out, cell, 130 + 12 * j, 180 + 14 * i, key=MAGENTA, size=(12, 16))
    return out


def highscore_screen():
    out = screen()
    x = np.arange(640, dtype=np.float32)
    shade = np.abs(x - 320) / 320
    out[:, :, 0] = (85 * shade ** 1.5).astype(np.uint8)
    ball = load("mirror_ball.bmp")
    for i, size in enumerate((20, 40, 60, 80)):
        blit(out, ball, 60 + i * 130, 150, key=(0, 0, 0), size=(size, size))
    stars = load("star_sheet.bmp")
    if stars is not None:
        rng = np.random.RandomState(1)
        for _ in range(40):
            k = rng.randint(1, 4)
            blit(out, stars[:, 16 * k:16 * k + 16], rng.randint(0, 624), rng.randint(260, 470), key=MAGENTA)
    return out


def main(folder):
    os.makedirs(folder, exist_ok=True)
    shots = {
        "road_a": road_screen(0),
        "road_b": road_screen(137),
        "mountain": mountain_screen(100, (0, 20, 50)),
        "mountain_right": mountain_screen(400, (49,)),
        "jump_start": jump_screen(0, [("jumper_sheet.bmp", (0, 0, 75, 95), 120, 330)]),
        "jump_board": jump_screen(-360, [("jumper_takeoff.bmp", None, 360, 320)]),
        "jump_land": jump_screen(-800, [("tumble_flat.bmp", (0, 0, 148, 117), 260, 320)]),
        "title": title_screen(),
        "highscore": highscore_screen(),
    }
    for name, image in shots.items():
        Image.fromarray(image).save(os.path.join(folder, name + ".png"))
    street = load("street.bmp")
    if street is not None:
        Image.fromarray(street).save(os.path.join(folder, "street_full.png"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/tmp/scenery_preview")
